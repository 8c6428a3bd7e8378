/*
 * Runs the start command end to end on a real temporary site and checks the report box it shows.
 * Each data row sets up an old .htaccess (or none), the page to serve for 404, whether the file is
 * read-only and whether the site root is deeply nested. reportOfTheChange writes these files,
 * configures SiteSettings, arms WhenModal to read the box and close it with Escape, and then calls
 * RunStartCommand. The box's text is compared line by line: the headline, an empty line, the file
 * line, the row's facts, and then the site check's two lines. The details, the icon, the undo
 * button's text and the last line of the rewritten file are checked too.
 */
#include "core/SiteSettings.h"
#include "platform/qt/QtDesktopServices.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/WhenModal.h"
#include "ui/main/StartCommand.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// The headline that every row expects as the box's first line.
const QString Done = QStringLiteral("Fertig: Alle Eintragungen abgeschlossen.");

// A line of 8191 bytes, which Apache reads with its LF but not with CR LF.
QByteArray LongestLine()
{
    // "# " plus 8189 bytes gives the 8191; ended by LF the line has 8192 bytes, and ended by CR LF
    // it has 8193.
    return QByteArray("# ") + QByteArray(8189, 'x');
}

// Old lines that set a 404 page, one a line, numbered from the first.
QByteArray Old404Lines(int count)
{
    // Each line ends in CR LF, so for a count of 203 the rows expect entries numbered 1 to 203
    // with the text "ErrorDocument 404 /alt-N.htm".
    QByteArray lines;
    for (int line = 1; line <= count; ++line)
        lines += "ErrorDocument 404 /alt-" + QByteArray::number(line) + ".htm\r\n";
    return lines;
}

// Builds the detail entries that the report should list for Old404Lines's lines first to last,
// with the same numbering and without their line ends.
QStringList ListedOld404Lines(int first, int last)
{
    QStringList lines;
    for (int line = first; line <= last; ++line)
        lines.append(QStringLiteral("Zeile %1: ErrorDocument 404 /alt-%1.htm").arg(line));
    return lines;
}

}  // namespace

// What the user reads in the box after "&Start", read from the real
// QMessageBox, for the old files a site may have.
class StartReportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void reportOfTheChange_data();
    void reportOfTheChange();

private:
    // Held in an optional so that init can replace it for every row: emplace destroys the previous
    // temporary folder before it makes the next one.
    std::optional<QTemporaryDir> sites_;
    QtDesktopServices desktop_;
};

void StartReportTest::init()
{
    // A short name, so that the path needs no shortening on a small screen.
    sites_.emplace(QDir::tempPath() + QStringLiteral("/sl-XXXXXX"));
    QVERIFY(sites_->isValid());
    // The live check's server may run as another user: it reaches the site.
    QVERIFY(QFile::setPermissions(
        sites_->path(), QFile::permissions(sites_->path()) | QFile::ReadOther | QFile::ExeOther));
}

