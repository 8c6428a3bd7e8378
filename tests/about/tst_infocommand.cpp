/*
 * Tests the Info and End buttons of the main window together with the about dialog. It checks that
 * one dialog is shown at a time, not modal and without owner, built afresh after closing, and that
 * both windows are centred by their frame size. It also checks how closing either window affects
 * the program's run. Most tests drive a ScriptedDesktop and read the calls it recorded. Those that
 * need the real event loop or real window frames use QtDesktopServices.
 */
#include "platform/qt/QtDesktopServices.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui/about/InfoForm.h"
#include "ui/main/Form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Only visible dialogs count, so a closed dialog still waiting for deletion is left out.
QList<InfoForm*> OpenInfoForms()
{
    QList<InfoForm*> forms;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<InfoForm*>(window); form && form->isVisible())
            forms.append(form);
    }
    return forms;
}

// Runs the steps inside the application's event loop, as a user would, and
// returns the loop's exit code; 99 when the program did not end by itself.
int RunInEventLoop(const std::function<void()>& steps)
{
    // The steps start from a zero timer, so they run once exec() below has the loop going. The
    // second timer bounds the wait at ten seconds.
    QTimer::singleShot(0, steps);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

}  // namespace

class TestInfoCommand : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void secondInfoGivesNoSecondDialog();
    void closedDialogIsBuiltAfresh();
    void endClosesAboutDialogAndEndsProgram();
    void closingMainWindowAloneKeepsProgramRunning();
    void bothWindowsCentredByTheirOuterSize();
};

// Every window these tests open is top-level and on the heap. Deleting them all keeps one test's
// dialogs out of the next test's OpenInfoForms.
void TestInfoCommand::cleanup()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        delete window;
}

void TestInfoCommand::secondInfoGivesNoSecondDialog()
{
    ScriptedDesktop desktop;
    auto* form1 = new Form1(desktop);
    form1->show();
    // Cleared once the main window shows, so only calls made from the Info clicks onward are
    // counted.
    desktop.calls.clear();

    form1->Btn(Form1::InfoBtn)->click();
    QCOMPARE(OpenInfoForms().size(), 1);
    InfoForm* info = OpenInfoForms().first();
    // No parent, not modal, no active modal widget and the main window still enabled: the dialog
    // blocks nothing.
    QVERIFY(!info->parentWidget());
    QCOMPARE(info->windowModality(), Qt::NonModal);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(form1->isEnabled());

    // A year later, the second click must bring back the same dialog. It is not placed again, as
    // SetFormLeft stays at one call, and its text keeps the year it was loaded in.
    desktop.now = desktop.now.addYears(1);
    form1->Btn(Form1::InfoBtn)->click();
    QCOMPARE(OpenInfoForms(), QList<InfoForm*>{info});
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormLeft")).size(), 1);
    const auto* text = info->findChild<QLabel*>(QStringLiteral("Label"));
    QVERIFY(text->text().contains(QStringLiteral("2026 Zeltwerk")));
}

void TestInfoCommand::closedDialogIsBuiltAfresh()
{
    ScriptedDesktop desktop;
    auto* form1 = new Form1(desktop);
    form1->show();
    form1->Btn(Form1::InfoBtn)->click();
    QPointer<InfoForm> first = OpenInfoForms().first();

    desktop.now = QDateTime(QDate(2027, 1, 1), QTime(0, 0));
    // A screen of 640 by 480 pixels at 15 twips per pixel, on which the new dialog must get
    // exactly one SetFormTop and one SetFormLeft.
    desktop.screenWidth = 640 * 15;
    desktop.screenHeight = 480 * 15;
    desktop.calls.clear();
    // Btn(3) closes the first dialog. It is hidden at once but deleted only later, hence the wait
    // at the end.
    first->Btn(3)->click();
    form1->Btn(Form1::InfoBtn)->click();

    QCOMPARE(OpenInfoForms().size(), 1);
    InfoForm* second = OpenInfoForms().first();
    QVERIFY(second != first);
    const auto* text = second->findChild<QLabel*>(QStringLiteral("Label"));
    QVERIFY(text->text().contains(QStringLiteral("2027 Zeltwerk")));
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormTop")).size(), 1);
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormLeft")).size(), 1);
    QTRY_VERIFY(first.isNull());
}

