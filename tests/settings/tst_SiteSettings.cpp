/*
 * Tests SiteSettings, which holds a local web root and a 404 page chosen inside it. Each test
 * builds settings, drives them through SetLocalWebRoot and AcceptErrorPage, and compares the five
 * values the settings expose, gathered into one Shown so that a failure prints all of them at
 * once. Data rows cover the Windows and POSIX path conventions: when a page counts as inside the
 * root, which text it shows relative to the root, and that a refused page keeps the earlier one. A
 * root must be set before any page is accepted.
 */
#include "core/SiteSettings.h"

#include <QTest>

using QUASTSAMMLUNG::PathConvention;

// Lets PathConvention be the type of a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(PathConvention)

namespace {

// What the settings show and hold after some steps.
struct Shown {
    // LocalWebRoot as stored; every row expects it to end in the convention's separator, even when
    // the chosen folder lacks one.
    QString root;
    // The root's display text, "(kein)" while no root is set.
    QString rootText;
    // The page path relative to the root, starting with a separator, or "(kein)" while no page is
    // held.
    QString pageText;
    // No value until a page has been accepted.
    std::optional<QString> pageFile;
    // IsReadyToStart; the rows expect it true only once both a root and a page are held.
    bool ready = false;

    // Compares all five fields member by member; QCOMPARE on two Shown values relies on it.
    bool operator==(const Shown&) const = default;
};

Shown ShownBy(const SiteSettings& settings)
{
    // Brace order must match the order of the fields in Shown.
    return {settings.LocalWebRoot(), settings.LocalWebRootText(), settings.Users404PageText(),
            settings.Users404PageFile(), settings.IsReadyToStart()};
}

// QCOMPARE finds this overload by argument-dependent lookup and prints it for both sides on a
// mismatch; a missing page shows as "<keine>".
char* toString(const Shown& shown)
{
    return QTest::toString(
        QStringLiteral("{%1 | %2 | %3 | %4 | %5}")
            .arg(shown.root, shown.rootText, shown.pageText,
                 shown.pageFile.value_or(QStringLiteral("<keine>")),
                 shown.ready ? QStringLiteral("bereit") : QStringLiteral("nicht bereit")));
}

}  // namespace

// Needed so that Shown can be a data column of sequence_data.
Q_DECLARE_METATYPE(Shown)

class SiteSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNothingChosen()
    {
        // Default-constructed, with no root chosen.
        const SiteSettings settings;
        // Before any choice, both texts read "(kein)", no file is held and the settings are not
        // ready.
        QCOMPARE(ShownBy(settings), (Shown{QString(), "(kein)", "(kein)", std::nullopt, false}));
    }

    // A root, then an earlier page inside it, then the page under test. A
    // refused page must leave the earlier one in place.
    void choosePage_data()
    {
        QTest::addColumn<PathConvention>("convention");
        // The folder as a user picks it; "root" is the form the settings are expected to store.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("accepted");
        // Expected relative text and full file after the page under test; for refused rows these
        // are the earlier page's values.
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<QString>("pageFile");

        const PathConvention windows = PathConvention::Windows();
        const PathConvention posix = PathConvention::Posix();
        // The roots end with a separator, while most rows pick the folder without one.
        const QString winRoot = "D:\\Web\\meineseite\\";
        const QString posixRoot = "/srv/web/meineseite/";
        // Accepted before the page under test, so a refused page can be seen not to replace it.
        const QString winEarlier = winRoot + "frueher.htm";
        const QString posixEarlier = posixRoot + "frueher.htm";

        QTest::newRow("win page in subfolder")
            << windows << "D:\\Web\\meineseite" << winRoot << "D:\\Web\\meineseite\\fehler\\404.htm"
            << true << "\\fehler\\404.htm"
            << "D:\\Web\\meineseite\\fehler\\404.htm";
        // "d:\\WEB\\MeineSeite\\Fehler\\404.htm" matches the root ignoring case; the stored file
        // takes the root's spelling for that prefix and keeps "\\Fehler\\404.htm" as typed.
        QTest::newRow("win prefix ignores case, rest as spelled")
            << windows << "D:\\Web\\meineseite" << winRoot << "d:\\WEB\\MeineSeite\\Fehler\\404.htm"
            << true << "\\Fehler\\404.htm"
            << "D:\\Web\\meineseite\\Fehler\\404.htm";
        QTest::newRow("win page directly in root")
            << windows << "D:\\Web\\meineseite" << winRoot << "D:\\Web\\meineseite\\404.htm" << true
            << "\\404.htm"
            << "D:\\Web\\meineseite\\404.htm";
        // "meineseite2" starts with the folder's name as text, yet it is not inside the folder.
        QTest::newRow("win sibling folder")
            << windows << "D:\\Web\\meineseite" << winRoot << "D:\\Web\\meineseite2\\404.htm"
            << false << "\\frueher.htm" << winEarlier;
        QTest::newRow("win above the root")
            << windows << "D:\\Web\\meineseite" << winRoot << "D:\\Web\\404.htm" << false
            << "\\frueher.htm" << winEarlier;
        // With the Windows convention, forward slashes are not treated as separators, so the page
        // is refused.
        QTest::newRow("win forward slashes are not normalised")
            << windows << "D:\\Web\\meineseite" << winRoot << "D:/Web/meineseite/404.htm" << false
            << "\\frueher.htm" << winEarlier;
        QTest::newRow("win shorter than the root")
            << windows << "D:\\Web\\meineseite" << winRoot << "D:\\Web" << false << "\\frueher.htm"
            << winEarlier;
        // A drive root already ends in a separator and is stored as it stands.
        QTest::newRow("win drive root") << windows << "D:\\"
                                        << "D:\\"
                                        << "D:\\404.htm" << true << "\\404.htm"
                                        << "D:\\404.htm";

        QTest::newRow("posix page in subfolder")
            << posix << "/srv/web/meineseite" << posixRoot << "/srv/web/meineseite/fehler/404.htm"
            << true << "/fehler/404.htm"
            << "/srv/web/meineseite/fehler/404.htm";
        // With POSIX paths, case counts, so the differently spelled path lies outside the root.
        QTest::newRow("posix other case is another folder")
            << posix << "/srv/web/meineseite" << posixRoot << "/srv/WEB/MeineSeite/Fehler/404.htm"
            << false << "/frueher.htm" << posixEarlier;
        // A folder picked with its trailing slash is stored with a single one.
        QTest::newRow("posix page directly in root")
            << posix << "/srv/web/meineseite/" << posixRoot << "/srv/web/meineseite/404.htm" << true
            << "/404.htm"
            << "/srv/web/meineseite/404.htm";
        QTest::newRow("posix sibling folder")
            << posix << "/srv/web/meineseite" << posixRoot << "/srv/web/meineseite2/404.htm"
            << false << "/frueher.htm" << posixEarlier;
        QTest::newRow("posix above the root")
            << posix << "/srv/web/meineseite" << posixRoot << "/srv/web/404.htm" << false
            << "/frueher.htm" << posixEarlier;
        // The file system root works as a web root, just as a drive root does on Windows.
        QTest::newRow("posix file system root") << posix << "/"
                                                << "/"
                                                << "/404.htm" << true << "/404.htm"
                                                << "/404.htm";
    }

    void choosePage()
    {
        QFETCH(PathConvention, convention);
        QFETCH(QString, folder);
        QFETCH(QString, root);
        QFETCH(QString, page);
        QFETCH(bool, accepted);
        QFETCH(QString, pageText);
        QFETCH(QString, pageFile);

        SiteSettings settings(convention);
        // Every row's folder must be accepted, or the page steps would test nothing.
        QVERIFY(settings.SetLocalWebRoot(folder));
        // With a root but no page: the root text is the root itself and the settings are not
        // ready.
        QCOMPARE(ShownBy(settings), (Shown{root, root, "(kein)", std::nullopt, false}));

        QVERIFY(settings.AcceptErrorPage(root + "frueher.htm"));
        // Only the result differs by row; ready stays true below because a refused page leaves the
        // earlier one held.
        QCOMPARE(settings.AcceptErrorPage(page), accepted);
        QCOMPARE(ShownBy(settings), (Shown{root, root, pageText, pageFile, true}));
    }

    // Steps on Windows paths: "root <folder>" picks a web root ("root" alone
    // is a cancel), "page <file>" a page. The last step's result and what
    // the settings show afterwards.
    void sequence_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("lastTaken");
        QTest::addColumn<Shown>("shown");

        const QString root = "D:\\Web\\meineseite\\";
        // "root" alone yields an empty path, which is refused and leaves both the root and the
        // page in place.
        QTest::newRow("empty folder changes nothing")
            << QStringList{"root D:\\Web\\meineseite", "page D:\\Web\\meineseite\\fehler\\404.htm",
                           "root"}
            << false
            << Shown{root, root, "\\fehler\\404.htm", "D:\\Web\\meineseite\\fehler\\404.htm", true};
        // Choosing the same folder again is accepted and still drops the page, so the settings are
        // no longer ready.
        QTest::newRow("same folder again drops the page") << QStringList{
            "root D:\\Web\\meineseite", "page D:\\Web\\meineseite\\fehler\\404.htm",
            "root D:\\Web\\meineseite"} << true << Shown{root, root, "(kein)", std::nullopt, false};
        // Without a root, no page can be accepted.
        QTest::newRow("page before any root is refused")
            << QStringList{"page D:\\Web\\meineseite\\404.htm"} << false
            << Shown{QString(), "(kein)", "(kein)", std::nullopt, false};
    }

    void sequence()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, lastTaken);
        QFETCH(Shown, shown);

        SiteSettings settings(PathConvention::Windows());
        // Holds only the result of the last step.
        bool taken = false;
        for (const QString& step : steps) {
            // Everything after the first space, so a path may contain spaces; empty for a bare
            // "root".
            const QString path = step.section(u' ', 1);
            // Any step that does not start with "root" is taken as a page.
            taken = step.startsWith(QLatin1String("root")) ? settings.SetLocalWebRoot(path)
                                                           : settings.AcceptErrorPage(path);
        }
        QCOMPARE(taken, lastTaken);
        QCOMPARE(ShownBy(settings), shown);
    }

    void nativeConventionIsDefault()
    {
        SiteSettings settings;
        // A relative folder; only the stored root's last character is checked.
        settings.SetLocalWebRoot(QStringLiteral("web"));
        // The default convention must add the native separator.
        QCOMPARE(settings.LocalWebRoot().back(), PathConvention::Native().separator);
    }
};

// Runs with a QCoreApplication; no widgets are needed.
QTEST_GUILESS_MAIN(SiteSettingsTest)
#include "tst_SiteSettings.moc"
