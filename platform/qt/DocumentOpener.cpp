#include "platform/qt/DocumentOpener.h"

#include "platform/qt/ShellTarget.h"

#ifdef Q_OS_LINUX
#include <QProcess>
#include <QStandardPaths>
#else
#include <QDesktopServices>
#endif

namespace {

#ifdef Q_OS_LINUX

const QString Launcher = QStringLiteral("xdg-open");

// xdg-open's exit codes for a missing tool (3) and a failed action (4):
// there is no program for the document's kind.
bool NoProgramFor(int exitCode)
{
    return exitCode == 3 || exitCode == 4;
}

// The process is not parented: ending the program must not end xdg-open,
// which may wait for the browser it started. It deletes itself when it ends.
void StartLauncher(const QString& document, std::function<void(const OpenFailure&)> failed)
{
    const QString program = QStandardPaths::findExecutable(Launcher);
    if (program.isEmpty()) {
        failed({OpenFailure::Cause::NoLauncher, Launcher, 0});
        return;
    }
    auto* process = new QProcess;
    // What the launcher and the browser write goes where the program's own
    // output goes; a pipe nobody reads could fill and stop them.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed({OpenFailure::Cause::NoLauncher, Launcher, 0});
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::CrashExit)
                             failed({OpenFailure::Cause::LauncherError, Launcher, -1});
                         else if (NoProgramFor(exitCode))
                             failed({OpenFailure::Cause::NoProgram, Launcher, exitCode});
                         else if (exitCode != 0)
                             failed({OpenFailure::Cause::LauncherError, Launcher, exitCode});
                     });
    process->start(program, {QString::fromLatin1(ShellTargetUrl(document).toEncoded())});
}

#endif

}  // namespace

void OpenDocument(const QString& document, std::function<void(const OpenFailure&)> failed)
{
#ifdef Q_OS_LINUX
    StartLauncher(document, std::move(failed));
#else
    if (!QDesktopServices::openUrl(ShellTargetUrl(document)))
        failed({OpenFailure::Cause::Refused, QString(), 0});
#endif
}
