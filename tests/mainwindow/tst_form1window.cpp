#include "tests/mainwindow/MainWindowSteps.h"
#include "tests/support/ApplicationFont.h"
#include "tests/support/DrawnText.h"
#include "tests/support/Geometries.h"
#include "tests/support/PictureFit.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/TextFit.h"
#include "ui/AccessibleControls.h"
#include "ui/main/AccessibleMainWindow.h"
#include "ui/main/Form1.h"
#include "ui/main/PathLabel.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QToolTip>

namespace {

// The reference window and its controls in pixels, each relative to its
// container, as the windows were drawn at 15 twips to the pixel.
struct Placed {
    const char* name;
    const char* container;
    QRect pixels;
};

const QSize ReferenceWindow(607, 222);
const Placed ReferenceControls[] = {
    {"Image3", "Form1", {6, 6, 123, 209}},
    {"Frame1(0)", "Form1", {133, 6, 468, 60}},
    {"LocalWebRootLBL", "Frame1(0)", {12, 26, 399, 21}},
    {"Btn(4)", "Frame1(0)", {414, 26, 43, 21}},
    {"Frame1(1)", "Form1", {134, 70, 468, 60}},
    {"Users404PageLBL", "Frame1(1)", {12, 26, 399, 21}},
    {"Btn(5)", "Frame1(1)", {414, 26, 43, 21}},
    {"Frame2", "Form1", {134, 134, 467, 81}},
    {"Image1", "Frame2", {10, 18, 191, 52}},
    {"Btn(25)", "Frame2", {228, 16, 55, 55}},
    {"Btn(10)", "Frame2", {286, 16, 55, 55}},
    {"Btn(9)", "Frame2", {344, 16, 55, 55}},
    {"Btn(8)", "Frame2", {402, 16, 55, 55}},
};

// The pictures and the drawings they show.
const std::pair<const char*, QString> Pictures[] = {
    {"Image1", QStringLiteral(":/pictures/logo-banner.svg")},
    {"Image3", QStringLiteral(":/pictures/side-404.svg")},
};

// Every node of the accessible tree below the window, as a screen reader
// walks it from the window down.
QList<QAccessibleInterface*> AccessibleTree(QWidget& window)
{
    QList<QAccessibleInterface*> nodes{QAccessible::queryAccessibleInterface(&window)};
    for (qsizetype next = 0; next < nodes.size(); ++next) {
        for (int index = 0; index < nodes[next]->childCount(); ++index) {
            if (QAccessibleInterface* child = nodes[next]->child(index))
                nodes.append(child);
        }
    }
    return nodes;
}

QWidget* Child(const Form1& form, const char* name)
{
    return form.findChild<QWidget*>(QLatin1String(name));
}

QString NameOf(const QWidget* widget)
{
    return widget ? widget->objectName() : QStringLiteral("<keiner>");
}

// Asks the control for its tooltip as the mouse resting on it does; the
// label that shows it, once it is up.
const QLabel* ShowToolTip(QWidget& control)
{
    const QPoint inside = control.rect().center();
    QHelpEvent help(QEvent::ToolTip, inside, control.mapToGlobal(inside));
    QApplication::sendEvent(&control, &help);
    if (!QTest::qWaitFor([] { return QToolTip::isVisible(); }))
        return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("qtooltip_label") && window->isVisible())
            return qobject_cast<const QLabel*>(window);
    }
    return nullptr;
}

// The characters the tooltip shows, without its markup and the invisible
// places where it may break a line.
QString ToolTipPlainText()
{
    return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText().remove(QChar(0x200B));
}

}  // namespace

class Form1WindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opensWithNothingChosen();
    void windowIsFixedWithoutMaximizeButton();
    void referenceFontKeepsTheDrawnGeometry_data();
    void referenceFontKeepsTheDrawnGeometry();
    void largerFontsGrowTheWindowInProportion_data();
    void largerFontsGrowTheWindowInProportion();
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void followsAFontChange();
    void picturesFillTheirBoxesUndistorted_data();
    void picturesFillTheirBoxesUndistorted();
    void longPathsElidedInTheMiddleWithTheWholePathReadable_data();
    void longPathsElidedInTheMiddleWithTheWholePathReadable();
    void longPathsToolTipWraps_data();
    void longPathsToolTipWraps();
    void pathsShowLiterally_data();
    void pathsShowLiterally();
    void captionsFontsAndPictures();
    void whatScreenReadersHear_data();
    void whatScreenReadersHear();
    void accessibleTreeLeavesOutTheDecorationAndOffersThePress();
    void tabRunsThroughTheSixButtonsInOrder();
    void accessKeysTriggerTheirButtons();
    void buttonGroupHoldsExactlyTheSixIndices();
    void logoOpensTheMakerHomePageAndLeftPictureDoesNothing();
    void centredWhenFirstShownOnly();
    void centredAgainByTheFrameItGets();
};

