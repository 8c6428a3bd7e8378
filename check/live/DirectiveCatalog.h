#pragma once

#include "check/live/ApacheInstallation.h"
#include "platform/system/ServerAccount.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <optional>

namespace SiteCheck {

// A directive that an installed module provides.
struct KnownDirective {
    QString name;    // as Apache spells it, e.g. "RewriteEngine"
    QString module;  // e.g. "rewrite", "core"
};

// The directives of every installed module, by their names in lower case
// (Apache ignores the case of a directive's name).
using DirectiveCatalog = QHash<QString, KnownDirective>;

// Reads Apache's list of directives (apache2 -L): a line per directive with
// its module's source file, each followed by indented lines.
DirectiveCatalog ParseDirectiveListing(const QByteArray& listing);

// The known directive that an unknown one was most likely meant to be: at
// most two letters apart (one for short names), ignoring case; none when no
// directive is that close.
std::optional<KnownDirective> LikelyMeant(const DirectiveCatalog& catalog, const QString& written);

// Asks the installed binary, with every installed module loaded, which
// directives it knows; nothing is served. Listed follows exactly once, with
// an empty catalog when the listing failed.
class DirectiveListing : public QObject {
    Q_OBJECT

public:
    explicit DirectiveListing(QObject* parent = nullptr);

    // The configuration is written to folder, which must belong to the
    // account when one is given.
    void Start(const ApacheInstallation& apache, const QString& folder,
               const std::optional<SystemCalls::Account>& account);
    void Abort();

signals:
    void Listed(const SiteCheck::DirectiveCatalog& catalog);

private:
    QProcess process_;
    QTimer deadline_;
};

}  // namespace SiteCheck
