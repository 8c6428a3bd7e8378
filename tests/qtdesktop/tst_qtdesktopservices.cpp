/*
 * Drives QtDesktopServices through real Qt widgets. Most tests arm WhenModal with a handler that
 * copies what the modal box or dialog shows into locals and then closes it by key, accept or
 * reject, so that the blocking call returns and the test can compare what was seen. Helpers reach
 * Qt's own dialog parts by their object names. On Linux, LauncherFolder points PATH at a temporary
 * folder holding a scripted xdg-open, or none, so that opening a document succeeds or fails on
 * cue. Further tests cover twip conversion on the offscreen screen, program facts, the progress
 * dialog's delay and cancel, and EndProgram.
 */
#include "platform/qt/QtDesktopServices.h"
#include "program/ProgramInfo.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/WhenModal.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

// Sorted so that the comparison does not depend on the order in which the box lays out its
// buttons; the rows therefore give their lists sorted too.
QStringList ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts.append(button->text());
    texts.sort();
    return texts;
}

// The filter entries as the user sees them, the chosen one marked by "*".
QStringList FilterChoice(const QFileDialog& dialog)
{
    // Looks up Qt's own combo box by its object name; if it is missing, the loop guard yields an
    // empty list.
    const auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList texts;
    for (int i = 0; combo && i < combo->count(); ++i)
        texts.append(combo->itemText(i) + (i == combo->currentIndex() ? "*" : ""));
    return texts;
}

// Gives a placeholder instead of crashing when the field is not found, so that a failed comparison
// shows what went wrong.
QString TypedFileName(const QFileDialog& dialog)
{
    const auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return edit ? edit->text() : QStringLiteral("<kein Eingabefeld>");
}

// Chooses as a user does who types the full path and presses Enter.
// selectFile() would not do: it leaves the name field alone while that has
// the focus, and whether it has it yet depends on the window's activation.
void TypeAndAccept(QFileDialog& dialog, const QString& path)
{
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(path);
    // QFileDialog declares accept protected, so it is called through QDialog's public virtual. The
    // call still reaches the file dialog's own accept, which reads the typed path.
    static_cast<QDialog&>(dialog).accept();
}

// The row of the file with this name in the view's folder; -1 while the
// folder is not read yet.
int RowOfFile(const QTreeView& view, const QString& name)
{
    const QAbstractItemModel* model = view.model();
    // A null model, or a folder with no rows yet, gives −1; only column 0's display text is
    // compared.
    for (int row = 0; model && row < model->rowCount(view.rootIndex()); ++row) {
        if (model->index(row, 0, view.rootIndex()).data().toString() == name)
            return row;
    }
    return -1;
}

#ifdef Q_OS_LINUX

// A PATH of one folder, for one test: xdg-open is what that folder holds or
// missing. The old PATH comes back afterwards.
class LauncherFolder {
public:
    // Members are built in declaration order, so the folder exists and the old PATH is saved
    // before the body points PATH at the folder.
    LauncherFolder() : oldPath_(qgetenv("PATH")) { qputenv("PATH", folder_.path().toLocal8Bit()); }
    // The destructor's body restores PATH before the member destructors remove the folder.
    ~LauncherFolder() { qputenv("PATH", oldPath_); }
    LauncherFolder(const LauncherFolder&) = delete;
    LauncherFolder& operator=(const LauncherFolder&) = delete;

    // An xdg-open that notes its process id and its argument, one a line,
    // and ends with the exit code.
    bool PutLauncher(int exitCode) const
    {
        // "$$" is the shell's process id and "$1" its first argument. printf writes each on its
        // own line to Called(), replacing any earlier content, and exit returns the requested
        // code.
        const QString script =
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$$\" \"$1\" > '%1'\nexit %2\n")
                .arg(Called(), QString::number(exitCode));
        QFile file(folder_.filePath(QStringLiteral("xdg-open")));
        // Succeeds only if the open, a complete write and the owner read and execute permissions
        // all succeed; without execute permission the file could not be started as a program.
        return file.open(QIODevice::WriteOnly)
            && file.write(script.toUtf8()) == script.toUtf8().size()
            && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // The file that the script writes; it is missing until the launcher has run.
    QString Called() const { return folder_.filePath(QStringLiteral("aufgerufen")); }

private:
    QTemporaryDir folder_;
    QByteArray oldPath_;
};

#endif

}  // namespace