// As the program does in main().
void Form1WindowTest::initTestCase()
{
    InstallAccessibleControls();
    InstallAccessibleMainWindow();
}

void Form1WindowTest::opensWithNothingChosen()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Seitenlotse"));
    QCOMPARE(LabelOf(form, "LocalWebRootLBL")->text(), QStringLiteral("(kein)"));
    QCOMPARE(LabelOf(form, "Users404PageLBL")->text(), QStringLiteral("(kein)"));
    QVERIFY(!form.Btn(Form1::StartBtn)->isEnabled());
    for (int index : {4, 5, 9, 10, 25})
        QVERIFY2(form.Btn(index)->isEnabled(), qPrintable(QString::number(index)));
    QCOMPARE(NameOf(form.focusWidget()), QStringLiteral("Btn(4)"));
    QCOMPARE(desktop.CallsOf(QStringLiteral("CreateCommonDialog")).size(), 1);
}

void Form1WindowTest::windowIsFixedWithoutMaximizeButton()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    QCOMPARE(form.minimumSize(), form.size());
    QCOMPARE(form.maximumSize(), form.size());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!form.windowIcon().isNull());
}

// A font smaller than the reference keeps the drawn geometry too.
void Form1WindowTest::referenceFontKeepsTheDrawnGeometry_data()
{
    QTest::addColumn<qreal>("points");
    QTest::newRow("9 pt") << ReferencePoints;
    QTest::newRow("7 pt") << 7.0;
}

void Form1WindowTest::referenceFontKeepsTheDrawnGeometry()
{
    QFETCH(qreal, points);
    ApplicationFont font(points);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    QCOMPARE(form.size(), ReferenceWindow);
    for (const Placed& placed : ReferenceControls) {
        const QWidget* control = Child(form, placed.name);
        QVERIFY2(control, placed.name);
        QCOMPARE(NameOf(control->parentWidget()), QLatin1String(placed.container));
        QCOMPARE(control->geometry(), placed.pixels);
    }
}

// Larger than the reference, the window and every control grow by the
// window's factor: each edge lands within a pixel of where the factor puts it.
void Form1WindowTest::largerFontsGrowTheWindowInProportion_data()
{
    QTest::addColumn<qreal>("points");
    for (qreal points : {10.0, 11.0, 13.0, 18.0})
        QTest::addRow("%g pt", points) << points;
}

void Form1WindowTest::largerFontsGrowTheWindowInProportion()
{
    QFETCH(qreal, points);
    ApplicationFont font(points);
    ScriptedDesktop desktop;
    Form1 form(desktop);

    const qreal factor = qreal(form.width()) / ReferenceWindow.width();
    QVERIFY2(factor > 1, qPrintable(QString::number(factor)));
    QVERIFY(std::abs(form.height() - ReferenceWindow.height() * factor) <= 1);
    QCOMPARE(form.minimumSize(), form.maximumSize());
    for (const Placed& placed : ReferenceControls) {
        const QRect grown = Child(form, placed.name)->geometry();
        const QRect& reference = placed.pixels;
        const QList<std::pair<int, qreal>> edges{{grown.left(), reference.left() * factor},
                                                 {grown.top(), reference.top() * factor},
                                                 {grown.width(), reference.width() * factor},
                                                 {grown.height(), reference.height() * factor}};
        for (const auto& [actual, expected] : edges)
            QVERIFY2(std::abs(actual - expected) <= 1.5,
                     qPrintable(QStringLiteral("%1: %2 statt %3")
                                    .arg(QLatin1String(placed.name))
                                    .arg(actual)
                                    .arg(expected)));
    }
}

void Form1WindowTest::everyTextFitsItsControl_data()
{
    AddDesktopFonts();
}

