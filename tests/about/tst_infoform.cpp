/*
 * Tests the about dialog on its own: window type, layout in several fonts, text fit, logo, tab
 * order, text, placement, links, the mail command, closing and accessibility. Each test builds a
 * ScriptedDesktop and opens a dialog through ShowInfoForm, which tells the desktop the dialog's
 * outer size in twips before showing it. Checks read controls by object name or Btn index, and the
 * calls the desktop recorded. Font tests set the font with a local ApplicationFont, and cleanup
 * deletes every top-level window between tests.
 */
#include "tests/support/ApplicationFont.h"
#include "tests/support/Geometries.h"
#include "tests/support/PictureFit.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TextFit.h"
#include "ui/AccessibleControls.h"
#include "ui/about/InfoForm.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTest>

// The ways a user closes the dialog.
enum class CloseBy { Button, CloseBox, Escape };

// Declared so that QFETCH can carry these types in data rows.
Q_DECLARE_METATYPE(OsVersionRecord)
Q_DECLARE_METATYPE(CloseBy)

namespace {

const QString Home = QStringLiteral("www.zeltwerk.example");

// The dialog's outer size as the stand-in reports it, in twips.
constexpr float FormWidthTwips = 9600;
constexpr float FormHeightTwips = 6900;

// A dialog as "&Info" makes it: on the heap, deleted when closed.
QPointer<InfoForm> ShowInfoForm(ScriptedDesktop& desktop)
{
    auto* form = new InfoForm(desktop);
    // Set before show(), because the placement made on showing reads this size. 9600 by 6900 twips
    // are 640 by 460 pixels at 15 twips per pixel.
    desktop.forms[form] = {0, 0, FormWidthTwips, FormHeightTwips};
    form->show();
    return form;
}

// The about text as the dialog's label holds it.
QString AboutTextOf(const InfoForm& form)
{
    const auto* label = form.findChild<const QLabel*>(QStringLiteral("Label"));
    // A missing label yields a placeholder, so comparisons fail on a readable value instead of a
    // null dereference.
    return label ? label->text() : QStringLiteral("<kein Text>");
}

QString LastShellDocument(const ScriptedDesktop& desktop)
{
    const auto calls = desktop.CallsOf(QStringLiteral("ShellExecuteDocument"));
    // The first argument of the last such call is the document; empty when no call was made.
    return calls.isEmpty() ? QString() : calls.last().args.value(0);
}

// The dialog from top to bottom: the about text, the rule, the row of
// buttons, each below the one before and all inside the window. What is out
// of place; empty when nothing is.
QStringList StackingProblems(const InfoForm& form)
{
    QStringList problems;
    const auto* text = form.findChild<const QLabel*>(QStringLiteral("Label"));
    const auto* rule = form.findChild<const QFrame*>(QStringLiteral("Line1"));
    if (!text || !rule)
        return {QStringLiteral("Text oder Linie fehlt")};
    const auto describe = [&problems](const QWidget* upper, const QWidget* lower) {
        // QRect::bottom() is top + height - 1, so controls that touch pass and a one-pixel overlap
        // fails. At the reference font, the label ends at 8 + 361 - 1 = 368, above Line1's top at
        // 372.
        if (upper->geometry().bottom() >= lower->geometry().top())
            problems.append(QStringLiteral("%1 (unten %2) reicht in %3 (oben %4)")
                                .arg(upper->objectName())
                                .arg(upper->geometry().bottom())
                                .arg(lower->objectName())
                                .arg(lower->geometry().top()));
    };
    describe(text, rule);
    // Btn(0) to Btn(4) are the five buttons. Each must lie below the rule and wholly inside
    // rect(), which starts at 0,0 in the window's own coordinates.
    for (int index = 0; index < 5; ++index) {
        const QWidget* button = form.Btn(index);
        describe(rule, button);
        if (!form.rect().contains(button->geometry()))
            problems.append(QStringLiteral("Btn(%1) ragt aus dem Fenster").arg(index));
    }
    return problems;
}

QStringList PlacementCalls(const ScriptedDesktop& desktop)
{
    QStringList kinds;
    for (const auto& call : desktop.calls) {
        // Keeps the calls in order, because the rows expect left then top when centring and top
        // then left in the corner.
        if (call.kind.startsWith(QStringLiteral("SetForm")))
            kinds.append(call.kind + QLatin1Char(' ') + call.args.value(0));
    }
    return kinds;
}

}  // namespace

class TestInfoForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void window();
    void referenceFontKeepsTheDrawnGeometry_data();
    void referenceFontKeepsTheDrawnGeometry();
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void aboutTextFitsInTheFaceStandingInForArial_data();
    void aboutTextFitsInTheFaceStandingInForArial();
    void followsAFontChange();
    void aboutTextGrowsWithTheWindow();
    void logoFillsItsBoxUndistorted_data();
    void logoFillsItsBoxUndistorted();
    void tabOrderStartsOnFirstButton();

    void aboutText();
    void yearTakenAtEachLoad();

    void placement_data();
    void placement();
    void placedAgainByTheFrameItGets_data();
    void placedAgainByTheFrameItGets();

    void linkButtonsOpenTheirTooltipTarget_data();
    void linkButtonsOpenTheirTooltipTarget();
    void mailLinkCarriesVersionsUnescaped_data();
    void mailLinkCarriesVersionsUnescaped();
    void mailWithAVersionBeyondThePackedNumberIsToldOverTheDialog();
    void closingUnloads_data();
    void closingUnloads();
    void screenReadersMeetADialog();
    void screenReadersMeetASeparatorAndALinkToPress();
};

// As the program does in main().
void TestInfoForm::initTestCase()
{
    InstallAccessibleControls();
}

void TestInfoForm::cleanup()
{
    // The dialogs have no parent, so nothing else deletes them between tests.
    for (QWidget* window : QApplication::topLevelWidgets())
        delete window;
}

void TestInfoForm::window()
{
    ApplicationFont font(ReferencePoints);
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);

    QCOMPARE(form->windowTitle(), QStringLiteral("Info über Seitenlotse"));
    // 626 by 424 pixels is the size at the reference font. Equal minimum and maximum sizes make
    // the window fixed-size.
    QCOMPARE(form->size(), QSize(626, 424));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(form->isWindow());
    QVERIFY(!form->parentWidget());
    QCOMPARE(form->windowType(), Qt::Dialog);
    // No minimize or maximize box, but a close box, and not modal, so the main window stays
    // usable.
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!form->isModal());
    QVERIFY(!form->windowIcon().isNull());
}

// At the reference font the dialog is laid out as drawn, 15 twips to the
// pixel.
void TestInfoForm::referenceFontKeepsTheDrawnGeometry_data()
{
    QTest::addColumn<int>("index");  // -1: not a button
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QString>("caption");

    // The buttons sit left to right in the order 4, 0, 1, 2, 3, which is also the order the tab
    // test expects focus to take.
    QTest::newRow("Image1") << -1 << QStringLiteral("Image1") << QRect(6, 8, 61, 409) << QString();
    QTest::newRow("Label(0)") << -1 << QStringLiteral("Label") << QRect(76, 8, 541, 361)
                              << QString();
    QTest::newRow("Line1") << -1 << QStringLiteral("Line1") << QRect(76, 372, 544, 2) << QString();
    QTest::newRow("Btn(4)") << 4 << QStringLiteral("Btn") << QRect(76, 380, 85, 37)
                            << QStringLiteral("&Wer ist Zeltwerk?");
    QTest::newRow("Btn(0)") << 0 << QStringLiteral("Btn") << QRect(166, 380, 105, 37)
                            << QStringLiteral("&Mail an Zeltwerk schreiben");
    QTest::newRow("Btn(1)") << 1 << QStringLiteral("Btn") << QRect(276, 380, 113, 37)
                            << QStringLiteral("Die Startseite von &Zeltwerk öffnen");
    QTest::newRow("Btn(2)") << 2 << QStringLiteral("Btn") << QRect(394, 380, 133, 37)
                            << QStringLiteral("Zur &Registrierung bei Zeltwerk gehen");
    QTest::newRow("Btn(3)") << 3 << QStringLiteral("Btn") << QRect(546, 380, 75, 37)
                            << QStringLiteral("Fenster &schliessen");
}

void TestInfoForm::referenceFontKeepsTheDrawnGeometry()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(QString, caption);

    ApplicationFont font(ReferencePoints);
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    // Every button has the object name Btn, so buttons are taken by index; findChild by that name
    // would find just one of them.
    QWidget* control = index >= 0 ? form->Btn(index) : form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->objectName(), name);
    QCOMPARE(control->geometry(), pixels);
    if (index >= 0)
        QCOMPARE(form->Btn(index)->text(), caption);
}