class QtDesktopServicesTest : public QObject {
    Q_OBJECT

private slots:
    void messageBox_data();
    void messageBox();
    void messageBoxShowsMarkupLiterally_data();
    void messageBoxShowsMarkupLiterally();
    void messageBoxOverTheWindowThatAsks();
#ifdef Q_OS_LINUX
    void documentThatDoesNotOpenIsTold_data();
    void documentThatDoesNotOpenIsTold();
    void documentThatOpensShowsNothing();
#endif
    void reportBox_data();
    void reportBox();
    void reportBoxShortensALongPath_data();
    void reportBoxShortensALongPath();
    void reportBoxStaysOnTheScreen_data();
    void reportBoxStaysOnTheScreen();
    void folderBrowser();
    void fileOpenDialogShowsItsSettings();
    void fileOpenDialogStaysInsideTheSite();
    void fileOpenDialogCancel();
    void fileDialogsWriteSizesAndDatesInGerman();
    void screenAndWindowsInTwips();
    void programFacts();
    void progressDialogAppearsAfterHalfASecond_data();
    void progressDialogAppearsAfterHalfASecond();
    void progressDialogCancels();
    void endProgramClosesEveryWindow();

private:
    QtDesktopServices desktop_;
};

void QtDesktopServicesTest::messageBox_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("result");

    const QStringList yesNo{"&Ja", "&Nein"};
    // Style 64 gives one OK button; Enter presses it, and MsgBox returns 1.
    QTest::newRow("64: information, Enter gives OK")
        << 64 << QMessageBox::Information << QStringList{"OK"} << "OK"
        << QKeyCombination(Qt::Key_Return) << 1;
    // Escape on a box with OK alone also returns 1.
    QTest::newRow("16: error with OK") << 16 << QMessageBox::Critical << QStringList{"OK"} << "OK"
                                       << QKeyCombination(Qt::Key_Escape) << 1;
    // Style 20 gives a Critical box with Ja and Nein, Ja being the default. Enter returns 6, while
    // Escape and Alt+N (the access key of Nein) return 7.
    QTest::newRow("20: Enter answers Yes")
        << 20 << QMessageBox::Critical << yesNo << "&Ja" << QKeyCombination(Qt::Key_Return) << 6;
    QTest::newRow("20: Escape answers No")
        << 20 << QMessageBox::Critical << yesNo << "&Ja" << QKeyCombination(Qt::Key_Escape) << 7;
    QTest::newRow("20: Alt+N answers No") << 20 << QMessageBox::Critical << yesNo << "&Ja"
                                          << QKeyCombination(Qt::AltModifier, Qt::Key_N) << 7;
}

void QtDesktopServicesTest::messageBox()
{
    QFETCH(int, style);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QStringList, buttons);
    QFETCH(QString, defaultButton);
    QFETCH(QKeyCombination, key);
    QFETCH(int, result);

    QString title;
    QString text;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QStringList shownButtons;
    QString shownDefault;
    // Everything is copied out inside the handler, because the box is gone once MsgBox returns.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        shownIcon = box->icon();
        shownButtons = ButtonTexts(*box);
        shownDefault = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
    });

    // The CR breaks in the text must arrive as LF, and the title must be the program's own.
    const int pressed =
        desktop_.MsgBox(nullptr, QStringLiteral("Erste Zeile.\r\rZweite Zeile."), style);

    QCOMPARE(title, QStringLiteral("Seitenlotse"));
    QCOMPARE(text, QStringLiteral("Erste Zeile.\n\nZweite Zeile."));
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownButtons, buttons);
    QCOMPARE(shownDefault, defaultButton);
    QCOMPARE(pressed, result);
}

void QtDesktopServicesTest::messageBoxShowsMarkupLiterally_data()
{
    QTest::addColumn<QString>("text");

    // Each row holds markup that a rich-text label would render or hide.
    QTest::newRow("bold tags in a folder name")
        << QStringLiteral("Die Datei /srv/<b>fett</b>/.htaccess konnte nicht gelesen werden.");
    QTest::newRow("an unclosed italic tag") << QStringLiteral("/srv/<i>k/.htaccess");
    QTest::newRow("an entity") << QStringLiteral("/srv/a&amp;b/.htaccess");
}

// The box's text label shows exactly the characters it was given.
void QtDesktopServicesTest::messageBoxShowsMarkupLiterally()
{
    QFETCH(QString, text);

    QString shown;
    bool plain = false;
    WhenModal([&](QWidget* modal) {
        const auto* label = modal->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shown = label->text();
        // Explicit plain text passes, and so does automatic detection that would still treat this
        // text as plain.
        plain = label->textFormat() == Qt::PlainText
            || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text()));
        QTest::keyClick(modal, Qt::Key_Return);
    });
    desktop_.MsgBox(nullptr, text, 16);
    // The label must show the input character for character, so "&amp;" keeps all five of its
    // characters.
    QCOMPARE(shown, text);
    QVERIFY(plain);
}