void TestInfoCommand::endClosesAboutDialogAndEndsProgram()
{
    QtDesktopServices desktop;
    QPointer<Form1> form1 = new Form1(desktop);
    QPointer<InfoForm> info;

    // Runs inside the event loop because End finishes the program by leaving that loop; a result
    // of 0 rather than 99 shows it did.
    const int exitCode = RunInEventLoop([&] {
        form1->show();
        form1->Btn(Form1::InfoBtn)->click();
        // value(0) yields null when no dialog opened, so QVERIFY fails rather than the list access
        // crashing.
        info = OpenInfoForms().value(0);
        QVERIFY(info);
        form1->Btn(Form1::EndBtn)->click();
    });

    QCOMPARE(exitCode, 0);
    QVERIFY(!form1->isVisible());
    // The dialog may be deleted or only hidden; either way it is off the screen.
    QVERIFY(info.isNull() || !info->isVisible());
}

void TestInfoCommand::closingMainWindowAloneKeepsProgramRunning()
{
    ScriptedDesktop desktop;
    QPointer<Form1> form1 = new Form1(desktop);
    QPointer<InfoForm> info;
    bool runningAfterMainWindowClosed = false;
    bool infoOpenWhenLastWindowClosed = true;
    // Records, at the moment the last window closes, whether the dialog still showed. It must not
    // have, since the dialog is itself that last window.
    connect(qApp, &QGuiApplication::lastWindowClosed, this,
            [&] { infoOpenWhenLastWindowClosed = info && info->isVisible(); });

    const int exitCode = RunInEventLoop([&] {
        form1->show();
        form1->Btn(Form1::InfoBtn)->click();
        info = OpenInfoForms().value(0);
        form1->close();
        // A further turn of the loop lets the main window's close take effect before checking that
        // the dialog still shows. Closing the dialog then ends the loop with 0.
        QTimer::singleShot(0, [&] {
            runningAfterMainWindowClosed = info && info->isVisible();
            info->close();
        });
    });

    QVERIFY(runningAfterMainWindowClosed);
    QCOMPARE(exitCode, 0);
    QVERIFY(!infoOpenWhenLastWindowClosed);
    // Ending because the last window closed is not the End command: the desktop's ended flag stays
    // unset.
    QVERIFY(!desktop.ended);
}

namespace {

// Where a window of this outer size sits when centred on the screen.
QPoint CentredTopLeft(const QRect& screen, const QSize& outer)
{
    // Integer division: a window 1000 pixels wide on a screen 1920 wide sits 460 from the left
    // edge.
    return screen.topLeft()
        + QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

}  // namespace

// On the real desktop services, frame and caption count: the frame's
// top-left corner is where the outer size centres it.
void TestInfoCommand::bothWindowsCentredByTheirOuterSize()
{
    QtDesktopServices desktop;
    auto* form1 = new Form1(desktop);
    form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(form1));
    const QRect screen = form1->screen()->geometry();
    // Without a frame, outer and inner size would be equal, and the test could not tell which one
    // the centring used.
    QVERIFY(form1->frameGeometry().size() != form1->size());  // the platform frames windows
    // Retried, because the window system may still move the window after it is exposed.
    QTRY_COMPARE(form1->frameGeometry().topLeft(),
                 CentredTopLeft(screen, form1->frameGeometry().size()));

    form1->Btn(Form1::InfoBtn)->click();
    QCOMPARE(OpenInfoForms().size(), 1);
    InfoForm* about = OpenInfoForms().first();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTRY_COMPARE(about->frameGeometry().topLeft(),
                 CentredTopLeft(screen, about->frameGeometry().size()));
}

QTEST_MAIN(TestInfoCommand)
#include "tst_infocommand.moc"
