/*
 * Tests ReportText::OfReport, which turns a Report of findings and notes into the text the command
 * line prints. The rows pin the heading with its singular and plural counts, the order of the
 * findings, the layout of each finding, and the notes section.
 */
#include "check/ReportText.h"

#include <QTest>

using SiteCheck::Concern;
using SiteCheck::Report;

// Registers Report as a metatype so that it can serve as a QTest data column.
Q_DECLARE_METATYPE(SiteCheck::Report)

namespace {

const SiteCheck::Finding Relative{"relativer-verweis", Concern::Site, "/fehler/404.htm, Zeile 3",
                                  "Der relative Verweis „stil.css“ gilt nur im Ordner der Seite.",
                                  "Schreiben Sie „/fehler/stil.css“."};
const SiteCheck::Finding Module{"apache-modul-fehlt", Concern::ThisComputer,
                                "/srv/site/.htaccess, Zeile 1", "Das Modul fehlt.",
                                "Das Modul installieren."};
// An empty place makes the expected heading line the name alone, without ": ".
const SiteCheck::Finding Nowhere{"ohne-ort", Concern::Site, "", "Etwas fehlt.", "Es ergänzen."};

}  // namespace

// The words of a report, as the command line prints them and the window's
// box will show them.
class ReportTextTest : public QObject {
    Q_OBJECT

private slots:
    void report_data()
    {
        QTest::addColumn<Report>("report");
        QTest::addColumn<QString>("text");

        QTest::newRow("nothing found, nothing to note")
            << Report{} << "Die Site-Prüfung hat nichts gefunden.\n";
        // A Report is findings first, then notes. Notes follow after a blank line under
        // "Hinweise:", each indented by two spaces.
        QTest::newRow("nothing found, a note")
            << Report{{}, {"Beim Anbieter muss …"}}
            << "Die Site-Prüfung hat nichts gefunden.\n\nHinweise:\n  Beim Anbieter muss …\n";
        QTest::newRow("one finding about the site")
            << Report{{Relative}, {}}
            << "Die Site-Prüfung hat 1 Befund zur Site:\n\n"
               "relativer-verweis: /fehler/404.htm, Zeile 3\n"
               "  Der relative Verweis „stil.css“ gilt nur im Ordner der Seite.\n"
               "  Abhilfe: Schreiben Sie „/fehler/stil.css“.\n";
        // The site's findings come first, in report order, wherever they stand in the list. This
        // computer's findings follow with "(auf diesem Rechner)" after the name. The count splits
        // into 2 for the site and 1 for this computer, and findings are separated by blank lines.
        QTest::newRow("this computer's after the site's, and says so; a finding without a place")
            << Report{{Module, Relative, Nowhere}, {"Eins.", "Zwei."}}
            << "Die Site-Prüfung hat 2 Befunde zur Site und 1 auf diesem Rechner:\n\n"
               "relativer-verweis: /fehler/404.htm, Zeile 3\n"
               "  Der relative Verweis „stil.css“ gilt nur im Ordner der Seite.\n"
               "  Abhilfe: Schreiben Sie „/fehler/stil.css“.\n\n"
               "ohne-ort\n"
               "  Etwas fehlt.\n"
               "  Abhilfe: Es ergänzen.\n\n"
               "apache-modul-fehlt (auf diesem Rechner): /srv/site/.htaccess, Zeile 1\n"
               "  Das Modul fehlt.\n"
               "  Abhilfe: Das Modul installieren.\n\n"
               "Hinweise:\n  Eins.\n  Zwei.\n";
        // With no findings about the site, the heading names only this computer's count. The same
        // finding given twice is printed twice.
        QTest::newRow("only about this computer")
            << Report{{Module, Module}, {}}
            << "Die Site-Prüfung hat 2 Befunde auf diesem Rechner:\n\n"
               "apache-modul-fehlt (auf diesem Rechner): /srv/site/.htaccess, Zeile 1\n"
               "  Das Modul fehlt.\n"
               "  Abhilfe: Das Modul installieren.\n\n"
               "apache-modul-fehlt (auf diesem Rechner): /srv/site/.htaccess, Zeile 1\n"
               "  Das Modul fehlt.\n"
               "  Abhilfe: Das Modul installieren.\n";
    }

    void report()
    {
        QFETCH(Report, report);
        QFETCH(QString, text);

        QCOMPARE(SiteCheck::ReportText::OfReport(report), text);
    }
};

QTEST_GUILESS_MAIN(ReportTextTest)
#include "tst_ReportText.moc"
