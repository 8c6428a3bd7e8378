#include "tests/support/FixtureFiles.h"
#include "tests/support/ScriptedDesktop.h"
#include "util/DocumentLauncher.h"
#include "util/PathConvention.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace QUASTSAMMLUNG;

namespace {

const QString NotFound = QStringLiteral("Die Online-Hilfe konnte leider nicht gefunden werden ...");

// The launcher's visible effects in order: "open <document>" for a shell
// request, with the program folder's prefix cut off, and the text of each
// message box.
QStringList Effects(const ScriptedDesktop& desktop, const QString& prefix)
{
    QStringList effects;
    for (const auto& call : desktop.calls) {
        if (call.kind == QLatin1String("ShellExecuteDocument"))
            effects.append(QStringLiteral("open ")
                           + QString(call.args.value(0)).remove(0, prefix.size()));
        else if (call.kind == QLatin1String("MsgBox"))
            effects.append(call.args.value(0));
    }
    return effects;
}

}  // namespace

class DocumentLauncherTest : public QObject {
    Q_OBJECT

private slots:
    void showHtmlHelp_data();
    void showHtmlHelp();
    void shellOpenPassesTheDocumentUnchanged_data();
    void shellOpenPassesTheDocumentUnchanged();
    void makerHomePageOpensTheBareHost();
    void appDirEndsWithOneSeparatorAndIsAskedAnew();
};

// Files in the program folder: "h" hilfe.htm, "i" index.htm, "H" a hidden
// hilfe.htm (Windows only), "D" a folder named hilfe.htm.
void DocumentLauncherTest::showHtmlHelp_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QStringList>("effects");  // "open <name>" or a message

    const auto open = [](const char* name) {
        return QStringLiteral("open ") + QLatin1String(name);
    };
    QTest::newRow("hilfe.htm opens silently") << "hi" << QStringList{open("hilfe.htm")};
    QTest::newRow("only index.htm") << "i" << QStringList{open("index.htm")};
    QTest::newRow("neither: not-found message") << "" << QStringList{NotFound};
    QTest::newRow("folder named hilfe.htm is no file") << "Di" << QStringList{open("index.htm")};
#ifdef Q_OS_WIN
    QTest::newRow("hidden hilfe.htm counts as missing") << "Hi" << QStringList{open("index.htm")};
#endif
}

void DocumentLauncherTest::showHtmlHelp()
{
    QFETCH(QString, files);
    QFETCH(QStringList, effects);

    QTemporaryDir appDir;
    QVERIFY(appDir.isValid());
    const QString dir = QDir::toNativeSeparators(appDir.path());
    const QString prefix = dir + QDir::separator();
    if (files.contains(u'h') || files.contains(u'H'))
        QVERIFY(PutFile(prefix + QStringLiteral("hilfe.htm"), "<html></html>"));
    if (files.contains(u'i'))
        QVERIFY(PutFile(prefix + QStringLiteral("index.htm"), "<html></html>"));
    if (files.contains(u'D'))
        QVERIFY(QDir(appDir.path()).mkdir(QStringLiteral("hilfe.htm")));
#ifdef Q_OS_WIN
    if (files.contains(u'H'))
        QVERIFY(SetFileAttributesW(
            reinterpret_cast<LPCWSTR>((prefix + QStringLiteral("hilfe.htm")).utf16()),
            FILE_ATTRIBUTE_HIDDEN));
#endif

    ScriptedDesktop desktop;
    desktop.appPath = dir;
    for (const QString& effect : effects) {
        if (!effect.startsWith(QLatin1String("open ")))
            desktop.ExpectMsgBox(MsgBoxResult::Ok);
    }

    QObject window;
    window.setObjectName(QStringLiteral("Form1"));
    ShowHtmlHelp(desktop, &window);

    QCOMPARE(Effects(desktop, prefix), effects);
    for (const auto& call : desktop.CallsOf(QStringLiteral("MsgBox"))) {
        QCOMPARE(call.args.value(1), QString::number(MsgBoxStyle::Information));
        QCOMPARE(call.args.value(2), QStringLiteral("Form1"));
    }
    for (const auto& call : desktop.CallsOf(QStringLiteral("ShellExecuteDocument"))) {
        QVERIFY(call.args.value(0).startsWith(prefix));
        QCOMPARE(call.args.value(1), QStringLiteral("Form1"));
    }
    QVERIFY(desktop.AllAnswersUsed());
}

void DocumentLauncherTest::shellOpenPassesTheDocumentUnchanged_data()
{
    QTest::addColumn<QString>("document");

    QTest::newRow("bare host") << "www.zeltwerk.example";
    QTest::newRow("mailto with blanks and parentheses")
        << "mailto:support@zeltwerk.example?subject=Seitenlotse (V1.0.102) unter Windows 6.1.7601";
}

void DocumentLauncherTest::shellOpenPassesTheDocumentUnchanged()
{
    QFETCH(QString, document);

    ScriptedDesktop desktop;
    QObject window;
    window.setObjectName(QStringLiteral("InfoForm"));
    ShellOpen(desktop, &window, document);

    const auto calls = desktop.CallsOf(QStringLiteral("ShellExecuteDocument"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].args, (QStringList{document, "InfoForm"}));
}

void DocumentLauncherTest::makerHomePageOpensTheBareHost()
{
    ScriptedDesktop desktop;
    QObject window;
    window.setObjectName(QStringLiteral("Form1"));
    OpenMakerHomePage(desktop, &window);
    const auto calls = desktop.CallsOf(QStringLiteral("ShellExecuteDocument"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].args, (QStringList{"www.zeltwerk.example", "Form1"}));
}

void DocumentLauncherTest::appDirEndsWithOneSeparatorAndIsAskedAnew()
{
    const QChar separator = PathConvention::Native().separator;
    ScriptedDesktop desktop;
    desktop.appPath = QStringLiteral("/opt/seitenlotse");
    QCOMPARE(GetAppDir(desktop), QStringLiteral("/opt/seitenlotse") + separator);
    desktop.appPath = QString(separator);
    QCOMPARE(GetAppDir(desktop), QString(separator));
}

QTEST_GUILESS_MAIN(DocumentLauncherTest)
#include "tst_documentlauncher.moc"
