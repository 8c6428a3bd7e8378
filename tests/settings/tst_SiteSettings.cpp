#include "core/SiteSettings.h"

#include <QTest>

using QUASTSAMMLUNG::PathConvention;

Q_DECLARE_METATYPE(PathConvention)

class SiteSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithNothingChosen()
    {
        const SiteSettings settings;
        QCOMPARE(settings.LocalWebRoot(), QString());
        QCOMPARE(settings.LocalWebRootText(), "(kein)");
        QCOMPARE(settings.Users404PageText(), "(kein)");
        QVERIFY(!settings.IsReadyToStart());
    }

    // A root, then an earlier page inside it, then the page under test. A
    // refused page must leave the earlier one in place.
    void choosePage_data()
    {
        QTest::addColumn<PathConvention>("convention");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("pageText");

        const PathConvention windows = PathConvention::Windows();
        const PathConvention posix = PathConvention::Posix();
        const QString winRoot = "D:\\Web\\meineseite\\";
        const QString posixRoot = "/srv/web/meineseite/";

        QTest::newRow("win page in subfolder")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "D:\\Web\\meineseite\\fehler\\404.htm" << true << "\\fehler\\404.htm";
        QTest::newRow("win prefix ignores case, rest as spelled")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "d:\\WEB\\MeineSeite\\Fehler\\404.htm" << true << "\\Fehler\\404.htm";
        QTest::newRow("win page directly in root")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "D:\\Web\\meineseite\\404.htm" << true << "\\404.htm";
        QTest::newRow("win sibling folder")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "D:\\Web\\meineseite2\\404.htm" << false << "\\frueher.htm";
        QTest::newRow("win above the root")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "D:\\Web\\404.htm" << false << "\\frueher.htm";
        QTest::newRow("win forward slashes are not normalised")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "D:/Web/meineseite/404.htm" << false << "\\frueher.htm";
        QTest::newRow("win shorter than the root")
            << windows << "D:\\Web\\meineseite" << winRoot
            << "D:\\Web" << false << "\\frueher.htm";
        QTest::newRow("win drive root")
            << windows << "D:\\" << "D:\\" << "D:\\404.htm" << true << "\\404.htm";

        QTest::newRow("posix page in subfolder")
            << posix << "/srv/web/meineseite" << posixRoot
            << "/srv/web/meineseite/fehler/404.htm" << true << "/fehler/404.htm";
        QTest::newRow("posix other case is another folder")
            << posix << "/srv/web/meineseite" << posixRoot
            << "/srv/WEB/MeineSeite/Fehler/404.htm" << false << "/frueher.htm";
        QTest::newRow("posix page directly in root")
            << posix << "/srv/web/meineseite/" << posixRoot
            << "/srv/web/meineseite/404.htm" << true << "/404.htm";
        QTest::newRow("posix sibling folder")
            << posix << "/srv/web/meineseite" << posixRoot
            << "/srv/web/meineseite2/404.htm" << false << "/frueher.htm";
        QTest::newRow("posix above the root")
            << posix << "/srv/web/meineseite" << posixRoot
            << "/srv/web/404.htm" << false << "/frueher.htm";
        QTest::newRow("posix file system root")
            << posix << "/" << "/" << "/404.htm" << true << "/404.htm";
    }

    void choosePage()
    {
        QFETCH(PathConvention, convention);
        QFETCH(QString, folder);
        QFETCH(QString, root);
        QFETCH(QString, page);
        QFETCH(bool, accepted);
        QFETCH(QString, pageText);

        SiteSettings settings(convention);
        QVERIFY(settings.SetLocalWebRoot(folder));
        QCOMPARE(settings.LocalWebRoot(), root);
        QCOMPARE(settings.LocalWebRootText(), root);
        QCOMPARE(settings.Users404PageText(), "(kein)");
        QVERIFY(!settings.IsReadyToStart());

        QVERIFY(settings.AcceptErrorPage(root + "frueher.htm"));
        QCOMPARE(settings.AcceptErrorPage(page), accepted);
        QCOMPARE(settings.Users404PageText(), pageText);
        QCOMPARE(settings.LocalWebRoot(), root);
        QVERIFY(settings.IsReadyToStart());
    }

    void emptyFolderChangesNothing()
    {
        SiteSettings settings(PathConvention::Windows());
        settings.SetLocalWebRoot("D:\\Web\\meineseite");
        settings.AcceptErrorPage("D:\\Web\\meineseite\\fehler\\404.htm");

        QVERIFY(!settings.SetLocalWebRoot(QString()));
        QCOMPARE(settings.LocalWebRoot(), "D:\\Web\\meineseite\\");
        QCOMPARE(settings.LocalWebRootText(), "D:\\Web\\meineseite\\");
        QCOMPARE(settings.Users404PageText(), "\\fehler\\404.htm");
        QVERIFY(settings.IsReadyToStart());
    }

    void sameFolderAgainDropsPage()
    {
        SiteSettings settings(PathConvention::Windows());
        settings.SetLocalWebRoot("D:\\Web\\meineseite");
        settings.AcceptErrorPage("D:\\Web\\meineseite\\fehler\\404.htm");

        QVERIFY(settings.SetLocalWebRoot("D:\\Web\\meineseite"));
        QCOMPARE(settings.Users404PageText(), "(kein)");
        QVERIFY(!settings.IsReadyToStart());
    }

    void pageBeforeRootIsRefused()
    {
        SiteSettings settings(PathConvention::Windows());
        QVERIFY(!settings.AcceptErrorPage("D:\\Web\\meineseite\\404.htm"));
        QCOMPARE(settings.Users404PageText(), "(kein)");
        QVERIFY(!settings.IsReadyToStart());
    }

    void nativeConventionIsDefault()
    {
        SiteSettings settings;
        settings.SetLocalWebRoot(QStringLiteral("web"));
        QCOMPARE(settings.LocalWebRoot().back(), PathConvention::Native().separator);
    }
};

QTEST_GUILESS_MAIN(SiteSettingsTest)
#include "tst_SiteSettings.moc"