// Asked by a control of one window while another window is active, the box
// stands over the window that asks.
void QtDesktopServicesTest::messageBoxOverTheWindowThatAsks()
{
    QWidget asking;
    // The button belongs to asking, which deletes it. The box is asked for through the button
    // while the other window is the active one.
    auto* button = new QPushButton(QStringLiteral("&Start"), &asking);
    QWidget active;
    asking.show();
    active.show();
    // Activation is awaited, so the other window really is active when MsgBox runs.
    QApplication::setActiveWindow(&active);
    QVERIFY(QTest::qWaitForWindowActive(&active));

    QWidget* parent = nullptr;
    WhenModal([&](QWidget* modal) {
        parent = modal->parentWidget();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    desktop_.MsgBox(button, QStringLiteral("Fertig: Alle Eintragungen abgeschlossen."), 64);
    // The parent is the button's window, neither the active window nor the button itself.
    QCOMPARE(parent, &asking);
}

#ifdef Q_OS_LINUX

// Nothing can open the document: xdg-open is missing, or it finds no
// program for the document's kind. The message stands over the window that
// asked, once the failure is known.
void QtDesktopServicesTest::documentThatDoesNotOpenIsTold_data()
{
    QTest::addColumn<int>("exitCode");  // -1: no xdg-open on the PATH
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");

    const QString missing = QStringLiteral(
        "Es fehlt das Programm „xdg-open“, das Adressen und Dateien an Web-Browser und "
        "E-Mail-Programm weitergibt. Bitte installieren Sie das Paket „xdg-utils“.");
    const QString noBrowser = QStringLiteral(
        "Auf diesem Rechner ist kein Web-Browser als Standard eingerichtet. Bitte installieren Sie "
        "einen oder wählen Sie einen als Standard.");
    const QString noMailProgram = QStringLiteral(
        "Auf diesem Rechner ist kein E-Mail-Programm als Standard eingerichtet. Bitte installieren "
        "Sie eines oder wählen Sie eines als Standard.");
    const QString home = QStringLiteral("www.zeltwerk.example");
    const QString mail =
        QStringLiteral("mailto:support@zeltwerk.example?subject=Seitenlotse (V1.0.102)");
    const QString notOpened = QStringLiteral("„%1“ konnte nicht geöffnet werden. %2");

    // With −1 no launcher is written, so nothing named xdg-open can be found on PATH.
    QTest::newRow("no xdg-open on the PATH") << -1 << home << notOpened.arg(home, missing);
    // Exit code 3 with a web address gives the browser advice plus the exit code.
    QTest::newRow("xdg-open finds no browser (3)")
        << 3 << home << notOpened.arg(home, noBrowser + " („xdg-open“ endete mit dem Fehler 3.)");
    // Exit code 4 with a mail link gives the mail-program advice instead.
    QTest::newRow("xdg-open finds no mail program (4)")
        << 4 << mail
        << notOpened.arg(mail, noMailProgram + " („xdg-open“ endete mit dem Fehler 4.)");
    // Any other code gives only the exit code.
    QTest::newRow("xdg-open fails otherwise (1)")
        << 1 << home << notOpened.arg(home, QStringLiteral("„xdg-open“ endete mit dem Fehler 1."));
}

void QtDesktopServicesTest::documentThatDoesNotOpenIsTold()
{
    QFETCH(int, exitCode);
    QFETCH(QString, document);
    QFETCH(QString, message);

    LauncherFolder launchers;
    if (exitCode >= 0)
        QVERIFY(launchers.PutLauncher(exitCode));
    QWidget asking;
    // Owned by asking; this is the control that asks.
    auto* button = new QPushButton(QStringLiteral("&Hilfe"), &asking);
    asking.show();

    QString shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        shown = box->text();
        icon = box->icon();
        parent = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    // The box may appear only after ShellExecuteDocument has returned, so the test waits, running
    // events, up to ten seconds for the handler to have filled shown.
    desktop_.ShellExecuteDocument(button, document);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 10000);
    QCOMPARE(shown, message);
    QCOMPARE(icon, QMessageBox::Critical);
    // The box's parent is the asking window, not the button.
    QCOMPARE(parent, &asking);
}

// xdg-open takes the address and ends well: nothing is shown, then or later.
void QtDesktopServicesTest::documentThatOpensShowsNothing()
{
    LauncherFolder launchers;
    QVERIFY(launchers.PutLauncher(0));
    QWidget asking;
    asking.show();

    // Any box that comes is noted and closed, so that the test goes on.
    bool boxShown = false;
    // A timer is used instead of WhenModal because no box is expected here; if one does come, the
    // timer notes and rejects it within about 10 ms, so the test is not blocked.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&boxShown] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            boxShown = true;
            box->reject();
        }
    });
    watch.start(10);
    desktop_.ShellExecuteDocument(&asking, QStringLiteral("www.zeltwerk.example/register"));

    QTRY_VERIFY(QFileInfo(launchers.Called()).size() > 0);
    QFile called(launchers.Called());
    QVERIFY(called.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(called.readAll()).split(u'\n');
    QCOMPARE(lines.value(1), QStringLiteral("https://www.zeltwerk.example/register"));
    // Reaped, its end has reached the event loop with the next round.
    QTRY_VERIFY(!QFileInfo::exists(QStringLiteral("/proc/") + lines.value(0)));
    // A few more event rounds give a late box the chance to appear before boxShown is checked.
    QTest::qWait(50);
    QVERIFY(!boxShown);
}