// The box's text, line by line, after the headline, the empty line and the
// file; its details; and whether the path had to be shortened.
void StartReportTest::reportOfTheChange_data()
{
    QTest::addColumn<QByteArray>("oldText");  // null: no old file
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("deepRoot");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("details");

    const QString directive = QStringLiteral("Angefügte Zeile: ErrorDocument 404 /fehler/404.htm");
    const QString page = QStringLiteral("Fehlerseite: /fehler/404.htm");
    const QString heading =
        QStringLiteral("Entfernte Zeilen, mit ihren Nummern in der alten Datei:");
    QTest::newRow("old 404 lines, one commented out, one continued")
        << QByteArray(
               "Options -Indexes\r\nErrorDocument 404 /alt.htm\r\n"
               "# errordocument 404 /ganz-alt.htm\nErrorDocument 404 \\\r\n  /weiter.htm\r\n")
        << false << "fehler/404.htm" << false
        << QStringList{directive, page, "Alte 404-Zeilen entfernt: 3"}
        << QStringList{heading, "Zeile 2: ErrorDocument 404 /alt.htm",
                       "Zeile 3: # errordocument 404 /ganz-alt.htm",
                       "Zeile 4: ErrorDocument 404 \\\n      /weiter.htm"}
               .join(u'\n');
    QTest::newRow("more old lines than are listed")
        << Old404Lines(203) << false << "fehler/404.htm" << false
        << QStringList{directive, page, "Alte 404-Zeilen entfernt: 203"}
        << (QStringList{heading} + ListedOld404Lines(1, 200) + QStringList{"… und 3 weitere."})
               .join(u'\n');
    QTest::newRow("none dropped") << QByteArray("Options -Indexes\r\n") << false << "fehler/404.htm"
                                  << false
                                  << QStringList{directive, page, "Alte 404-Zeilen entfernt: keine"}
                                  << QString();
    QTest::newRow("no old file")
        << QByteArray() << false << "fehler/404.htm" << false
        << QStringList{directive, page, "Die Datei gab es noch nicht; sie wurde neu angelegt."}
        << QString();
    QTest::newRow("a byte-order mark")
        << QByteArray("\xEF\xBB\xBFOptions -Indexes\r\n") << false << "fehler/404.htm" << false
        << QStringList{directive, page, "Alte 404-Zeilen entfernt: keine",
                       "Die Byte-Reihenfolge-Markierung (BOM) am Dateianfang wurde entfernt; "
                       "Apache hielte sie für einen Teil des ersten Worts."}
        << QString();
    QTest::newRow("a line kept with a bare LF")
        << QByteArray("Options -Indexes\r\n" + LongestLine() + "\n") << false << "fehler/404.htm"
        << false
        << QStringList{directive, page, "Alte 404-Zeilen entfernt: keine",
                       "Zeile 2 der alten Datei endet weiter mit LF allein: mit CR LF wäre sie "
                       "länger, als Apache liest."}
        << QString();
    // With twelve long lines, the fact names the first ten line numbers and only counts the other
    // two.
    QTest::newRow("twelve lines kept with a bare LF")
        << (LongestLine() + "\n").repeated(12) << false << "fehler/404.htm" << false
        << QStringList{directive, page, "Alte 404-Zeilen entfernt: keine",
                       "12 Zeilen der alten Datei enden weiter mit LF allein, da sie mit CR LF "
                       "länger wären, als Apache liest: 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 und 2 "
                       "weitere."}
        << QString();
    // The file gets read-only permissions after it is written, and the report says that the
    // protection was lifted.
    QTest::newRow("a read-only file")
        << QByteArray("Options -Indexes\r\nErrorDocument 404 /alt.htm\r\n") << true
        << "fehler/404.htm" << false
        << QStringList{directive, page, "Alte 404-Zeilen entfernt: 1",
                       "Der Schreibschutz der Datei wurde aufgehoben."}
        << QStringList{heading, "Zeile 2: ErrorDocument 404 /alt.htm"}.join(u'\n');
    // The page path's space and UTF-8 umlauts are percent-encoded in the appended line, while the
    // page fact shows them as typed and adds a note.
    QTest::newRow("a page with a space and umlauts")
        << QByteArray() << false << "Über uns/Fehlerseite-ä.htm" << false
        << QStringList{"Angefügte Zeile: ErrorDocument 404 "
                       "/%C3%9Cber%20uns/Fehlerseite-%C3%A4.htm",
                       "Fehlerseite: /Über uns/Fehlerseite-ä.htm (in der Zeile URL-kodiert, wie "
                       "Apache sie liest)",
                       "Die Datei gab es noch nicht; sie wurde neu angelegt."}
        << QString();
    // Only deepRoot is set here: six long folder names make the file line too long, so
    // reportOfTheChange checks a shortened line and the tooltip instead of an exact match.
    QTest::newRow("a long path") << QByteArray("Options -Indexes\r\n") << false << "fehler/404.htm"
                                 << true
                                 << QStringList{directive, page, "Alte 404-Zeilen entfernt: keine"}
                                 << QString();
}