void TestInfoForm::everyTextFitsItsControl_data()
{
    // Adds the family and points columns fetched below, with their rows.
    AddDesktopFonts();
}

void TestInfoForm::everyTextFitsItsControl()
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
    ApplicationFont font(points, family);
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    // Waits until the window is exposed, so the layout for this font is done before anything is
    // measured.
    QVERIFY(QTest::qWaitForWindowExposed(form));

    const QList<TextFit> fits = TextFitsOf(*form);
    // The about text and five buttons.
    QCOMPARE(fits.size(), 6);
    const QStringList cut = CutTexts(fits);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QCOMPARE(StackingProblems(*form), QStringList());
    LogTightest(*form, fits);
}

void TestInfoForm::aboutTextFitsInTheFaceStandingInForArial_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    // Each face at the reference size and at 13 points: four rows.
    for (const QString& family : {SerifFace, TallLinesFace}) {
        for (qreal points : {ReferencePoints, 13.0})
            QTest::addRow("%s, %g pt", qPrintable(family), points) << family << points;
    }
}

// A system without Arial draws the about text in another face, and the
// buttons too where it has not the desktop's (Wine: a serif with taller
// lines). The text takes the height its lines need, the dialog grows with
// it, and nothing runs into the rule below.
void TestInfoForm::aboutTextFitsInTheFaceStandingInForArial()
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
#ifdef Q_OS_WIN
    if (family == TallLinesFace)
        QSKIP(
            "Wine's offscreen font folder holds DejaVu alone: C059 would become every test's "
            "face there, as its name sorts first.");
#endif
    // Without the face installed, the test ends here and passes without checking anything.
    if (!FaceInstalled(family))
        return;
    ArialStandIn standIn(family);
    ApplicationFont font(points, family);
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    QVERIFY(QTest::qWaitForWindowExposed(form));

    const auto* text = form->findChild<QLabel*>(QStringLiteral("Label"));
    // Shows that the label really draws in the face asked for; otherwise the fit checks below
    // could pass in the usual face.
    QVERIFY(QFontInfo(text->font()).family().startsWith(family));
    const QList<TextFit> fits = TextFitsOf(*form);
    const QStringList cut = CutTexts(fits);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    QCOMPARE(StackingProblems(*form), QStringList());
    LogTightest(*form, fits);
}

// A font changed while the dialog is open places everything anew, as in a
// dialog opened in that font, the logo drawn for its new size.
void TestInfoForm::followsAFontChange()
{
    // Before the change, in the sans face at the reference size, the dialog must have its drawn
    // size.
    ApplicationFont before(ReferencePoints, SansFace);
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->size(), QSize(626, 424));

    // The desktop's new font reaches the open windows through the event loop.
    ApplicationFont after(13, SerifFace);
    // A dialog opened after the change shows the layout the open one must come to.
    QPointer<InfoForm> fresh = ShowInfoForm(desktop);
    QTRY_COMPARE(Geometries(*form), Geometries(*fresh));
    // Growing wider shows the layout really changed, rather than both dialogs keeping the old one.
    QVERIFY(form->width() > 626);
    const QStringList cut = CutTexts(TextFitsOf(*form));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    const auto* logo = form->findChild<QLabel*>(QStringLiteral("Image1"));
    // The logo is checked against its picture at the control's new size.
    QCOMPARE(PictureFitProblem(*logo, QStringLiteral(":/pictures/logo-upright.svg")), QString());
}

// The about text is drawn in the face the system gives for Arial, 9.75 pt
// (13 pixels) at the reference font, and grows with the dialog.
void TestInfoForm::aboutTextGrowsWithTheWindow()
{
    ScriptedDesktop desktop;
    // The face the system resolves for that family; the label's font must resolve to the same
    // face.
    const QString arialFace = QFontInfo(QFont(QStringLiteral("Arial"))).family();
    qreal referenceWidth = 0;
    for (qreal points : {ReferencePoints, 13.0}) {
        ApplicationFont font(points);
        QPointer<InfoForm> form = ShowInfoForm(desktop);
        const QFontInfo drawn(form->findChild<QLabel*>(QStringLiteral("Label"))->font());
        QCOMPARE(drawn.family(), arialFace);
        if (points == ReferencePoints) {
            QCOMPARE(drawn.pixelSize(), 13);
            referenceWidth = form->width();
        } else {
            // Growth is measured as the window width against the width at the reference font.
            const qreal factor = form->width() / referenceWidth;
            // More than 30 percent wider. With a factor of 1.35, the label may then be 17 or 18
            // pixels, since 13 × 1.35 = 17.55.
            QVERIFY2(factor > 1.3, qPrintable(QString::number(factor)));
            // Whole pixels: within one of the grown size.
            QVERIFY2(std::abs(drawn.pixelSize() - 13 * factor) < 1,
                     qPrintable(
                         QStringLiteral("%1 Pixel, Faktor %2").arg(drawn.pixelSize()).arg(factor)));
        }
        // Deleted within its pass, so the next pass measures only its own dialog.
        delete form;
    }
}

