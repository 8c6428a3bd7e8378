#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace SiteCheck {

// What a computer's Apache configuration says about serving folders: where
// URLs map to folders, and what the <Directory> sections allow .htaccess.
struct ApacheSettings {
    struct Place {
        QString file;
        int line = 0;
    };
    struct Directive {
        QList<QByteArray> arguments;
        Place place;
    };
    struct DirectorySection {
        QString header;  // as written, e.g. "<Directory /var/www/>"
        QString path;    // the folder, or the expression of a regex section
        bool regex = false;
        int host = 0;  // 0: the main server, else its <VirtualHost> counted from 1
        std::optional<Directive> allowOverride;
        std::optional<Directive> allowOverrideList;
    };
    struct FolderMapping {
        QString directive;  // DocumentRoot, Alias or UserDir
        QString folder;     // for UserDir the folder name or pattern as written
        Place place;
        int host = 0;
    };

    bool found = false;                         // whether the main file exists
    std::vector<DirectorySection> directories;  // in the order read
    std::vector<FolderMapping> mappings;
    QStringList unreadable;  // why files could not be read
};

// Reads the configuration in folder from its main file (apache2.conf, or
// conf/httpd.conf), following Include and IncludeOptional relative to the
// folder, and leaving out what <IfModule> and <IfDefine> exclude: modules
// count as loaded by LoadModule or as built into Debian's apache2, and only
// names set by Define are defined.
ApacheSettings ReadApacheSettings(const QString& folder);

}  // namespace SiteCheck