#endif
// The report box: its lines under the headline, its details behind Qt's
// button, OK as the default and Escape's, the extra button by its own key.
void QtDesktopServicesTest::reportBox_data()
{
    // The rows give the icon, the extra button's text (empty for none), the details, the key to
    // press and whether ShowReport should report the extra button as pressed.
    QTest::addColumn<ReportBox::Icon>("icon");
    QTest::addColumn<QString>("extraButton");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("extraPressed");

    const QString undo = QStringLiteral("&Rückgängig machen");
    const QString details = QStringLiteral("Zeile 2: ErrorDocument 404 /alt.htm");
    QTest::newRow("Enter gives OK") << ReportBox::Icon::Information << undo << details
                                    << QKeyCombination(Qt::Key_Return) << false;
    QTest::newRow("Escape gives OK") << ReportBox::Icon::Information << undo << details
                                     << QKeyCombination(Qt::Key_Escape) << false;
    // Alt+R is the access key of "&Rückgängig machen"; pressing it makes ShowReport return true.
    QTest::newRow("Alt+R presses the extra button")
        << ReportBox::Icon::Information << undo << QString()
        << QKeyCombination(Qt::AltModifier, Qt::Key_R) << true;
    // A warning icon, with neither an extra button nor details.
    QTest::newRow("warning, OK alone") << ReportBox::Icon::Warning << QString() << QString()
                                       << QKeyCombination(Qt::Key_Escape) << false;
}

void QtDesktopServicesTest::reportBox()
{
    QFETCH(ReportBox::Icon, icon);
    QFETCH(QString, extraButton);
    QFETCH(QString, details);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, extraPressed);
#ifdef Q_OS_WIN
    if (extraPressed)
        QSKIP("Under Wine an access key reaches a message box's button late or not at all.");
#endif

    ReportBox report;
    report.icon = icon;
    report.headline = QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.");
    report.pathLabel = QStringLiteral("Datei:");
    // The markup in the path checks that the box takes its text as plain text, as the QVERIFY on
    // the text format requires.
    report.path = QStringLiteral("/srv/www/<b>site</b>/.htaccess");
    report.lines = QStringList{QStringLiteral("Erste Zeile"), QStringLiteral("Zweite Zeile")};
    report.details = details;
    report.extraButton = extraButton;

    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QString shownDetails;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    QString toolTip;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        QVERIFY(box->textFormat() == Qt::PlainText);
        shownIcon = box->icon();
        title = box->windowTitle();
        text = box->text();
        shownDetails = box->detailedText();
        for (const QAbstractButton* button : box->buttons()) {
            // Keeps every button outside the action role, plus the extra button; this leaves out
            // other action-role buttons, such as the one Qt adds for details.
            if (box->buttonRole(const_cast<QAbstractButton*>(button)) != QMessageBox::ActionRole
                || button->text() == extraButton)
                buttons.append(button->text());
        }
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        toolTip = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->toolTip();
        QTest::keyClick(box, key.key(), key.keyboardModifiers());
        // A button's access key shows the press before it clicks.
        QTRY_VERIFY(!box->isVisible());
    });
    // ShowReport returns whether the extra button was pressed.
    const bool pressed = desktop_.ShowReport(nullptr, report);

    QCOMPARE(shownIcon,
             icon == ReportBox::Icon::Warning ? QMessageBox::Warning : QMessageBox::Information);
    QCOMPARE(title, QStringLiteral("Seitenlotse"));
    // The text is the headline, an empty line, the path label and the path joined by a blank, and
    // then the lines. The short path needs no tooltip.
    QCOMPARE(text,
             QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.\n\n"
                            "Datei: /srv/www/<b>site</b>/.htaccess\n"
                            "Erste Zeile\nZweite Zeile"));
    QCOMPARE(toolTip, QString());
    QCOMPARE(shownDetails, details);
    // OK comes first in both cases, and it is both the default and the escape button for either
    // icon.
    const QStringList expectedButtons =
        extraButton.isEmpty() ? QStringList{"OK"} : QStringList{"OK", extraButton};
    QCOMPARE(buttons, expectedButtons);
    QCOMPARE(defaultButton, QStringLiteral("OK"));
    QCOMPARE(escapeButton, QStringLiteral("OK"));
    QCOMPARE(pressed, extraPressed);
}

// A long path is shortened in its middle, so that the box stays small;
// its tooltip and the name a screen reader reads give it in full.
void QtDesktopServicesTest::reportBoxShortensALongPath_data()
{
    QTest::addColumn<qreal>("pointSize");

    QTest::newRow("9 pt") << 9.0;
    QTest::newRow("13 pt") << 13.0;
}