void TestInfoForm::logoFillsItsBoxUndistorted_data()
{
    // The same font rows as everyTextFitsItsControl.
    AddDesktopFonts();
}

// The upright logo is drawn in its control's proportions and fills it.
void TestInfoForm::logoFillsItsBoxUndistorted()
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
    ApplicationFont font(points, family);
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    const auto* logo = form->findChild<QLabel*>(QStringLiteral("Image1"));
    QVERIFY(logo);
    // Empty when the logo fills its control in the picture's proportions; otherwise the problem,
    // which becomes the failure message.
    const QString problem = PictureFitProblem(*logo, QStringLiteral(":/pictures/logo-upright.svg"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TestInfoForm::tabOrderStartsOnFirstButton()
{
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    // Focus and key events need an active window, hence the wait.
    QApplication::setActiveWindow(form);
    QVERIFY(QTest::qWaitForWindowActive(form));

    QCOMPARE(QApplication::focusWidget(), form->Btn(4));
    // Tab from Btn(4) runs through 0, 1, 2 and 3 and wraps back to 4, which the last step checks.
    for (int next : {0, 1, 2, 3, 4}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Btn(next));
    }
}

void TestInfoForm::aboutText()
{
    ScriptedDesktop desktop;
    // Shown as V2.3.45 at the end of the first line.
    desktop.version = {2, 3, 45};
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    const QString text = AboutTextOf(*form);

    // The text must use bare \n line ends; a \r would stay in each split line.
    QVERIFY(!text.contains(QLatin1Char('\r')));
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 15);
    for (int blank : {1, 3, 5, 7, 11, 13})
        QVERIFY2(lines[blank].isEmpty(), qPrintable(lines[blank]));

    QCOMPARE(
        lines[0],
        QStringLiteral("Seitenlotse – ... und '404: Seite nicht gefunden' war gestern! (V2.3.45)"));
    QCOMPARE(lines[2], QStringLiteral("Copyright © 2026–2026 Zeltwerk. Alle Rechte vorbehalten."));
    QVERIFY(lines[4].startsWith(QStringLiteral("Seitenlotse ist Freeware: ")));
    QVERIFY(lines[6].startsWith(QStringLiteral("Gefällt Ihnen Seitenlotse? ")));
    QVERIFY(lines[6].endsWith(QStringLiteral(" Sie erhalten:")));
    for (int benefit : {8, 9, 10}) {
        QVERIFY2(lines[benefit].startsWith(QStringLiteral("  • ")), qPrintable(lines[benefit]));
        QVERIFY2(lines[benefit].endsWith(QLatin1Char('.')), qPrintable(lines[benefit]));
    }
    QVERIFY(!lines[12].isEmpty());
    QCOMPARE(lines[14],
             QStringLiteral("Verbesserungsvorschläge sind mir immer gern willkommen. Weitere "
                            "interessante Tools und Infos finden Sie auf meiner Web-Site unter ")
                 + Home);

    auto* label = form->findChild<QLabel*>(QStringLiteral("Label"));
    // Plain text, so nothing in the text is read as markup, and wrapped to the label's width.
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QVERIFY(label->wordWrap());
}

void TestInfoForm::yearTakenAtEachLoad()
{
    ScriptedDesktop desktop;
    // One minute before the year turns.
    desktop.now = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
    QPointer<InfoForm> first = ShowInfoForm(desktop);
    QVERIFY(AboutTextOf(*first).contains(QStringLiteral("2026 Zeltwerk")));

    // Left open over the turn of the year, it keeps what it was loaded with.
    desktop.now = QDateTime(QDate(2027, 1, 1), QTime(0, 1));
    // Showing the open dialog again does not reload its text.
    first->show();
    QVERIFY(AboutTextOf(*first).contains(QStringLiteral("2026 Zeltwerk")));

    // A new dialog reads the clock afresh.
    QPointer<InfoForm> second = ShowInfoForm(desktop);
    QVERIFY(AboutTextOf(*second).contains(QStringLiteral("2027 Zeltwerk")));
}