void Form1WindowTest::everyTextFitsItsControl()
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
    ApplicationFont font(points, family);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QList<TextFit> fits = TextFitsOf(form);
    // Three frames, two path labels, six buttons.
    QCOMPARE(fits.size(), 11);
    const QStringList cut = CutTexts(fits);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    LogTightest(form, fits);
}

// A font changed while the window is open places everything anew, as in a
// window opened in that font, the pictures drawn for their new sizes.
void Form1WindowTest::followsAFontChange()
{
    ApplicationFont before(ReferencePoints, SansFace);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), ReferenceWindow);

    // The desktop's new font reaches the open windows through the event loop.
    ApplicationFont after(13, SerifFace);
    Form1 fresh(desktop);
    QTRY_COMPARE(Geometries(form), Geometries(fresh));
    QVERIFY(form.width() > ReferenceWindow.width());
    const QStringList cut = CutTexts(TextFitsOf(form));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    for (const auto& [control, file] : Pictures) {
        const auto* label = qobject_cast<QLabel*>(Child(form, control));
        QCOMPARE(PictureFitProblem(*label, file), QString());
    }
}

void Form1WindowTest::picturesFillTheirBoxesUndistorted_data()
{
    AddDesktopFonts();
}

// The maker's banner and the picture along the left edge are drawn in their
// controls' proportions and fill them.
void Form1WindowTest::picturesFillTheirBoxesUndistorted()
{
    QFETCH(QString, family);
    QFETCH(qreal, points);
    ApplicationFont font(points, family);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    for (const auto& [control, file] : Pictures) {
        const auto* label = qobject_cast<QLabel*>(Child(form, control));
        QVERIFY2(label, control);
        const QString problem = PictureFitProblem(*label, file);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QString::fromLatin1(control) + QStringLiteral(": ") + problem));
    }
}

void Form1WindowTest::longPathsElidedInTheMiddleWithTheWholePathReadable_data()
{
    QTest::addColumn<qreal>("points");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("elided");

    const QString deep =
        QStringLiteral("/home/anna/Dokumente/Webseiten/Kunden/Handwerk/Baeckerei Mueller/www/");
    QTest::newRow("kurz") << ReferencePoints << QStringLiteral("/srv/www/") << false;
    QTest::newRow("tief, 9 pt") << ReferencePoints << deep << true;
    QTest::newRow("tief, 13 pt") << 13.0 << deep << true;
}

void Form1WindowTest::longPathsElidedInTheMiddleWithTheWholePathReadable()
{
    QFETCH(qreal, points);
    QFETCH(QString, root);
    QFETCH(bool, elided);
    root = QDir::toNativeSeparators(root);
    ApplicationFont font(points);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    desktop.ExpectFolder(root);
    form.Btn(Form1::ChooseWebRootBtn)->click();

    auto* label = form.findChild<PathLabel*>(QStringLiteral("LocalWebRootLBL"));
    QVERIFY(label);
    QCOMPARE(label->text(), root);
    QVERIFY(form.findChild<PathLabel*>(QStringLiteral("Users404PageLBL")));
    const DrawnText drawn = DrawnTextOf(*label);
    const QString& shown = drawn.text;
    if (!elided) {
        QCOMPARE(shown, root);
    } else {
        // The beginning and the last folders stay, the middle gives way.
        const QChar ellipsis(0x2026);
        QCOMPARE(shown.count(ellipsis), 1);
        const QString head = shown.section(ellipsis, 0, 0);
        const QString tail = shown.section(ellipsis, 1);
        QVERIFY2(root.startsWith(head) && head.size() >= 5, qPrintable(shown));
        QVERIFY2(root.endsWith(tail)
                     && tail.endsWith(
                         QDir::toNativeSeparators(QStringLiteral("Baeckerei Mueller/www/"))),
                 qPrintable(shown));
    }
    QVERIFY2(QRectF(label->contentsRect()).contains(drawn.rect),
             qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                            .arg(shown)
                            .arg(drawn.rect.x())
                            .arg(drawn.rect.y())
                            .arg(drawn.rect.width())
                            .arg(drawn.rect.height())));

    // Screen readers and the tooltip give the whole path.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), root);
    const QLabel* tip = ShowToolTip(*label);
    QVERIFY(tip);
    QCOMPARE(ToolTipPlainText(), root);
    // One line for a short path, several for a long one.
    QCOMPARE(tip->height() > 2 * tip->fontMetrics().lineSpacing(), elided);
    QToolTip::hideText();
}

