#pragma once

#include "util/WholeFile.h"

// The FileError that the call throws; when it throws none, an error that
// says so, which fails any comparison of its number or text readably.
template <typename Call>
QUASTSAMMLUNG::FileError ExpectError(const Call& call)
{
    try {
        call();
    } catch (const QUASTSAMMLUNG::FileError& error) {
        return error;
    }
    return QUASTSAMMLUNG::FileError(0, {}, QStringLiteral("kein Fehler gemeldet"));
}
