#pragma once

#include <QString>

namespace QUASTSAMMLUNG {

// What the user reads about the system's error number: the reason in
// German, with the number, and what to do about it. A number without a
// German reason reads "Systemfehler Nr. N", never the system's own English.
struct SystemErrorText {
    QString reason;
    QString remedy;
};

SystemErrorText TextOfSystemError(int number);

}  // namespace QUASTSAMMLUNG