// The tooltip of a long path wraps at a readable width, as a tooltip of
// prose does: at most 80 letters "x" wide, Qt's measure, instead of
// running across the screen in one line (the offscreen screen, 800 pixels
// wide, takes a path of 100 characters on one line).
void Form1WindowTest::longPathsToolTipWraps_data()
{
    QTest::addColumn<QString>("root");

    QString deep = QStringLiteral("/home/anna");
    while (deep.size() < 95)
        deep += QStringLiteral("/Unterordner%1").arg(deep.size());
    deep += QLatin1Char('/');
    QTest::newRow("100 Zeichen") << deep;
    QTest::newRow("100 Zeichen, Leerzeichen doppelt")
        << QString(deep).replace(QStringLiteral("Unter"), QStringLiteral("Mein  "));
}

void Form1WindowTest::longPathsToolTipWraps()
{
    QFETCH(QString, root);
    root = QDir::toNativeSeparators(root);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    desktop.ExpectFolder(root);
    form.Btn(Form1::ChooseWebRootBtn)->click();

    auto* label = form.findChild<PathLabel*>(QStringLiteral("LocalWebRootLBL"));
    const QLabel* tip = ShowToolTip(*label);
    QVERIFY(tip);
    QCOMPARE(ToolTipPlainText(), root);
    const QFontMetrics metrics = tip->fontMetrics();
    const int readable = 80 * metrics.horizontalAdvance(QLatin1Char('x'));
    QVERIFY2(tip->contentsRect().width() <= readable && tip->height() > 2 * metrics.lineSpacing(),
             qPrintable(QStringLiteral("Tooltip %1x%2 Pixel, lesbar höchstens %3 breit, Pfad auf "
                                       "einer Zeile %4")
                            .arg(tip->width())
                            .arg(tip->height())
                            .arg(readable)
                            .arg(metrics.horizontalAdvance(root))));
    QToolTip::hideText();
}

void Form1WindowTest::pathsShowLiterally_data()
{
    QTest::addColumn<QString>("root");

    QTest::newRow("fett") << QStringLiteral("/srv/<b>fett</b>/");
    QTest::newRow("kursiv") << QStringLiteral("/srv/<i>k/");
    QTest::newRow("Kaufmanns-Und") << QStringLiteral("/srv/M&M/");
}

// Names that look like markup or carry an ampersand show as they are
// spelled, on screen and to screen readers.
void Form1WindowTest::pathsShowLiterally()
{
    QFETCH(QString, root);
    root = QDir::toNativeSeparators(root);
    ScriptedDesktop desktop;
    Form1 form(desktop);
    desktop.ExpectFolder(root);
    form.Btn(Form1::ChooseWebRootBtn)->click();

    auto* label = form.findChild<PathLabel*>(QStringLiteral("LocalWebRootLBL"));
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    QCOMPARE(DrawnTextOf(*label).text, root);
    QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), root);
}

void Form1WindowTest::captionsFontsAndPictures()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);

    const QList<std::pair<int, QString>> captions{{4, "&Pfad"},   {5, "&Pfad"}, {25, "&Info"},
                                                  {10, "&Hilfe"}, {9, "&Ende"}, {8, "&Start"}};
    for (const auto& [index, caption] : captions) {
        QCOMPARE(form.Btn(index)->text(), caption);
        QCOMPARE(form.Btn(index)->font().bold(), index == Form1::StartBtn);
    }
    QCOMPARE(qobject_cast<QGroupBox*>(Child(form, "Frame1(0)"))->title(),
             QStringLiteral("Position des lokalen Web-Hauptverzeichnisses"));
    QCOMPARE(qobject_cast<QGroupBox*>(Child(form, "Frame1(1)"))->title(),
             QStringLiteral("Position der Datei, die bei einem 404-Fehler angezeigt werden soll"));
    QCOMPARE(qobject_cast<QGroupBox*>(Child(form, "Frame2"))->title(), QStringLiteral("Steuerung"));

    // The picture buttons show their picture with the caption beneath.
    for (int index : {25, 10, 9, 8}) {
        const auto* button = qobject_cast<QToolButton*>(form.Btn(index));
        QVERIFY(button);
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!button->icon().pixmap(32).isNull());
    }
    QCOMPARE(form.Btn(Form1::StartBtn)->icon().pixmap(32).toImage(),
             form.windowIcon().pixmap(32).toImage());

    const auto* logo = qobject_cast<QLabel*>(Child(form, "Image1"));
    QCOMPARE(logo->toolTip(),
             QStringLiteral("Klicken Sie hier, um noch mehr interessante "
                            "Zeltwerk-Programme kennenzulernen ..."));
    QCOMPARE(logo->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(logo->cursor().pixmap().size(), QSize(32, 32));
    QVERIFY(!logo->pixmap().isNull());
    QVERIFY(!qobject_cast<QLabel*>(Child(form, "Image3"))->pixmap().isNull());
}