void QtDesktopServicesTest::reportBoxShortensALongPath()
{
    QFETCH(qreal, pointSize);

    // The application font is changed for this row and put back after the box has closed, so later
    // tests keep the old one.
    const QFont font = QApplication::font();
    QFont larger = font;
    larger.setPointSizeF(pointSize);
    QApplication::setFont(larger);
    ReportBox report;
    report.headline = QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.");
    report.pathLabel = QStringLiteral("Datei:");
    // Twelve long folder names make the path far wider than the box at either font size.
    for (int folder = 0; folder < 12; ++folder)
        report.path += QStringLiteral("/Ordner-mit-langem-Namen-%1").arg(folder);
    report.path += QStringLiteral("/.htaccess");
    report.lines = QStringList{QStringLiteral("Alte 404-Zeilen entfernt: keine")};

    QStringList lines;
    QString toolTip;
    QString accessibleName;
    int labelWidth = 0;
    int pathLineWidth = 0;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        lines = box->text().split(u'\n');
        toolTip = label->toolTip();
        accessibleName = label->accessibleName();
        labelWidth = label->contentsRect().width();
        // The path line's width is measured in the label's own font, which follows the application
        // font set above.
        pathLineWidth = label->fontMetrics().horizontalAdvance(lines.value(2));
        QTest::keyClick(box, Qt::Key_Escape);
    });
    desktop_.ShowReport(nullptr, report);
    QApplication::setFont(font);

    const QString fullText = QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.\n\nDatei: ")
        + report.path + QStringLiteral("\nAlte 404-Zeilen entfernt: keine");
    // Four lines: the headline, the empty line, the path line and the single report line. The path
    // line keeps its start and its last folder with the file name, and has an ellipsis between
    // them.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[2].startsWith(QStringLiteral("Datei: /Ordner-mit"))
                 && lines[2].contains(QChar(0x2026))
                 && lines[2].endsWith(QStringLiteral("-11/.htaccess")),
             qPrintable(lines[2]));
    // One line in the box as it is laid out.
    QVERIFY2(pathLineWidth <= labelWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(pathLineWidth).arg(labelWidth)));
    // The tooltip and the accessible name hold the whole text with the full path, not the
    // shortened one.
    QCOMPARE(toolTip, fullText);
    QCOMPARE(accessibleName, fullText);
}

// However many findings a report holds, the box and its buttons stay on the
// screen: a text taller than half of it scrolls, the rest is a plain box.
void QtDesktopServicesTest::reportBoxStaysOnTheScreen_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("a few lines") << 5 << false;
    QTest::newRow("two hundred lines") << 200 << true;
}

void QtDesktopServicesTest::reportBoxStaysOnTheScreen()
{
    QFETCH(int, lineCount);
    QFETCH(bool, scrolls);

    ReportBox report;
    report.headline = QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.");
    // Each line is long: 200 of them are far taller than half the screen, while 5 are not.
    for (int line = 1; line <= lineCount; ++line)
        report.lines.append(QStringLiteral("Befund %1: Der relative Verweis „stil.css“ gilt nur im "
                                           "Ordner der Seite, nicht in jeder Tiefe.")
                                .arg(line));
    report.extraButton = QStringLiteral("&Rückgängig machen");

    int boxHeight = 0;
    int screenHeight = 0;
    bool scrolled = false;
    QString shownText;
    int scrollRange = 0;
    QString focused;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        boxHeight = box->frameGeometry().height();
        screenHeight = box->screen()->availableGeometry().height();
        // Takes the focused widget's object name, or for a button its text. The box must put the
        // focus on OK, so that Return does not press the extra button.
        focused = box->focusWidget() ? box->focusWidget()->objectName() : QString();
        if (const auto* focusButton = qobject_cast<QAbstractButton*>(box->focusWidget()))
            focused = focusButton->text();
        // When the text scrolls, it sits in a label named report_text inside a scroll area named
        // report_scroll; otherwise it is in Qt's own label.
        const auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("report_scroll"));
        scrolled = scroll && scroll->isVisible();
        const auto* text = box->findChild<QLabel*>(scrolled ? QStringLiteral("report_text")
                                                            : QStringLiteral("qt_msgbox_label"));
        QVERIFY(text && text->isVisible());
        shownText = text->text();
        // A maximum above 0 shows that there really is something to scroll.
        if (scrolled)
            scrollRange = scroll->verticalScrollBar()->maximum();
        QTest::keyClick(box, Qt::Key_Return);
    });
    const bool extraPressed = desktop_.ShowReport(nullptr, report);

    QVERIFY2(boxHeight <= screenHeight,
             qPrintable(QStringLiteral("%1 > %2").arg(boxHeight).arg(screenHeight)));
    QCOMPARE(scrolled, scrolls);
    QCOMPARE(scrollRange > 0, scrolls);
    // The report has no path, so the text has no file line: just the headline, an empty line and
    // then the findings.
    QCOMPARE(shownText, report.headline + QStringLiteral("\n\n") + report.lines.join(u'\n'));
    QCOMPARE(focused, QStringLiteral("OK"));
    // Return pressed OK, so ShowReport returns false.
    QVERIFY(!extraPressed);
}

