#pragma once

#include "check/SiteCheck.h"
#include "tests/support/FixtureFiles.h"

#include <QDir>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// A site laid out in a temporary folder for the site check: files by their
// site-relative path with "/", the page at /fehler/404.htm, the web root
// readable for everyone, as sites are. Apache's configuration comes from a
// folder that does not exist unless a test writes one.
class SiteFixture {
public:
    static inline const QString PagePath = QStringLiteral("/fehler/404.htm");

    explicit SiteFixture(const QMap<QString, QByteArray>& files,
                         const QString& rootName = QStringLiteral("site"))
    {
        root_ = dir_.filePath(rootName);
        QDir().mkpath(root_);
        for (auto file = files.begin(); file != files.end(); ++file)
            ok_ = ok_ && PutFile(root_ + u'/' + file.key(), file.value());
        ok_ = ok_
            && QFile::setPermissions(dir_.path(),
                                     QFile::permissions(dir_.path()) | QFile::ReadOther
                                         | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    }

    bool IsValid() const { return dir_.isValid() && ok_; }
    QString Root() const { return root_; }
    QString Scratch(const QString& name) const { return dir_.filePath(name); }

    SiteCheck::Site Site() const
    {
        SiteCheck::Site site;
        site.webRoot = QDir::toNativeSeparators(root_ + u'/');
        site.pagePath = QDir::toNativeSeparators(PagePath);
        site.apacheConfiguration = dir_.filePath(QStringLiteral("keine-apache-konfiguration"));
        return site;
    }

private:
    QTemporaryDir dir_;
    QString root_;
    bool ok_ = true;
};

// Each finding as "name: where | what | remedy", to compare with what a row
// expects: its name, and a piece of its text.
inline QStringList Described(const SiteCheck::Report& report)
{
    QStringList lines;
    for (const SiteCheck::Finding& finding : report.findings)
        lines.append(QStringLiteral("%1: %2 | %3 | %4")
                         .arg(finding.name, finding.where, finding.what, finding.remedy));
    return lines;
}

// Whether the findings are exactly the expected ones, in order, each given
// as "name: pieces of its text", the pieces separated by " … ".
inline bool Matches(const QStringList& described, const QStringList& expected)
{
    if (described.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const qsizetype colon = expected[i].indexOf(QStringLiteral(": "));
        if (!described[i].startsWith(expected[i].first(colon + 2)))
            return false;
        for (const QString& piece : expected[i].mid(colon + 2).split(QStringLiteral(" … ")))
            if (!described[i].contains(piece))
                return false;
    }
    return true;
}