// What a screen reader announces: the window as a frame with its title,
// each "&Pfad" button by what it chooses and, as its description, by its
// frame's caption, the path labels by their text, which no name may hide,
// the logo as a link by what it opens, with its tooltip, and the disabled
// "&Start" with what it waits for.
void Form1WindowTest::whatScreenReadersHear_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("window") << "Form1" << QAccessible::Window << "Seitenlotse"
                            << "";
    QTest::newRow("web root's Pfad")
        << "Btn(4)" << QAccessible::Button << "Pfad des Web-Hauptverzeichnisses wählen"
        << "Position des lokalen Web-Hauptverzeichnisses";
    QTest::newRow("page's Pfad")
        << "Btn(5)" << QAccessible::Button << "Pfad der 404-Seite wählen"
        << "Position der Datei, die bei einem 404-Fehler angezeigt werden soll";
    QTest::newRow("web root label") << "LocalWebRootLBL" << QAccessible::StaticText << "(kein)"
                                    << "Position des lokalen Web-Hauptverzeichnisses";
    QTest::newRow("page label")
        << "Users404PageLBL" << QAccessible::StaticText << "(kein)"
        << "Position der Datei, die bei einem 404-Fehler angezeigt werden soll";
    QTest::newRow("maker's logo")
        << "Image1" << QAccessible::Link << "Startseite von Zeltwerk öffnen"
        << "Klicken Sie hier, um noch mehr interessante Zeltwerk-Programme kennenzulernen ...";
    QTest::newRow("Start, disabled")
        << "Btn(8)" << QAccessible::Button << "Start"
        << "Erst wählbar, wenn beide Pfade gewählt sind: das lokale Web-Hauptverzeichnis und die "
           "Datei für den 404-Fehler.";
}

void Form1WindowTest::whatScreenReadersHear()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QObject* object = control == form.objectName() ? &form : Child(form, qPrintable(control));
    QVERIFY(object);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(object);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    QCOMPARE(accessible->text(QAccessible::Description), description);
}

