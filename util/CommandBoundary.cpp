#include "util/CommandBoundary.h"

#include "platform/api/DesktopServices.h"
#include "util/WholeFile.h"

#include <QCoreApplication>

#include <exception>
#include <new>

namespace QUASTSAMMLUNG {

namespace {

// When not even the message can be shown, the window stays as it is.
void Report(DesktopServices& desktop, QObject* owner, const QString& text) noexcept
{
    try {
        desktop.MsgBox(owner, text, MsgBoxStyle::Critical);
    } catch (...) {
    }
}

}  // namespace

QString TextOfCurrentException()
{
    // The errors whose description is written for the user come first, one
    // line each; std::exception would catch them too, with a poorer text.
    try {
        throw;
    } catch (const FileProblem& error) {
        return error.Description();
    } catch (const std::bad_alloc&) {
        return QCoreApplication::translate(
            "CommandBoundary",
            "Für diesen Befehl reicht der Arbeitsspeicher nicht aus. Bitte schließen Sie andere "
            "Programme und versuchen Sie es noch einmal.");
    } catch (const std::exception& error) {
        return QCoreApplication::translate("CommandBoundary",
                                           "Der Befehl wurde wegen eines unerwarteten Fehlers "
                                           "abgebrochen: %1")
            .arg(QString::fromUtf8(error.what()));
    } catch (...) {
        return QCoreApplication::translate(
            "CommandBoundary", "Der Befehl wurde wegen eines unerwarteten Fehlers abgebrochen.");
    }
}

void RunCommand(DesktopServices& desktop, QObject* owner, const std::function<void()>& command)
{
    try {
        command();
    } catch (...) {
        QString text;
        try {
            text = TextOfCurrentException();
        } catch (...) {
            return;
        }
        Report(desktop, owner, text);
    }
}

}  // namespace QUASTSAMMLUNG