void QtDesktopServicesTest::folderBrowser()
{
    QTemporaryDir sites;
    QVERIFY(QDir(sites.path()).mkdir(QStringLiteral("meineseite")));
    // The owner is never shown; it serves only as the parent.
    QWidget owner;
    owner.setObjectName(QStringLiteral("Form1"));
    const QString prompt =
        QStringLiteral("Wo liegt das Hauptverzeichnis Ihrer lokalen Web-Dateien?");

    QWidget* parent = nullptr;
    QString title;
    bool foldersOnly = false;
    WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        parent = dialog->parentWidget();
        title = dialog->windowTitle();
        // Folders only means directory mode together with the option that shows only folders.
        foldersOnly = dialog->fileMode() == QFileDialog::Directory
            && dialog->testOption(QFileDialog::ShowDirsOnly);
        TypeAndAccept(*dialog, sites.filePath(QStringLiteral("meineseite")));
    });
    const std::optional<QString> chosen = desktop_.BrowseForFolder(&owner, prompt);
    QCOMPARE(parent, &owner);
    QCOMPARE(title, prompt);
    QVERIFY(foldersOnly);
    // The chosen folder comes back with native separators.
    QCOMPARE(chosen, std::optional(QDir::toNativeSeparators(sites.filePath("meineseite"))));

    // Rejecting the browser gives no value.
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(desktop_.BrowseForFolder(&owner, prompt), std::nullopt);
}

// Set up as the error-page chooser does: first in the web root with no
// name, then again with the chosen page's full path and no new folder.
void QtDesktopServicesTest::fileOpenDialogShowsItsSettings()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("fehler")));
    QVERIFY(PutFile(root.filePath(QStringLiteral("fehler/404.htm")), {}));
    QVERIFY(PutFile(root.filePath(QStringLiteral("404.htm")), {}));
    QWidget owner;
    const auto dialog = desktop_.CreateCommonDialog(&owner);
    // The initial folder is given with a trailing separator, and the file name is left empty.
    dialog->SetInitDir(QDir::toNativeSeparators(root.path()) + QDir::separator());
    dialog->SetFileName(QString());
    dialog->SetCancelError(true);
    dialog->SetDialogTitle(QStringLiteral("Bitte wählen Sie das zu öffnende Dokument ..."));
    dialog->SetFlags(530436);
    dialog->SetFilter(QStringLiteral("ht*-Dateien (*.ht*)|*.ht*|Alle Dateien (*.*)|*.*|"));
    // Index 1 chooses the first filter: FilterChoice below marks "ht*-Dateien (*.ht*)" with "*".
    dialog->SetFilterIndex(1);

    QStringList seen;
    WhenModal([&](QWidget* modal) {
        auto* shown = qobject_cast<QFileDialog*>(modal);
        QVERIFY(shown);
        // Folders are compared by canonical path, because the temporary folder's path may pass
        // through a symbolic link.
        seen << shown->windowTitle() << FilterChoice(*shown).join(u'|')
             << shown->nameFilters().join(u'|') << QDir(shown->directory()).canonicalPath()
             << TypedFileName(*shown);
        QVERIFY(shown->parentWidget() == &owner);
        QCOMPARE(shown->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(shown->fileMode(), QFileDialog::ExistingFile);
        TypeAndAccept(*shown, root.filePath(QStringLiteral("fehler/404.htm")));
    });
    dialog->ShowOpen();
    // Expected are the title, the chosen first filter, both name filters in Qt's form, the root as
    // the folder, and an empty name field.
    QCOMPARE(seen,
             (QStringList{"Bitte wählen Sie das zu öffnende Dokument ...",
                          "ht*-Dateien (*.ht*)*|Alle Dateien (*.*)",
                          "ht*-Dateien (*.ht*) (*.ht*)|Alle Dateien (*.*) (*)",
                          QDir(root.path()).canonicalPath(), ""}));
    // The chosen file comes back with native separators.
    QCOMPARE(dialog->FileName(), QDir::toNativeSeparators(root.filePath("fehler/404.htm")));

    // Again with the page's full path: it opens in the page's folder with
    // the page's name filled in, and accepting takes the page.
    dialog->SetFileName(QDir::toNativeSeparators(root.filePath("fehler/404.htm")));
    seen.clear();
    WhenModal([&](QWidget* modal) {
        auto* shown = qobject_cast<QFileDialog*>(modal);
        QVERIFY(shown);
        seen << QDir(shown->directory()).canonicalPath() << TypedFileName(*shown);
        static_cast<QDialog*>(shown)->accept();
    });
    dialog->ShowOpen();
    // The folder of the set file name wins over the initial folder, and the name field shows only
    // the file's name, which a plain accept then takes.
    QCOMPARE(seen, (QStringList{QDir(root.filePath("fehler")).canonicalPath(), "404.htm"}));
    QCOMPARE(QFileInfo(dialog->FileName()).canonicalFilePath(),
             QFileInfo(root.filePath("fehler/404.htm")).canonicalFilePath());
}

