#pragma once

#include "util/WholeFile.h"

// The failure or refusal of the kind Expected that the call throws; when it
// throws none, one that says so, which fails any comparison of its number
// or text readably. One of another kind passes on and fails the test.
template <typename Expected = QUASTSAMMLUNG::FileProblem, typename Call>
Expected ExpectError(const Call& call)
{
    try {
        call();
    } catch (const Expected& problem) {
        return problem;
    }
    return Expected(0, {}, QStringLiteral("kein Fehler gemeldet"));
}