void TestInfoForm::placement_data()
{
    QTest::addColumn<float>("widthPixels");
    QTest::addColumn<float>("heightPixels");
    QTest::addColumn<float>("twipsPerPixel");
    QTest::addColumn<QStringList>("calls");

    const QStringList topLeft = {QStringLiteral("SetFormTop 0"), QStringLiteral("SetFormLeft 0")};
    // The rows expect the corner when the screen is at most 640 pixels wide or at most 480 high,
    // and centring on each axis otherwise, with halves dropped.
    QTest::newRow("640x480") << 640.f << 480.f << 15.f << topLeft;
    QTest::newRow("640x1024") << 640.f << 1024.f << 15.f << topLeft;
    QTest::newRow("1024x480") << 1024.f << 480.f << 15.f << topLeft;
    // 641 by 481 pixels are 9615 by 7215 twips. (9615 − 9600) / 2 = 7.5 gives 7, and (7215 − 6900)
    // / 2 = 157.5 gives 157.
    QTest::newRow("641x481") << 641.f << 481.f << 15.f
                             << QStringList{QStringLiteral("SetFormLeft 7"),
                                            QStringLiteral("SetFormTop 157")};
    // 12000 by 9000 twips: (12000 − 9600) / 2 = 1200 and (9000 − 6900) / 2 = 1050.
    QTest::newRow("800x600") << 800.f << 600.f << 15.f
                             << QStringList{QStringLiteral("SetFormLeft 1200"),
                                            QStringLiteral("SetFormTop 1050")};
    // Pixels count, not twips: 9600 x 7200 twips are 800 x 600 pixels here.
    QTest::newRow("800x600 at 12 twips per pixel")
        << 800.f << 600.f << 12.f
        << QStringList{QStringLiteral("SetFormLeft 0"), QStringLiteral("SetFormTop 150")};
}

void TestInfoForm::placement()
{
    QFETCH(float, widthPixels);
    QFETCH(float, heightPixels);
    QFETCH(float, twipsPerPixel);
    QFETCH(QStringList, calls);

    ScriptedDesktop desktop;
    desktop.twipsPerPixelX = twipsPerPixel;
    desktop.twipsPerPixelY = twipsPerPixel;
    // The desktop takes the screen in twips: pixels times the row's twips per pixel.
    desktop.screenWidth = widthPixels * twipsPerPixel;
    desktop.screenHeight = heightPixels * twipsPerPixel;
    // The dialog is placed while it is being shown, so the calls can be read right after.
    ShowInfoForm(desktop);
    QCOMPARE(PlacementCalls(desktop), calls);
}

// Framed only after it was shown, the dialog is placed again by its outer
// size: centred on a large screen, in the corner of a small one.
void TestInfoForm::placedAgainByTheFrameItGets_data()
{
    QTest::addColumn<float>("screenWidthPixels");
    QTest::addColumn<QStringList>("calls");

    // The screen height stays at the desktop's own. The expected 4650 fits 16200 twips, that is
    // 1080 pixels: (16200 − 6900) / 2.
    QTest::newRow("1920x1080: centred")
        << 1920.f
        << QStringList{"SetFormLeft 9600", "SetFormTop 4650",   // (28800 - 9600) / 2, ...
                       "SetFormLeft 9585", "SetFormTop 4492"};  // (28800 - 9630) / 2, ...
    QTest::newRow("640x1080: top-left corner")
        << 640.f << QStringList{"SetFormTop 0", "SetFormLeft 0", "SetFormTop 0", "SetFormLeft 0"};
}

void TestInfoForm::placedAgainByTheFrameItGets()
{
    QFETCH(float, screenWidthPixels);
    QFETCH(QStringList, calls);

    ScriptedDesktop desktop;
    desktop.screenWidth = screenWidthPixels * 15;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    // The frame adds 30 twips of width and 315 of height, so the second top is (16200 − 7215) / 2
    // = 4492.5, cut to 4492.
    desktop.Frame(form, FormWidthTwips + 30, FormHeightTwips + 315);
    QCOMPARE(PlacementCalls(desktop), calls);
}

