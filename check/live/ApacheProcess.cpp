/*
 * Readies a QProcess to run Apache with a configuration. It writes the configuration file, gives
 * it to the server's account when one is given, merges the output channels and installs the child
 * setup. A failure returns a German reason before the process is touched; success returns an empty
 * string.
 */
#include "check/live/ApacheProcess.h"

#include "util/SystemErrorText.h"

#include <QFile>

namespace SiteCheck {

QString PrepareApacheProcess(QProcess& process, const QString& configPath, const QByteArray& config,
                             const std::optional<SystemCalls::Account>& account)
{
    QFile file(configPath);
    // A short write or a failed flush counts as failure, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size() || !file.flush())
        return QString("%1 lässt sich nicht schreiben: %2").arg(configPath, file.errorString());
    file.close();
    // Without an account, no change of owner is tried. A nonzero result is turned into its reason
    // text.
    if (const int error = account ? SystemCalls::GiveToAccount(configPath, *account) : 0)
        return QString("%1 lässt sich nicht dem Benutzer des Servers geben: %2")
            .arg(configPath, QUASTSAMMLUNG::TextOfSystemError(error).reason);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier(SystemCalls::ServerChildSetup(account));
    return {};
}

}  // namespace SiteCheck