// A page whose path inside the site is also a path of the machine, such as
// /etc/hosts, opens in the site's folder, not the machine's.
void QtDesktopServicesTest::fileOpenDialogStaysInsideTheSite()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("etc")));
    QVERIFY(PutFile(root.filePath(QStringLiteral("etc/hosts")), {}));
    QWidget owner;
    const auto dialog = desktop_.CreateCommonDialog(&owner);
    // Only a full native path is set, with no initial folder, and the dialog must open in that
    // path's folder inside root.
    dialog->SetFileName(QDir::toNativeSeparators(root.filePath("etc/hosts")));
    dialog->SetCancelError(true);

    QString folder;
    WhenModal([&](QWidget* modal) {
        auto* shown = qobject_cast<QFileDialog*>(modal);
        QVERIFY(shown);
        folder = QDir(shown->directory()).canonicalPath();
        static_cast<QDialog*>(shown)->accept();
    });
    dialog->ShowOpen();
    QCOMPARE(folder, QDir(root.filePath("etc")).canonicalPath());
    QCOMPARE(QFileInfo(dialog->FileName()).canonicalFilePath(),
             QFileInfo(root.filePath("etc/hosts")).canonicalFilePath());
}

void QtDesktopServicesTest::fileOpenDialogCancel()
{
    QWidget owner;
    const auto dialog = desktop_.CreateCommonDialog(&owner);
    dialog->SetFileName(QStringLiteral("/fehler/404.htm"));
    dialog->SetCancelError(true);
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    // With SetCancelError(true), a rejected dialog throws DialogCancelled out of ShowOpen, and the
    // file name stays as it was set.
    QVERIFY_THROWS_EXCEPTION(DialogCancelled, dialog->ShowOpen());
    QCOMPARE(dialog->FileName(), QStringLiteral("/fehler/404.htm"));

    // With false, rejecting simply returns, again without touching the file name.
    dialog->SetCancelError(false);
    WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    dialog->ShowOpen();
    QCOMPARE(dialog->FileName(), QStringLiteral("/fehler/404.htm"));
}

// Qt's file model writes sizes and dates in the system's language; the
// dialog shows them in the program's, whatever the system's is.
void QtDesktopServicesTest::fileDialogsWriteSizesAndDatesInGerman()
{
    QTemporaryDir root;
    // 1536 bytes are 1.5 KiB, which the German form writes with a decimal comma and two places.
    QVERIFY(PutFile(root.filePath(QStringLiteral("404.htm")), QByteArray(1536, 'x')));
    QFile page(root.filePath(QStringLiteral("404.htm")));
    // The file is opened because setFileTime works on an open file; only the modification time is
    // set.
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(14, 30)),
                             QFileDevice::FileModificationTime));
    page.close();
    QWidget owner;
    const auto dialog = desktop_.CreateCommonDialog(&owner);
    dialog->SetInitDir(QDir::toNativeSeparators(root.path()) + QDir::separator());

    QStringList details;
    WhenModal([&](QWidget* modal) {
        const auto* view = modal->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        // Qt's file model reads the folder in the background, so the test waits for the row before
        // reading it.
        QTRY_VERIFY(RowOfFile(*view, QStringLiteral("404.htm")) >= 0);
        const int row = RowOfFile(*view, QStringLiteral("404.htm"));
        // Columns 1 and 3 of the view hold the size and the modification date.
        for (int column : {1, 3})
            details << view->model()->index(row, column, view->rootIndex()).data().toString();
    });
    dialog->ShowOpen();
    // The date is expected as day, month and two-digit year separated by dots, followed by hours
    // and minutes.
    QCOMPARE(details, (QStringList{"1,50 KiB", "13.12.26 14:30"}));
}

// The offscreen platform's screen: 800 x 800 pixels at 96 dpi, 15 twips to
// the pixel; it frames a window with a border of 2 pixels all round.
void QtDesktopServicesTest::screenAndWindowsInTwips()
{
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 800, 800));
    // 800 pixels × 15 twips give the 12000 on each axis.
    QCOMPARE(desktop_.TwipsPerPixelX(), 15.0f);
    QCOMPARE(desktop_.TwipsPerPixelY(), 15.0f);
    QCOMPARE(desktop_.ScreenWidth(), 12000.0f);
    QCOMPARE(desktop_.ScreenHeight(), 12000.0f);

    QWidget window;
    window.setFixedSize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(desktop_.FormWidth(&window), 3060.0f);   // 2 + 200 + 2 pixels
    QCOMPARE(desktop_.FormHeight(&window), 1560.0f);  // 2 + 100 + 2 pixels
    // 1500 / 15 = 100 and 600 / 15 = 40 pixels, the point that pos() must report afterwards.
    desktop_.SetFormLeft(&window, 1500);
    desktop_.SetFormTop(&window, 600);
    QCOMPARE(window.pos(), QPoint(100, 40));
}

