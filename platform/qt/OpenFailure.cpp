/*
 * Builds the German text shown when the desktop could not open a document, from the cause in an
 * OpenFailure. Each text passes through translation in the context "OpenFailure", and the last one
 * joins the document's name with the reason.
 */
#include "platform/qt/OpenFailure.h"

#include "platform/qt/ShellTarget.h"

#include <QCoreApplication>

namespace {

QString Translated(const char* text)
{
    return QCoreApplication::translate("OpenFailure", text);
}

// What is missing when no program opens the document: a mail link needs a
// mail program, anything else (a web address, the help page) a browser.
QString MissingProgram(const QString& document)
{
    // Uses the same URL that OpenDocument hands on, so a mail link is recognised the same way.
    if (ShellTargetUrl(document).scheme() == QLatin1String("mailto"))
        return Translated(
            "Auf diesem Rechner ist kein E-Mail-Programm als Standard eingerichtet. Bitte "
            "installieren Sie eines oder wählen Sie eines als Standard.");
    return Translated(
        "Auf diesem Rechner ist kein Web-Browser als Standard eingerichtet. Bitte installieren "
        "Sie einen oder wählen Sie einen als Standard.");
}

}  // namespace

QString OpenFailureText(const QString& document, const OpenFailure& failure)
{
    QString reason;
    switch (failure.cause) {
    case OpenFailure::Cause::NoLauncher:
        reason = Translated(
                     "Es fehlt das Programm „%1“, das Adressen und Dateien an Web-Browser und "
                     "E-Mail-Programm weitergibt. Bitte installieren Sie das Paket „xdg-utils“.")
                     .arg(failure.launcher);
        break;
    case OpenFailure::Cause::NoProgram:
        // For xdg-open the exit code here is 3 or 4, the codes NoProgramFor treats as no program.
        reason = MissingProgram(document)
            + Translated(" („%1“ endete mit dem Fehler %2.)")
                  .arg(failure.launcher)
                  .arg(failure.exitCode);
        break;
    case OpenFailure::Cause::LauncherError:
        // A negative exit code marks a crash, for which no number is shown.
        reason = failure.exitCode < 0
            ? Translated("„%1“ brach unerwartet ab.").arg(failure.launcher)
            : Translated("„%1“ endete mit dem Fehler %2.")
                  .arg(failure.launcher)
                  .arg(failure.exitCode);
        break;
    // Refused carries no launcher name, so only the missing program is named.
    case OpenFailure::Cause::Refused: reason = MissingProgram(document); break;
    }
    // The document is named as given, before the reason.
    return Translated("„%1“ konnte nicht geöffnet werden. %2").arg(document, reason);
}
