#include "cli/WindowOptions.h"

#include <QTest>

class WindowOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void decidesBetweenWindowAndCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<QString>("firstWindowOption");

        QTest::newRow("no arguments: the window") << QStringList{} << false << QString();
        QTest::newRow("Qt's options with their values: the window")
            << QStringList{"-platform", "offscreen", "-style", "fusion", "-reverse"} << false
            << "-platform";
        QTest::newRow("two dashes and values after =: the window") << QStringList{
            "--platform",    "xcb",
            "-style=fusion", "--qmljsdebugger=port:1234",
            "-qwindowtitle", "Titel mit Leerzeichen",
            "-widgetcount"} << false << "--platform";
        QTest::newRow("a value that looks like an option is the option's")
            << QStringList{"-qwindowtitle", "--pruefen"} << false << "-qwindowtitle";
        QTest::newRow("an option without its value at the end: the window")
            << QStringList{"-display"} << false << "-display";
        QTest::newRow("help") << QStringList{"--help"} << true << QString();
        QTest::newRow("version, short") << QStringList{"-v"} << true << QString();
        QTest::newRow("the two paths")
            << QStringList{"/srv/site", "/srv/site/404.htm"} << true << QString();
        QTest::newRow("check with the paths")
            << QStringList{"--pruefen", "site", "site/404.htm"} << true << QString();
        QTest::newRow("a window option among ours: the command line, which names it")
            << QStringList{"--pruefen", "-platform", "offscreen", "site", "site/404.htm"} << true
            << "-platform";
        QTest::newRow("an unknown option: the command line, which rejects it")
            << QStringList{"-gibtesnicht"} << true << QString();
        QTest::newRow("a name that only begins like a window option")
            << QStringList{"-platformx"} << true << QString();
    }

    void decidesBetweenWindowAndCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, commandLine);
        QFETCH(QString, firstWindowOption);

        arguments.prepend("seitenlotse");
        QCOMPARE(Cli::IsCommandLineCall(arguments), commandLine);
        QCOMPARE(Cli::FirstWindowOption(arguments), firstWindowOption);
    }
};

QTEST_GUILESS_MAIN(WindowOptionsTest)
#include "tst_WindowOptions.moc"
