/*
 * Tests the site check's findings about the server on this computer. readRights needs root: it
 * builds a SiteFixture site, gives it to nobody, sets the row's modes and ACLs, runs CheckSite
 * inside an UnprivilegedScope, and expects the read-rights findings with the web root put in for
 * %1, plus exactly the host note. apacheConfiguration writes the row's Apache files into a scratch
 * folder with @ROOT@ replaced, or uses the stock Debian configuration when the row gives none, and
 * compares only the findings about this computer. Both tests compare through Matches.
 */
#include "platform/system/FileAccess.h"
#include "tests/check/SiteFixture.h"
#include "tests/support/UnprivilegedScope.h"

#include <QDirIterator>
#include <QTest>

#include <acl/libacl.h>
#include <optional>
#include <sys/acl.h>
#include <sys/stat.h>

using Files = QMap<QString, QByteArray>;
using Modes = QMap<QString, int>;
using Texts = QMap<QString, QString>;

namespace {

// A site that the rows only alter: a page with an absolute stylesheet and a .htaccess naming the
// page. Rows whose changes leave www-data able to read everything, such as the group and ACL ones,
// expect no findings.
const Files CleanSite = {
    {"fehler/404.htm", "<link rel=\"stylesheet\" href=\"/stil.css\">"},
    {"stil.css", "body { color: black }"},
    {".htaccess", "ErrorDocument 404 /fehler/404.htm\r\n"},
};

// The note that readRights expects as the only one, and that apacheConfiguration expects only in
// the rows marked for it.
const QString HostNote = QStringLiteral(
    "Beim Anbieter muss der Web-Server für dieses Verzeichnis „AllowOverride "
    "FileInfo“ erlauben, sonst wirkt die .htaccess dort nicht.");

// Empty when the group is missing. initTestCase then skips every test, which is what lets
// GiveToNobody dereference the result.
std::optional<unsigned> WebServerGroup()
{
    return SystemCalls::GroupId("www-data");
}

// Gives every file of the site to nobody, in the group www-data where the
// row says so and in nogroup elsewhere.
bool GiveToNobody(const QString& root, const Texts& groups)
{
    bool ok = true;
    // Hidden entries are included so that .htaccess is given away too.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The root is added by hand because the iterator lists only what lies below it; the rows name
    // it ".".
    QStringList paths{root};
    while (it.hasNext())
        paths.append(it.next());
    for (const QString& path : paths) {
        const QString relative = path == root ? QStringLiteral(".") : path.mid(root.size() + 1);
        const gid_t group =
            groups.contains(relative) ? *WebServerGroup() : UnprivilegedScope::NoGroup;
        // Once a chown fails, the remaining ones are not attempted and the result is false.
        ok = ok
            && ::chown(QFile::encodeName(path).constData(), UnprivilegedScope::Nobody, group) == 0;
    }
    return ok;
}

bool SetAcl(const QString& path, const QString& text)
{
    // Text the library cannot parse gives null and false. A parsed ACL is freed whether or not
    // setting it worked.
    acl_t acl = ::acl_from_text(text.toUtf8().constData());
    const bool ok =
        acl && ::acl_set_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS, acl) == 0;
    if (acl)
        ::acl_free(acl);
    return ok;
}

QString Relative(const QString& root, const QString& path)
{
    // Maps the rows' "." to the web root itself.
    return path == u"." ? root : root + u'/' + path;
}

}  // namespace

class ServerSetupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!WebServerGroup())
            QSKIP("this computer has no group www-data");
    }

    // Judged for www-data, as an ordinary user who owns the site and is in
    // no group that could decide the outcome.
    void readRights_data()
    {
        QTest::addColumn<Modes>("modes");
        QTest::addColumn<Texts>("groups");  // paths of the group www-data
        QTest::addColumn<Texts>("acls");
        QTest::addColumn<QStringList>("expected");

        // Each expected line holds the finding's name and a piece of its text, here the command to
        // run, with %1 standing for the web root.
        QTest::newRow("page 0600") << Modes{{"fehler/404.htm", 0600}} << Texts{} << Texts{}
                                   << QStringList{"nicht-lesbar: chmod o+r '%1/fehler/404.htm'"};
        QTest::newRow("folder without x for others")
            << Modes{{"fehler", 0754}} << Texts{} << Texts{}
            << QStringList{"ordner-nicht-durchsuchbar: chmod o+x '%1/fehler'"};
        QTest::newRow("web root 0700") << Modes{{".", 0700}} << Texts{} << Texts{}
                                       << QStringList{"ordner-nicht-durchsuchbar: chmod o+x '%1'"};
        // .htaccess gets no command, only the words saying it may not be read.
        QTest::newRow(".htaccess 0600")
            << Modes{{".htaccess", 0600}} << Texts{} << Texts{}
            << QStringList{"nicht-lesbar: darf die .htaccess nicht lesen"};
        // Group www-data owns all three paths and its bits grant r and x, while others get
        // nothing, so there is no finding.
        QTest::newRow("readable through the group")
            << Modes{{".", 0750}, {"fehler", 0750}, {"fehler/404.htm", 0640}}
            << Texts{{".", {}}, {"fehler", {}}, {"fehler/404.htm", {}}} << Texts{} << QStringList{};
        // Others may read but the group may not. Because www-data is the owning group, its bits
        // apply, so the remedy is g+r.
        QTest::newRow("the group's bits decide, not the others'")
            << Modes{{"fehler/404.htm", 0604}} << Texts{{"fehler/404.htm", {}}} << Texts{}
            << QStringList{"nicht-lesbar: chmod g+r '%1/fehler/404.htm'"};
        QTest::newRow("readable through an ACL entry")
            << Modes{} << Texts{}
            << Texts{{"fehler/404.htm", "u::rw-,g::---,g:www-data:r--,m::r--,o::---"}}
            << QStringList{};
        // The mask --- cancels the named group's r, and the remedy is setfacl. The row above
        // differs only in its mask.
        QTest::newRow("an ACL entry that the mask holds back")
            << Modes{} << Texts{}
            << Texts{{"fehler/404.htm", "u::rw-,g::---,g:www-data:r--,m::---,o::---"}}
            << QStringList{"nicht-lesbar: setfacl -m g:www-data:r '%1/fehler/404.htm'"};
    }

    void readRights()
    {
        QFETCH(Modes, modes);
        QFETCH(Texts, groups);
        QFETCH(Texts, acls);
        QFETCH(QStringList, expected);

        if (::geteuid() != 0)
            QSKIP("giving the site to another user and group needs root");
        const SiteFixture fixture(CleanSite);
        QVERIFY(fixture.IsValid());
        const QString root = fixture.Root();
        QVERIFY(GiveToNobody(root, groups));
        for (auto mode = modes.begin(); mode != modes.end(); ++mode)
            QVERIFY(::chmod(QFile::encodeName(Relative(root, mode.key())).constData(),
                            mode_t(mode.value()))
                    == 0);
        for (auto acl = acls.begin(); acl != acls.end(); ++acl)
            QVERIFY(SetAcl(Relative(root, acl.key()), acl.value()));
        for (QString& line : expected)
            line.replace(QStringLiteral("%1"), root);

        SiteCheck::Site site = fixture.Site();
        // Rights are judged for this group.
        site.serverGroup = QStringLiteral("www-data");
        // Held while CheckSite runs, after every file of the site was given to nobody.
        const UnprivilegedScope nobody;
        const SiteCheck::Report report = SiteCheck::CheckSite(site);
        const QStringList found = Described(report);
        QVERIFY2(Matches(found, expected), qPrintable(found.join(u'\n')));
        // The fixture's configuration folder is never written here, and the report must still
        // carry exactly the host note.
        QCOMPARE(report.notes, std::vector<QString>{HostNote});
    }

    // Apache's configuration files with @ROOT@ for the web root.
    void apacheConfiguration_data()
    {
        QTest::addColumn<Files>("configuration");
        QTest::addColumn<QString>("webRoot");  // below the scratch folder, or absolute
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("hostNote");

        const QString site = QStringLiteral("site");
        QTest::newRow("AllowOverride None")
            << Files{{"apache2.conf",
                      "DocumentRoot @ROOT@\n<Directory @ROOT@>\n    AllowOverride None\n"
                      "</Directory>\n"}}
            << site
            << QStringList{"htaccess-ignoriert: apache2.conf, Zeile 3 | Auf diesem Rechner zeigt "
                           "Apache"}
            << false;
        QTest::newRow("AllowOverride Indexes")
            << Files{{"apache2.conf",
                      "DocumentRoot \"@ROOT@\"\n<Directory \"@ROOT@/\">\n"
                      "    AllowOverride Indexes\n</Directory>\n"}}
            << site
            << QStringList{"errordocument-verboten: apache2.conf, Zeile 3 | Auf diesem Rechner "
                           "zeigt Apache das Hauptverzeichnis (DocumentRoot in "}
            << false;
        QTest::newRow("AllowOverride FileInfo")
            << Files{{"apache2.conf",
                      "DocumentRoot @ROOT@\n<Directory @ROOT@>\n"
                      "    AllowOverride AuthConfig FileInfo\n</Directory>\n"}}
            << site << QStringList{} << false;
        // With no section setting AllowOverride, the finding points at the DocumentRoot line.
        // Matches splits the text at " … " into the place "apache2.conf, Zeile 2 |" and the phrase
        // after it.
        QTest::newRow("no section sets AllowOverride")
            << Files{{"apache2.conf",
                      "<VirtualHost *:80>\n    DocumentRoot @ROOT@\n</VirtualHost>\n"}}
            << site
            << QStringList{"htaccess-ignoriert: apache2.conf, Zeile 2 | … kein "
                           "<Directory>-Abschnitt erlaubt sie"}
            << false;
        // The included site file's own section with All wins over <Directory /> with None, so
        // nothing is found.
        QTest::newRow("a virtual host's own section over <Directory />")
            << Files{{"apache2.conf",
                      "<Directory />\n    AllowOverride None\n</Directory>\n"
                      "IncludeOptional sites-enabled/*.conf\n"},
                     {"sites-enabled/seite.conf",
                      "<VirtualHost *:80>\n    DocumentRoot @ROOT@\n"
                      "    <Directory @ROOT@>\n        AllowOverride All\n"
                      "    </Directory>\n</VirtualHost>\n"}}
            << site << QStringList{} << false;
        QTest::newRow("a section that <IfModule> leaves out")
            << Files{{"apache2.conf",
                      "DocumentRoot @ROOT@\n<Directory />\n    AllowOverride None\n</Directory>\n"
                      "<IfModule mod_rewrite.c>\n    <Directory @ROOT@>\n"
                      "        AllowOverride All\n    </Directory>\n</IfModule>\n"}}
            << site
            << QStringList{"htaccess-ignoriert: apache2.conf, Zeile 3 | … für <Directory /> gilt"}
            << false;
        QTest::newRow("Fedora's layout: an Alias in conf.d")
            << Files{{"conf/httpd.conf",
                      "ServerRoot \"/etc/httpd\"\n<Directory />\n    AllowOverride none\n"
                      "</Directory>\nIncludeOptional conf.d/*.conf\n"},
                     {"conf.d/seite.conf",
                      "Alias /seite @ROOT@\n<Directory @ROOT@>\n    Require all granted\n"
                      "    AllowOverride Options=Indexes\n</Directory>\n"}}
            << site << QStringList{"errordocument-verboten: conf.d/seite.conf, Zeile 4 |"} << false;
        QTest::newRow("Debian's stock configuration, web root in a home folder")
            << Files{} << QStringLiteral("home/anna/public_html") << QStringList{} << true;
        QTest::newRow("Debian's stock configuration, web root /var/www/html")
            << Files{} << QStringLiteral("/var/www/html")
            << QStringList{"htaccess-ignoriert: apache2-debian/apache2.conf, Zeile 172 | … "
                           "(DocumentRoot in … 000-default.conf, Zeile 12) … für <Directory "
                           "/var/www/> gilt „AllowOverride None“"}
            << false;
    }

    void apacheConfiguration()
    {
        QFETCH(Files, configuration);
        QFETCH(QString, webRoot);
        QFETCH(QStringList, expected);
        QFETCH(bool, hostNote);

        const bool absolute = webRoot.startsWith(u'/');
        // A relative row value is the folder name below the scratch folder, so
        // home/anna/public_html gives a nested web root. An absolute value keeps "site" for the
        // files and sets webRoot below.
        const SiteFixture fixture(CleanSite, absolute ? QStringLiteral("site") : webRoot);
        QVERIFY(fixture.IsValid());
        SiteCheck::Site site = fixture.Site();
        // Rows without files of their own read the Debian configuration that this macro names.
        site.apacheConfiguration = QStringLiteral(SEITENLOTSE_DEBIAN_APACHE);
        if (!configuration.isEmpty()) {
            site.apacheConfiguration = fixture.Scratch(QStringLiteral("apache"));
            for (auto file = configuration.begin(); file != configuration.end(); ++file)
                QVERIFY(PutFile(
                    site.apacheConfiguration + u'/' + file.key(),
                    QByteArray(file.value()).replace("@ROOT@", QFile::encodeName(fixture.Root()))));
        }
        // Only the checked path changes; the fixture's files stay under the scratch folder.
        if (absolute)
            site.webRoot = webRoot + u'/';

        const SiteCheck::Report report = SiteCheck::CheckSite(site);
        QStringList found;
        for (const SiteCheck::Finding& finding : report.findings)
            if (finding.concern == SiteCheck::Concern::ThisComputer)
                found.append(Described({{finding}, {}}));
        QVERIFY2(Matches(found, expected), qPrintable(found.join(u'\n')));
        // The host note must appear once exactly in the rows marked for it; here that is only the
        // home-folder row.
        QCOMPARE(std::count(report.notes.begin(), report.notes.end(), HostNote), hostNote ? 1 : 0);
    }
};

QTEST_GUILESS_MAIN(ServerSetupTest)
#include "tst_ServerSetup.moc"