// The link buttons and the logo: each opens the target its tooltip names,
// or the home page for the logo, and the dialog stays open.
void TestInfoForm::linkButtonsOpenTheirTooltipTarget_data()
{
    QTest::addColumn<int>("index");  // -1: the logo
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<Qt::CursorShape>("pointer");
    QTest::addColumn<QString>("target");

    const QString browser = QStringLiteral("... startet Ihren Web-Browser mit dem Ziel ");
    const QString about = Home + QStringLiteral("/ueber_zeltwerk.htm");
    const QString registration = Home + QStringLiteral("/register");
    QTest::newRow("Btn(4) about the maker") << 4 << browser + about << Qt::ArrowCursor << about;
    QTest::newRow("Btn(1) home page") << 1 << browser + Home << Qt::ArrowCursor << Home;
    QTest::newRow("Btn(2) registration")
        << 2 << browser + registration << Qt::ArrowCursor << registration;
    // The logo shows its own bitmap cursor, the buttons the arrow.
    QTest::newRow("Image1 logo")
        << -1
        << QStringLiteral(
               "Klicken Sie hier, um noch mehr interessante Zeltwerk-Programme kennenzulernen ...")
        << Qt::BitmapCursor << Home;
}

void TestInfoForm::linkButtonsOpenTheirTooltipTarget()
{
    QFETCH(int, index);
    QFETCH(QString, toolTip);
    QFETCH(Qt::CursorShape, pointer);
    QFETCH(QString, target);

    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    QWidget* control =
        index >= 0 ? form->Btn(index) : form->findChild<QWidget*>(QStringLiteral("Image1"));
    QVERIFY(control);
    QCOMPARE(control->toolTip(), toolTip);
    QCOMPARE(control->cursor().shape(), pointer);
    // Every link control must have an accessible name.
    QVERIFY(!QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name).isEmpty());

    // A mouse click, so the logo, which is no button, is pressed the same way as the buttons.
    QTest::mouseClick(control, Qt::LeftButton);
    const auto opened = desktop.CallsOf(QStringLiteral("ShellExecuteDocument"));
    QCOMPARE(opened.size(), 1);
    // A failure to open is told over this dialog.
    QCOMPARE(opened[0].args, (QStringList{target, "InfoForm"}));
    QVERIFY(form->isVisible());
    // Btn(3) opens nothing and has a tooltip of its own.
    QCOMPARE(form->Btn(3)->toolTip(), QStringLiteral("... bringt Sie zurück zum Programm"));
}

// The subject names the system the program runs on.
void TestInfoForm::mailLinkCarriesVersionsUnescaped_data()
{
    QTest::addColumn<QString>("osName");
    QTest::addColumn<OsVersionRecord>("osVersion");
    QTest::addColumn<QString>("subject");

    // The Windows row packs 4 into the top byte of the third field and 950 below it, and the
    // subject shows 4.0.950. The other row shows its first three fields.
    QTest::newRow("Windows 98") << QStringLiteral("Windows")
                                << OsVersionRecord{0, 0, 4u << 24 | 950u, 1}
                                << QStringLiteral("Seitenlotse (V1.0.102) unter Windows 4.0.950");
    QTest::newRow("Linux") << QStringLiteral("Linux") << OsVersionRecord{6, 18, 44, 2}
                           << QStringLiteral("Seitenlotse (V1.0.102) unter Linux 6.18.44");
}

void TestInfoForm::mailLinkCarriesVersionsUnescaped()
{
    QFETCH(QString, osName);
    QFETCH(OsVersionRecord, osVersion);
    QFETCH(QString, subject);

    ScriptedDesktop desktop;
    desktop.osName = osName;
    desktop.osVersion = osVersion;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    QCOMPARE(form->Btn(0)->toolTip(),
             QStringLiteral("... startet Ihr E-Mail-Programm für eine Nachricht an mich unter "
                            "''support@zeltwerk.example''"));

    form->Btn(0)->click();
    // Spaces and parentheses in the subject stay as they are, not percent-encoded.
    QCOMPARE(LastShellDocument(desktop),
             QStringLiteral("mailto:support@zeltwerk.example?subject=") + subject);
    QVERIFY(form->isVisible());
}

