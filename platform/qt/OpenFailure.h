#pragma once

#include <QString>

// Why the desktop could not open a document, as far as it tells.
struct OpenFailure {
    enum class Cause {
        NoLauncher,     // the program that hands documents on is missing or does not start
        NoProgram,      // it found no program for the document's kind
        LauncherError,  // it ended with another error (exitCode), or crashed (exitCode -1)
        Refused,        // the desktop declined without saying why
    };
    Cause cause = Cause::Refused;
    QString launcher;  // the program that hands documents on, e.g. "xdg-open"
    int exitCode = 0;
};

// The German message for a document that did not open: it names the
// document as the program handed it on and what is missing.
QString OpenFailureText(const QString& document, const OpenFailure& failure);
