/*
 * Tests how RunCommand reports what a command throws: each exception becomes one critical message
 * box over the command's window, and anything else ends quietly. Each data row pairs a command
 * with the exact texts expected. A ScriptedDesktop is queued with one Ok answer per expected text,
 * then its recorded MsgBox calls are checked for text, style and owning window. A second test
 * makes the message box itself throw bad_alloc.
 */
#include "tests/support/ScriptedDesktop.h"
#include "util/CommandBoundary.h"
#include "util/VersionTexts.h"
#include "util/WholeFile.h"

#include <QTest>

#include <cerrno>
#include <functional>
#include <new>

using QUASTSAMMLUNG::RunCommand;

using Command = std::function<void()>;
// Registering std::function as a metatype lets a QTest data column hold a runnable command.
Q_DECLARE_METATYPE(Command)

namespace {

// Both FileError and Refusal carry this description, and the rows expect it shown word for word.
const QString WriteFailure = QStringLiteral(
    "Die Datei „/srv/www/.htaccess“ konnte nicht geschrieben werden: Keine Berechtigung "
    "(Fehler 13).");

// A desktop that cannot show a message box either.
class DesktopWithoutMessageBoxes : public ScriptedDesktop {
public:
    // Throwing here means the report of an out-of-memory failure fails too.
    int MsgBox(QObject*, const QString&, int) override { throw std::bad_alloc(); }
};

}  // namespace

class CommandBoundaryTest : public QObject {
    Q_OBJECT

private slots:
    void whatACommandThrowsIsToldOverItsWindow_data();
    void whatACommandThrowsIsToldOverItsWindow();
    void aMessageBoxThatFailsTooEndsThere();
};

void CommandBoundaryTest::whatACommandThrowsIsToldOverItsWindow_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("messages");  // each shown as an error over the window

    QTest::newRow("nothing thrown") << Command([] {}) << QStringList();
    QTest::newRow("failed write: its own description") << Command([] {
        throw QUASTSAMMLUNG::FileError(EACCES, "/srv/www/.htaccess", WriteFailure);
    }) << QStringList{WriteFailure};
    QTest::newRow("refusal: its own description")
        << Command([] { throw QUASTSAMMLUNG::Refusal(EPERM, "/srv/www/.htaccess", WriteFailure); })
        << QStringList{WriteFailure};
    QTest::newRow("out of memory")
        << Command([] { throw std::bad_alloc(); })
        << QStringList{QStringLiteral(
               "Für diesen Befehl reicht der Arbeitsspeicher nicht aus. Bitte schließen Sie "
               "andere Programme und versuchen Sie es noch einmal.")};
    QTest::newRow("other error: its text in UTF-8")
        << Command([] { throw QUASTSAMMLUNG::VersionOverflow(); })
        << QStringList{QStringLiteral(
               "Der Befehl wurde wegen eines unerwarteten Fehlers abgebrochen: Überlauf")};
    // An int derives from no exception class, so the message carries no text of its own.
    QTest::newRow("no exception class at all")
        << Command([] { throw 42; })
        << QStringList{
               QStringLiteral("Der Befehl wurde wegen eines unerwarteten Fehlers abgebrochen.")};
}

void CommandBoundaryTest::whatACommandThrowsIsToldOverItsWindow()
{
    QFETCH(Command, command);
    QFETCH(QStringList, messages);

    ScriptedDesktop desktop;
    QObject window;
    window.setObjectName(QStringLiteral("Fenster"));
    // One Ok answer per expected box, so AllAnswersUsed fails if fewer boxes appear than rows
    // expect.
    for (qsizetype i = 0; i < messages.size(); ++i)
        desktop.ExpectMsgBox(MsgBoxResult::Ok);

    RunCommand(desktop, &window, command);

    QStringList shown;
    for (const auto& box : desktop.CallsOf(QStringLiteral("MsgBox"))) {
        shown.append(box.args.value(0));
        // Arguments are recorded as strings, so the style constant is compared through
        // QString::number.
        QCOMPARE(box.args.value(1), QString::number(MsgBoxStyle::Critical));
        // The window is identified in the recording by its object name.
        QCOMPARE(box.args.value(2), QStringLiteral("Fenster"));
    }
    QCOMPARE(shown, messages);
    QVERIFY(desktop.AllAnswersUsed());
}

// Out of memory, the message may fail as well; the window stays as it is
// and the event loop goes on.
void CommandBoundaryTest::aMessageBoxThatFailsTooEndsThere()
{
    DesktopWithoutMessageBoxes desktop;
    QObject window;
    bool ran = false;
    RunCommand(desktop, &window, [&] {
        ran = true;
        throw std::bad_alloc();
    });
    // Reaching this check means neither bad_alloc left RunCommand.
    QVERIFY(ran);
}

QTEST_GUILESS_MAIN(CommandBoundaryTest)
#include "tst_commandboundary.moc"
