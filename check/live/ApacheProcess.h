#pragma once

#include "platform/system/ServerAccount.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <optional>

namespace SiteCheck {

// Readies a process to run the Apache binary with this configuration: the
// configuration written to its path and given to the account, the output
// of both channels merged, and the child set up as SystemCalls::ServerChildSetup says.
// The reason in German when the configuration cannot be written, else empty.
QString PrepareApacheProcess(QProcess& process, const QString& configPath, const QByteArray& config,
                             const std::optional<SystemCalls::Account>& account);

}  // namespace SiteCheck