// An operating system whose version does not fit the packed number ends
// the mail command in a message over the dialog, which stays open.
void TestInfoForm::mailWithAVersionBeyondThePackedNumberIsToldOverTheDialog()
{
    ScriptedDesktop desktop;
    desktop.osVersion = {128, 0, 1, 2};
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    // The answer is queued before the click; AllAnswersUsed then shows that the message box came
    // up.
    desktop.ExpectMsgBox(MsgBoxResult::Ok);
    form->Btn(0)->click();

    QVERIFY(desktop.AllAnswersUsed());
    QVERIFY(desktop.CallsOf(QStringLiteral("ShellExecuteDocument")).isEmpty());
    // A critical message box owned by the dialog, which stays open behind it.
    QCOMPARE(desktop.CallsOf(QStringLiteral("MsgBox")).value(0).args,
             (QStringList{
                 QStringLiteral("Der Befehl wurde wegen eines unerwarteten Fehlers abgebrochen: "
                                "Überlauf"),
                 QString::number(MsgBoxStyle::Critical), QStringLiteral("InfoForm")}));
    QVERIFY(form->isVisible());
}

void TestInfoForm::closingUnloads_data()
{
    QTest::addColumn<CloseBy>("way");

    QTest::newRow("Fenster &schliessen") << CloseBy::Button;
    QTest::newRow("close box") << CloseBy::CloseBox;
    QTest::newRow("Escape") << CloseBy::Escape;
}

void TestInfoForm::closingUnloads()
{
    QFETCH(CloseBy, way);

    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    switch (way) {
    case CloseBy::Button: form->Btn(3)->click(); break;
    case CloseBy::CloseBox: form->close(); break;
    case CloseBy::Escape:
        // Escape reaches the dialog only through the focused widget of the active window.
        QApplication::setActiveWindow(form);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    }
    // The dialog is deleted some time after closing, not at once, so the check waits for the
    // QPointer to turn null.
    QTRY_VERIFY(form.isNull());
    // Closing opens no link.
    QVERIFY(desktop.CallsOf(QStringLiteral("ShellExecuteDocument")).isEmpty());
}

// Announced as a dialog, not as an anonymous pane, and still without owner.
void TestInfoForm::screenReadersMeetADialog()
{
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(form.data());
    QVERIFY(dialog);
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), QStringLiteral("Info über Seitenlotse"));
    QVERIFY(!form->parentWidget());
    QVERIFY(!form->isModal());
}

// The rule above the buttons is a separator, not an unnamed frame, and no
// unnamed frame is left in the tree; the logo is a link to the home page
// that a screen reader can press.
void TestInfoForm::screenReadersMeetASeparatorAndALinkToPress()
{
    ScriptedDesktop desktop;
    QPointer<InfoForm> form = ShowInfoForm(desktop);
    QVERIFY(QTest::qWaitForWindowExposed(form));

    QStringList unnamedFrames;
    // Walks the accessibility tree breadth-first from the dialog. Children are appended to the
    // list being walked, so it goes by index rather than by iterator.
    QList<QAccessibleInterface*> nodes{QAccessible::queryAccessibleInterface(form.data())};
    for (qsizetype next = 0; next < nodes.size(); ++next) {
        QAccessibleInterface* node = nodes[next];
        // Unnamed frames are collected by object name, so a failure names them.
        if (node->role() == QAccessible::Border && node->text(QAccessible::Name).isEmpty())
            unnamedFrames.append(node->object()->objectName());
        for (int index = 0; index < node->childCount(); ++index)
            nodes.append(node->child(index));
    }
    QCOMPARE(unnamedFrames, QStringList());
    QAccessibleInterface* rule =
        QAccessible::queryAccessibleInterface(form->findChild<QFrame*>(QStringLiteral("Line1")));
    // The rule must be a Separator, and the walk must reach it, not merely find that it exists.
    QCOMPARE(rule->role(), QAccessible::Separator);
    QVERIFY(nodes.contains(rule));

    QAccessibleInterface* logo =
        QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(QStringLiteral("Image1")));
    QVERIFY(nodes.contains(logo));
    QCOMPARE(logo->role(), QAccessible::Link);
    QCOMPARE(logo->text(QAccessible::Name), QStringLiteral("Startseite von Zeltwerk öffnen"));
    // Pressing through the action interface must open the home page, just as a click does, with
    // the dialog as owner.
    QVERIFY(logo->actionInterface());
    logo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(desktop.CallsOf(QStringLiteral("ShellExecuteDocument")).value(0).args,
             (QStringList{Home, "InfoForm"}));
}

QTEST_MAIN(TestInfoForm)
#include "tst_infoform.moc"