// The tree a screen reader walks: the picture along the left edge is not in
// it, not even under the mouse; the logo in it can be pressed and opens the
// home page; "&Start" says why it waits only while it waits.
void Form1WindowTest::accessibleTreeLeavesOutTheDecorationAndOffersThePress()
{
    QTemporaryDir sites;
    const QString root = sites.filePath(QStringLiteral("meineseite"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/fehler")));
    QVERIFY(PutFile(root + QStringLiteral("/fehler/404.htm"), "Fehlerseite"));
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QList<QAccessibleInterface*> tree = AccessibleTree(form);
    const auto inTree = [&tree](const QObject* object) {
        return std::any_of(tree.begin(), tree.end(), [object](QAccessibleInterface* node) {
            return node->object() == object;
        });
    };
    QVERIFY(!inTree(Child(form, "Image3")));
    QVERIFY(inTree(Child(form, "Image1")));
    QVERIFY(inTree(form.Btn(Form1::StartBtn)));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    const QPoint onDecoration = Child(form, "Image3")->mapToGlobal(QPoint(10, 10));
    QVERIFY(!window->childAt(onDecoration.x(), onDecoration.y()));

    QAccessibleActionInterface* logo =
        QAccessible::queryAccessibleInterface(Child(form, "Image1"))->actionInterface();
    QVERIFY(logo);
    QCOMPARE(logo->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    logo->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(desktop.CallsOf(QStringLiteral("ShellExecuteDocument")).value(0).args,
             (QStringList{"www.zeltwerk.example", "Form1"}));

    QAccessibleInterface* start = QAccessible::queryAccessibleInterface(form.Btn(Form1::StartBtn));
    QVERIFY(!start->text(QAccessible::Description).isEmpty());
    ChooseRootAndPage(form, desktop, root, QStringLiteral("fehler/404.htm"));
    QVERIFY(form.Btn(Form1::StartBtn)->isEnabled());
    QCOMPARE(start->text(QAccessible::Description), QString());
}

void Form1WindowTest::tabRunsThroughTheSixButtonsInOrder()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.Btn(Form1::StartBtn)->setEnabled(true);  // a disabled button is skipped
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QStringList visited{NameOf(QApplication::focusWidget())};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(NameOf(QApplication::focusWidget()));
    }
    QCOMPARE(visited,
             (QStringList{"Btn(4)", "Btn(5)", "Btn(25)", "Btn(10)", "Btn(9)", "Btn(8)", "Btn(4)"}));
}

void Form1WindowTest::accessKeysTriggerTheirButtons()
{
    ScriptedDesktop desktop;
    desktop.appPath = QStringLiteral("/nicht/vorhanden");
    Form1 form(desktop);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // The two "&Pfad" buttons share P: it moves between them and opens nothing.
    QStringList focused;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
        focused.append(NameOf(QApplication::focusWidget()));
    }
    std::sort(focused.begin(), focused.end());
    QCOMPARE(focused, (QStringList{"Btn(4)", "Btn(5)"}));

    // Alt+H presses "&Hilfe" (after the press is shown), which finds no help
    // here. A press that Alt+P had started would have come before it.
    desktop.ExpectMsgBox(MsgBoxResult::Ok);
    QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(desktop.AllAnswersUsed());
    QCOMPARE(desktop.CallsOf(QStringLiteral("MsgBox")).size(), 1);
    QVERIFY(desktop.CallsOf(QStringLiteral("BrowseForFolder")).isEmpty());

    // Alt+E presses "&Ende".
    QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
    QTRY_VERIFY(desktop.ended);
}

void Form1WindowTest::buttonGroupHoldsExactlyTheSixIndices()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    const auto* group = form.findChild<QButtonGroup*>();
    QVERIFY(group);
    QList<int> ids;
    for (QAbstractButton* button : group->buttons())
        ids.append(group->id(button));
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{4, 5, 8, 9, 10, 25}));
}

void Form1WindowTest::logoOpensTheMakerHomePageAndLeftPictureDoesNothing()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const auto callsBefore = desktop.calls.size();

    QTest::mouseClick(Child(form, "Image3"), Qt::LeftButton);
    QCOMPARE(desktop.calls.size(), callsBefore);

    QTest::mouseClick(Child(form, "Image1"), Qt::LeftButton);
    const auto opened = desktop.CallsOf(QStringLiteral("ShellExecuteDocument"));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].args, (QStringList{"www.zeltwerk.example", "Form1"}));
}

void Form1WindowTest::centredWhenFirstShownOnly()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    desktop.forms[&form] = {0, 0, 9225, 3840};  // outer size in twips, frame included
    form.show();
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormLeft")).value(0).args,
             QStringList{QStringLiteral("9787")});  // (28800 - 9225) / 2, remainder dropped
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormTop")).value(0).args,
             QStringList{QStringLiteral("6180")});  // (16200 - 3840) / 2
    form.hide();
    form.show();
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormLeft")).size(), 1);
}

// Under X11 the window manager frames the window only after it was shown;
// the window then sits centred by its outer size, caption included.
void Form1WindowTest::centredAgainByTheFrameItGets()
{
    ScriptedDesktop desktop;
    Form1 form(desktop);
    desktop.forms[&form] = {0, 0, 9105, 3330};  // no frame yet
    form.show();
    desktop.Frame(&form, 9135, 3645);             // 1 pixel border, 20 pixels caption
    QCOMPARE(desktop.forms[&form].left, 9832.f);  // (28800 - 9135) / 2
    QCOMPARE(desktop.forms[&form].top, 6277.f);   // (16200 - 3645) / 2
}

QTEST_MAIN(Form1WindowTest)
#include "tst_form1window.moc"