void StartReportTest::reportOfTheChange()
{
    QFETCH(QByteArray, oldText);
    QFETCH(bool, readOnly);
    QFETCH(QString, page);
    QFETCH(bool, deepRoot);
    QFETCH(QStringList, facts);
    QFETCH(QString, details);

    QString root = sites_->filePath(QStringLiteral("site"));
    // With deepRoot false the loop does not run, and the root is sites_/site.
    for (int folder = 0; deepRoot && folder < 6; ++folder)
        root += QStringLiteral("/Ordner-mit-einem-langen-Namen-%1").arg(folder);
    const QString htaccess = root + QStringLiteral("/.htaccess");
    // The page is written under the root before the settings are given its path.
    QVERIFY(PutFile(root + u'/' + page, "Fehlerseite"));
    // Only a null array skips the file; QByteArray("") would still write an empty .htaccess, which
    // is a different case from having no old file.
    if (!oldText.isNull())
        QVERIFY(PutFile(htaccess, oldText));
    // The permissions are set after PutFile, so the file is written while it is still writable.
    if (readOnly)
        QVERIFY(QFile::setPermissions(htaccess,
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    SiteSettings settings;
    // Both paths are handed over with the platform's native separators.
    QVERIFY(settings.SetLocalWebRoot(QDir::toNativeSeparators(root)));
    QVERIFY(settings.AcceptErrorPage(QDir::toNativeSeparators(root + u'/' + page)));

    QStringList lines;
    QString shownDetails;
    QString toolTip;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString undo;
    // The handler is armed before RunStartCommand shows the box. It copies what the box shows into
    // the locals above and presses Escape, so the command can return and the checks below can run.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box);
        lines = box->text().split(u'\n');
        shownDetails = box->detailedText();
        toolTip = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->toolTip();
        icon = box->icon();
        // The undo button is taken to be the action-role button whose text carries an access key;
        // other action-role buttons are passed over.
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::ActionRole
                && button->text().startsWith(u'&'))
                undo = button->text();
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    RunStartCommand(desktop_, nullptr, settings);

    // lines.value returns an empty string for a missing index, so a box text that is too short
    // fails a comparison instead of reading out of range.
    QCOMPARE(lines.value(0), Done);
    QCOMPARE(lines.value(1), QString());
    const QString fileLine = QStringLiteral("Datei: ") + QDir::toNativeSeparators(htaccess);
    // The shortened line keeps the file name at its end and holds an ellipsis (U+2026) inside; the
    // full "Datei: " line is then found only in the label's tooltip.
    if (deepRoot) {
        QVERIFY2(lines.value(2).contains(QChar(0x2026)) && lines.value(2).endsWith(".htaccess"),
                 qPrintable(lines.value(2)));
        QVERIFY2(toolTip.contains(fileLine), qPrintable(toolTip));
    } else {
        QCOMPARE(lines.value(2), fileLine);
        QCOMPARE(toolTip, QString());
    }
    // Facts start at index 3, after the headline, the empty line and the file line. For the first
    // row they are the appended line, the page and "Alte 404-Zeilen entfernt: 3".
    QCOMPARE(lines.mid(3, facts.size()), facts);
    // The page has no links: the site check, set apart, found nothing.
    QCOMPARE(lines.mid(3 + facts.size(), 2),
             (QStringList{QString(), QStringLiteral("Die Site-Prüfung hat nichts gefunden.")}));
    QCOMPARE(shownDetails, details);
    QCOMPARE(icon, QMessageBox::Information);
    QCOMPARE(undo, QStringLiteral("&Rückgängig machen"));
    // Escape is OK: the new file stays.
    QVERIFY(ReadBytes(htaccess).endsWith(
        page.startsWith(u'f') ? "ErrorDocument 404 /fehler/404.htm\r\n"
                              : "ErrorDocument 404 /%C3%9Cber%20uns/Fehlerseite-%C3%A4.htm\r\n"));
}

QTEST_MAIN(StartReportTest)
#include "tst_startreport.moc"
