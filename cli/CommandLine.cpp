/*
 * Runs the program from the command line: it reads the options and two paths, refuses the window's
 * own options, and either writes the error page into the .htaccess or only checks that it names
 * it. After either, the site and live checks run, and their findings decide the exit code. Help,
 * version and results go to standard output, usage errors, refusals and failures to standard
 * error. Exceptions from taking the site or writing become the codes for refused or failed.
 */
#include "cli/CommandLine.h"

#include "check/ReportText.h"
#include "check/run/CheckRun.h"
#include "cli/ExitCode.h"
#include "cli/NamedPage.h"
#include "cli/Output.h"
#include "cli/SiteArguments.h"
#include "cli/WindowOptions.h"
#include "core/ChangeReport.h"
#include "core/HtaccessFile.h"
#include "program/ProgramInfo.h"
#include "util/CommandBoundary.h"
#include "util/QtGermanTexts.h"
#include "util/WholeFile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>

namespace Cli {

namespace {

QString Synopsis()
{
    // Shown after each usage error.
    return QStringLiteral("seitenlotse [--pruefen] WEB-HAUPTVERZEICHNIS FEHLERSEITE");
}

// Qt's words of a command line's help, German where Qt's translations are
// installed.
QString QtWord(const char* text)
{
    // The context "QCommandLineParser" picks Qt's own translations of its words, so these headings
    // match Qt's error texts.
    return QCoreApplication::translate("QCommandLineParser", text);
}

// Laid out here rather than by QCommandLineParser, which cuts argument names
// longer than its options' names into pieces.
QString HelpText()
{
    QString text =
        QtWord("Usage: %1")
            .arg(QStringLiteral("seitenlotse %1 WEB-HAUPTVERZEICHNIS FEHLERSEITE")
                     .arg(QtWord("[options]")))
        + QStringLiteral(
            "\n"
            "Trägt die Fehlerseite in die .htaccess des Web-Hauptverzeichnisses ein, wie\n"
            "„Start“ im Fenster, und prüft danach, ob Besucher sie für jede fehlende Adresse\n"
            "bekommen. Ohne Argumente öffnet sich das Fenster.\n\n")
        + QtWord("Options:")
        + QStringLiteral(
            "\n"
            "  -h, --help            Diese Hilfe zeigen.\n"
            "  -v, --version         Die Version zeigen.\n"
            "  --pruefen             Nichts schreiben: nur prüfen, ob die .htaccess diese\n"
            "                        Seite schon für den Fehler 404 nennt, und die Site\n"
            "                        prüfen.\n\n")
        + QtWord("Arguments:")
        + QStringLiteral(
            "\n"
            "  WEB-HAUPTVERZEICHNIS  Der Ordner der lokalen Kopie der Web-Site.\n"
            "  FEHLERSEITE           Die Seite für den Fehler 404, eine Datei im\n"
            "                        Web-Hauptverzeichnis.\n"
            "Beide Pfade gelten vom aktuellen Ordner aus.\n\n"
            "Nach dem Schreiben, und mit --pruefen, prüft das Programm die Site: die Verweise\n"
            "der Seite, die .htaccess, wie Apache sie liest, und unter Linux die Leserechte,\n"
            "den Apache dieses Rechners und, wo Apache installiert ist, was ein eigener\n"
            "Apache auf eine fehlende Adresse antwortet. Ergebnisse stehen auf der\n"
            "Standardausgabe, Fehler und Ablehnungen auf der Standardfehlerausgabe.\n\n"
            "Rückgabewerte:\n"
            "  0   geschrieben (oder geprüft), und die Prüfung fand nichts zur Site\n"
            "  1   geschrieben (oder geprüft), und die Prüfung fand etwas zur Site\n"
            "  2   abgelehnt, nichts geschrieben: Hauptverzeichnis oder Fehlerseite fehlt,\n"
            "      die Seite liegt außerhalb des Hauptverzeichnisses, oder die .htaccess\n"
            "      lässt sich nicht so schreiben, dass Apache sie liest\n"
            "  3   fehlgeschlagen: ein Lesen oder Schreiben scheiterte (der Grund steht\n"
            "      dabei), oder der Arbeitsspeicher reichte nicht\n"
            "  64  falscher Aufruf\n"
            "Hinweise, Befunde auf diesem Rechner und eine Prüfung, die nicht laufen\n"
            "konnte, ändern den Rückgabewert nicht.\n");
#ifdef Q_OS_WIN
    // Added only in Windows builds.
    text += QStringLiteral(
        "\nUnter Windows ist Seitenlotse ein Fensterprogramm: Es hat keine Konsole, und die\n"
        "Eingabeaufforderung erfährt keinen Rückgabewert. Die Befehlszeile ist für Linux\n"
        "gedacht.\n");
#endif
    return text;
}

int UsageError(const QString& problem)
{
    // The problem, then the synopsis, then the hint to --help; WrongUsage is the 64 the help text
    // names.
    PrintError(QStringLiteral("seitenlotse: %1\nAufruf: %2\nMehr mit „seitenlotse --help“.\n")
                   .arg(problem, Synopsis()));
    return ExitCode::WrongUsage;
}

// The site check's findings and notes, and the exit code they give.
int ReportSiteCheck(const SiteSettings& settings, SiteCheck::Report report)
{
    // Nothing here asks the application to quit, so the run always ends
    // with its report.
    const SiteCheck::Report found =
        SiteCheck::CheckRun().Run(SiteCheck::SiteOf(settings)).value_or(SiteCheck::Report());
    // The findings of the named-page check come before those of the site and live checks.
    report.findings.insert(report.findings.end(), found.findings.begin(), found.findings.end());
    report.notes.insert(report.notes.end(), found.notes.begin(), found.notes.end());
    PrintResult(SiteCheck::ReportText::OfReport(report));
    // Only site findings give 1; notes never change the code, as the help text promises.
    return report.HasSiteFindings() ? ExitCode::SiteFindings : ExitCode::Done;
}

// What the window's "Fertig" box tells, its details (the dropped lines) after
// a blank line.
QString ChangeText(const HtaccessChange& change)
{
    const ChangeReport report = ReportOfChange(change);
    // Headline, then label and file on one line, then one fact per line; details after a blank
    // line, and a blank line at the end.
    QString text = report.headline + u'\n' + report.fileLabel + u' ' + report.file + u'\n'
        + report.facts.join(u'\n') + u'\n';
    if (!report.details.isEmpty())
        text += u'\n' + report.details.join(u'\n') + u'\n';
    return text + u'\n';
}

int Write(const SiteSettings& settings)
{
    // WriteHtaccess throws on a refusal or a failure, which Run catches, so the site check only
    // runs after a write.
    PrintResult(ChangeText(WriteHtaccess(settings.LocalWebRoot(), settings.Users404PageText())));
    return ReportSiteCheck(settings, {});
}

int Check(const SiteSettings& settings)
{
    const NamedPage named = ReadNamedPage(settings);
    SiteCheck::Report report;
    // A finding about the named page goes into the report instead of the confirmation, which is
    // printed before the checks' output.
    if (named.finding)
        report.findings.push_back(*named.finding);
    else
        PrintResult(named.confirmation + QStringLiteral("\n\n"));
    return ReportSiteCheck(settings, report);
}

// The command's end for what it throws: a refusal leaves everything as it
// was, anything else failed.
int Run(bool checkOnly, const QString& webRoot, const QString& page)
{
    try {
        const SiteSettings settings = TakeSite(webRoot, page);
        return checkOnly ? Check(settings) : Write(settings);
    } catch (const QUASTSAMMLUNG::Refusal& refusal) {
        PrintError(refusal.Description() + u'\n');
        return ExitCode::Refused;
    } catch (...) {
        PrintError(QUASTSAMMLUNG::TextOfCurrentException() + u'\n');
        return ExitCode::Failed;
    }
}

}  // namespace

int RunCommandLine(int argc, char* argv[])
{
    // Needed for the translator, the arguments and the event loop that the live check turns.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(ProgramInfo::Title));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(ProgramInfo::Version));
    // Before the parser exists: Qt's words in the help and its errors are
    // German as they are made.
    QTranslator qtTexts;
    QUASTSAMMLUNG::InstallQtGermanTexts(qtTexts);

    QCommandLineParser parser;
    // As Qt's own options: "-pruefen" is "--pruefen".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption checkOnly(QStringLiteral("pruefen"));
    parser.addOptions({help, version, checkOnly});

    const QStringList arguments = QCoreApplication::arguments();
    // Looked for in the raw arguments before parsing, which would only call such an option
    // unknown.
    if (const QString option = FirstWindowOption(arguments); !option.isEmpty())
        return UsageError(QStringLiteral("„%1“ gilt nur für das Fenster, nicht zusammen mit "
                                         "Argumenten der Befehlszeile.")
                              .arg(option));
    // parse rather than process, so errors go through UsageError and exit with 64 instead of Qt's
    // own handling.
    if (!parser.parse(arguments))
        return UsageError(parser.errorText());
    // When both are given, help wins over version.
    if (parser.isSet(help)) {
        PrintResult(HelpText());
        return ExitCode::Done;
    }
    if (parser.isSet(version)) {
        PrintResult(QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                  QCoreApplication::applicationVersion()));
        return ExitCode::Done;
    }
    const QStringList paths = parser.positionalArguments();
    // Example: one path gives "FEHLERSEITE fehlt.", three give "Zu viele Argumente.".
    if (paths.size() != 2)
        return UsageError(paths.isEmpty()
                              ? QStringLiteral("WEB-HAUPTVERZEICHNIS und FEHLERSEITE fehlen.")
                              : paths.size() == 1 ? QStringLiteral("FEHLERSEITE fehlt.")
                                                  : QStringLiteral("Zu viele Argumente."));
    // An argument given as "" counts as missing.
    if (paths[0].isEmpty() || paths[1].isEmpty())
        return UsageError(QStringLiteral("Ein leerer Pfad ist kein Argument."));
    return Run(parser.isSet(checkOnly), paths[0], paths[1]);
}

}  // namespace Cli