void QtDesktopServicesTest::programFacts()
{
    QCOMPARE(desktop_.AppTitle(), QStringLiteral("Seitenlotse"));
    // The version the build was made with, in the order of its text.
    const ProgramVersion version = desktop_.AppVersion();
    QCOMPARE(QStringLiteral("%1.%2.%3").arg(version.major).arg(version.minor).arg(version.revision),
             QString::fromLatin1(ProgramInfo::Version));
    // AppPath is the executable's folder, with native separators and no trailing separator.
    QCOMPARE(desktop_.AppPath(), QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
    QVERIFY(!desktop_.AppPath().endsWith(QDir::separator()));
    QVERIFY(desktop_.ReadOsVersion().majorVersion > 0);
#if defined(Q_OS_LINUX)
    QCOMPARE(desktop_.OsName(), QStringLiteral("Linux"));
#elif defined(Q_OS_WIN)
    QCOMPARE(desktop_.OsName(), QStringLiteral("Windows"));
#endif
    // Now is checked only to within a minute of the current time.
    QVERIFY(qAbs(desktop_.Now().secsTo(QDateTime::currentDateTime())) < 60);
}

// Work that ends within half a second shows no dialog; longer work shows it
// over its window, modal, with its label and "Abbrechen", and what is done.
void QtDesktopServicesTest::progressDialogAppearsAfterHalfASecond_data()
{
    QTest::addColumn<int>("workMs");

    // workMs only chooses the branch: below 500 the test waits that long, while the longer row
    // waits only until the dialog shows.
    QTest::newRow("quick work") << 200;
    QTest::newRow("longer work") << 3000;
}

void QtDesktopServicesTest::progressDialogAppearsAfterHalfASecond()
{
    QFETCH(int, workMs);

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int cancelled = 0;
    auto progress = desktop_.CreateProgressDialog(
        &window, QStringLiteral("Die Site wird geprüft …"), [&cancelled] { ++cancelled; });
    // The dialog is created at once as a child of the window, but it stays hidden.
    const auto* dialog = window.findChild<QProgressDialog*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    if (workMs < 500) {
        QTest::qWait(workMs);
        QVERIFY(!dialog->isVisible());
        // Destroying the returned object removes the dialog from the window.
        progress.reset();
        QVERIFY(!window.findChild<QProgressDialog*>());
        return;
    }
    // Well before the four seconds that QProgressDialog waits by itself.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 3000);
    // Busy until the first step.
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Seitenlotse"));
    QCOMPARE(dialog->labelText(), QStringLiteral("Die Site wird geprüft …"));
    QCOMPARE(dialog->findChild<QPushButton*>()->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(dialog->maximum(), 0);
    // A step sets the bar's value and maximum, here 2 of 5.
    progress->SetProgress(2, 5);
    const auto* bar = dialog->findChild<QProgressBar*>();
    QCOMPARE(bar->value(), 2);
    QCOMPARE(bar->maximum(), 5);
    // The last step leaves it to its owner, who closes it by destroying it.
    progress->SetProgress(5, 5);
    QVERIFY(dialog->isVisible());
    progress.reset();
    QVERIFY(!window.findChild<QProgressDialog*>());
    // Neither finishing nor destroying calls the cancel callback.
    QCOMPARE(cancelled, 0);
}

// Its cancel button tells the owner once and hides the dialog for good: the
// steps that still come do not bring it back.
void QtDesktopServicesTest::progressDialogCancels()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int cancelled = 0;
    auto progress = desktop_.CreateProgressDialog(
        &window, QStringLiteral("Die Site wird geprüft …"), [&cancelled] { ++cancelled; });
    auto* dialog = window.findChild<QProgressDialog*>();
    // Waits for the delayed showing before a first step is given and the button is clicked.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
    progress->SetProgress(1, 4);
    // Clicking Abbrechen calls the callback once and hides the dialog.
    dialog->findChild<QPushButton*>()->click();
    QCOMPARE(cancelled, 1);
    QVERIFY(!dialog->isVisible());
    progress->SetProgress(2, 4);
    // 600 ms is longer than the half second after which the dialog would show; it stays hidden,
    // and the callback count stays at 1.
    QTest::qWait(600);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(cancelled, 1);
}

void QtDesktopServicesTest::endProgramClosesEveryWindow()
{
    QWidget main;
    QWidget about;
    main.show();
    about.show();
    // Both top-level windows are visible beforehand, and EndProgram must hide each of them.
    desktop_.EndProgram();
    QVERIFY(!main.isVisible());
    QVERIFY(!about.isVisible());
}

QTEST_MAIN(QtDesktopServicesTest)
#include "tst_qtdesktopservices.moc"
