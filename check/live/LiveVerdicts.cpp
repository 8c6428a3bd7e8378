/*
 * Turns the recorded exchanges into a Report. Judge walks them once: each 500 answer goes to
 * ServerError, each request without a reference to MissingAddress and each other one to Reference,
 * and these add findings or notes. Small helpers format statuses, decoded targets and the first
 * log line, and search the log for refusals by file rights and for named files. The directive
 * catalog matters only for a 500 caused by an unknown directive, where it tells an unloaded
 * module, a typo and a missing module apart.
 */
#include "check/live/LiveVerdicts.h"

#include "check/live/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace SiteCheck {

namespace {

// Gives a short gloss for common statuses; any other code appears as its bare number.
QString StatusText(int status)
{
    switch (status) {
    case 200: return "200 (OK)";
    case 301: return "301 (dauerhaft umgeleitet)";
    case 302: return "302 (umgeleitet)";
    case 303: return "303 (umgeleitet)";
    case 307: return "307 (umgeleitet)";
    case 308: return "308 (dauerhaft umgeleitet)";
    case 401: return "401 (Anmeldung nötig)";
    case 403: return "403 (verboten)";
    case 404: return "404 (nicht gefunden)";
    case 410: return "410 (entfernt)";
    case 500: return "500 (interner Serverfehler)";
    default: return QString::number(status);
    }
}

QString Readable(const QByteArray& target)
{
    // Targets are percent-encoded on the wire; decoding shows them readably, e.g. "/a%20b" as "/a
    // b".
    return QUrl::fromPercentEncoding(target);
}

QString Quoted(const QString& text)
{
    return QString("„%1“").arg(text);
}

QString Logged(const QStringList& lines)
{
    // Only the first log line is quoted; with none, nothing is appended.
    return lines.isEmpty() ? QString() : " Apache protokolliert: " + Quoted(lines.first()) + '.';
}

// The server was refused by the file system: the rights decide, not the site's rules.
bool RefusedByRights(const QStringList& lines)
{
    // Apache puts the OS error number in parentheses before its text; 13 is EACCES on Linux, as in
    // "(13)Permission denied".
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.startsWith("(13)"); });
}

// The file a log line names at its end, e.g. "…: /srv/site/fehler/404.htm".
QString NamedFile(const QStringList& lines, const QString& fallback)
{
    // Takes the first line that ends in ": /path" with no blanks in the path; the fallback is used
    // when no line does.
    static const QRegularExpression path(R"(:\s(/\S+)$)");
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = path.match(line);
        if (match.hasMatch())
            return match.captured(1);
    }
    return fallback;
}

QString ReadRightsRemedy(const QString& file)
{
    return QString(
               "Die Datei und ihre Ordner für den Webserver lesbar machen, etwa mit „chmod o+r %1“ "
               "und „chmod o+x“ für jeden Ordner ab der Webwurzel.")
        .arg(file);
}

// "…/.htaccess, Zeile 3": the first line that holds the directive.
QString PlaceOfDirective(const QString& file, const QString& directive)
{
    // A file that cannot be opened, or has no line starting with the directive, gives just the
    // file name.
    QFile text(file);
    if (text.open(QIODevice::ReadOnly)) {
        // Lines count from 1. Each one is trimmed so that indented directives match, and only its
        // first word is compared, ignoring case as Apache does.
        int number = 0;
        while (!text.atEnd()) {
            ++number;
            const QString line = QString::fromLatin1(text.readLine()).trimmed();
            if (line.section(QRegularExpression(R"(\s+)"), 0, 0)
                    .compare(directive, Qt::CaseInsensitive)
                == 0)
                return QString("%1, Zeile %2").arg(file).arg(number);
        }
    }
    return file;
}

// Holds references to its inputs, so it must not outlive the JudgeAnswers call; reportedErrors_
// and report_ collect over one Verdict.
class Judge {
public:
    Judge(const LivePage& page, const QByteArray& pageBytes, const DirectiveCatalog& catalog)
        : page_(page),
          pageBytes_(pageBytes),
          catalog_(catalog),
          pagePath_('/' + QDir(page.webRoot).relativeFilePath(page.pageFile))
    {
    }

    Report Verdict(const std::vector<Exchange>& exchanges)
    {
        // The first exchange is taken as the missing address, so exchanges must not be empty. When
        // even that address is redirected to the same path on another host, the whole report is a
        // single note.
        const Exchange& missing = exchanges.front();
        if (missing.redirect.kind == RedirectKind::SameAddressElsewhere) {
            report_.notes.push_back(
                NotDoneNote(QString("die Website leitet jede Adresse nach %1 um; dorthin kann der "
                                    "Server auf diesem Rechner nicht folgen.")
                                .arg(Quoted(QString::fromLatin1(missing.answer.location)))));
            return report_;
        }
        for (const Exchange& exchange : exchanges) {
            // A 500 is judged as a server error before anything else, whatever was requested.
            if (exchange.answer.status == 500)
                ServerError(exchange);
            else if (!exchange.request.reference)
                MissingAddress(exchange);
            else
                Reference(exchange);
        }
        return report_;
    }

private:
    void Add(Finding finding) { report_.findings.push_back(std::move(finding)); }

    void MissingAddress(const Exchange& exchange)
    {
        const HttpAnswer& answer = exchange.answer;
        const QString where = "Adresse " + Readable(exchange.request.target);
        // The correct case: a 404 whose body is, byte for byte, the page file.
        if (answer.status == 404 && answer.body == pageBytes_)
            return;
        // A 404 with another body. A refusal by rights points at the file the log names; otherwise
        // the remedy points at the ErrorDocument line.
        if (answer.status == 404) {
            Add({"apache-falsche-seite", Concern::Site, where,
                 QString("Apache antwortet auf die fehlende Adresse %1 zwar mit 404, liefert aber "
                         "nicht die Seite %2.")
                         .arg(Readable(exchange.request.target), pagePath_)
                     + Logged(exchange.logLines),
                 RefusedByRights(exchange.logLines)
                     ? ReadRightsRemedy(NamedFile(exchange.logLines, page_.pageFile))
                     : QString("Die Zeile „ErrorDocument 404 …“ in der .htaccess der Webwurzel "
                               "muss auf %1 zeigen, und keine .htaccess in einem Ordner darunter "
                               "darf eine andere setzen.")
                           .arg(pagePath_)});
            return;
        }
        QString what = QString("Apache antwortet auf die fehlende Adresse %1 mit %2 statt 404")
                           .arg(Readable(exchange.request.target), StatusText(answer.status));
        if (!answer.location.isEmpty())
            what += ", weitergeleitet nach " + Quoted(QString::fromLatin1(answer.location));
        what += ". Besucher sehen so nicht die Fehlerseite";
        // The clause about search engines is added for 200 and for any redirect, where the missing
        // address looks present.
        what += answer.status == 200 || exchange.redirect.kind != RedirectKind::None
            ? ", und Suchmaschinen halten fehlende Adressen für vorhanden."
            : QString(".");
        Add({"apache-kein-404", Concern::Site, where, what + Logged(exchange.logLines),
             RefusedByRights(exchange.logLines)
                 ? ReadRightsRemedy(NamedFile(exchange.logLines, page_.webRoot))
                 : QString("Die Regel in .htaccess, die fehlende Adressen umleitet oder an ein "
                           "Programm gibt, so fassen, dass Apache für Fehlendes 404 antwortet, "
                           "oder das Programm selbst 404 senden lassen.")});
    }

    void Reference(const Exchange& exchange)
    {
        const PlannedRequest& request = exchange.request;
        const HttpAnswer& answer = exchange.answer;
        // Redirects off this server cannot be followed here, so such references get no verdict.
        if (exchange.redirect.kind == RedirectKind::Elsewhere
            || exchange.redirect.kind == RedirectKind::SameAddressElsewhere)
            return;
        const QString where =
            QString("%1: Verweis %2").arg(pagePath_, Quoted(request.reference->text));
        QString address = Readable(request.target);
        // finalTarget differs only when redirects within the site were followed.
        if (exchange.finalTarget != request.target)
            address += " (umgeleitet nach " + Readable(exchange.finalTarget) + ')';
        if (answer.status == 200) {
            // Only stylesheets get a type check; the prefix test also accepts parameters, e.g.
            // "text/css; charset=utf-8".
            if (request.reference->stylesheet
                && !answer.contentType.toLower().startsWith("text/css"))
                Add({"apache-css-typ", Concern::Site, where,
                     QString("Apache liefert das Stylesheet %1 mit dem Typ %2 statt „text/css“; "
                             "Browser wenden es dann nicht an.")
                         .arg(address,
                              answer.contentType.isEmpty()
                                  ? QString("(keiner)")
                                  : Quoted(QString::fromLatin1(answer.contentType))),
                     "Die Datei mit der Endung .css speichern oder dem Server den Typ nennen, etwa "
                     "mit „AddType text/css .css“ in .htaccess."});
            return;
        }
        QString remedy;
        // The first cause that fits decides the remedy: a path that works only at the page's own
        // depth, then a refusal by rights, then a missing file, else a general hint.
        if (request.dependsOnDepth)
            remedy = QString("Den Verweis wurzelrelativ schreiben: %1 gilt in jeder Tiefe.")
                         .arg(Quoted(request.fromPage));
        else if (RefusedByRights(exchange.logLines))
            remedy = ReadRightsRemedy(NamedFile(exchange.logLines, Readable(exchange.finalTarget)));
        else if (answer.status == 404)
            remedy =
                QString(
                    "Die Datei %1 fehlt in der Website: sie anlegen oder den Verweis berichtigen.")
                    .arg(Readable(exchange.finalTarget));
        else
            remedy = "Den Verweis und die Regeln der .htaccess für diese Adresse prüfen.";
        Add({"apache-verweis", Concern::Site, where,
             QString("An der fehlenden Adresse %1 fordert der Browser für diesen Verweis %2 an; "
                     "Apache antwortet mit %3 statt 200, %4")
                     .arg(Readable(::SiteCheck::MissingAddress()), address,
                          answer.status ? StatusText(answer.status) : answer.failure,
                          request.reference->stylesheet
                              ? "die Fehlerseite erscheint dort ohne ihr Stylesheet."
                              : "der Verweis führt dort ins Leere.")
                 + Logged(exchange.logLines),
             remedy});
    }

    // Reported once per cause: a broken .htaccess answers every address below it with 500.
    void ServerError(const Exchange& exchange)
    {
        // The first log line is the key, so several 500s with the same cause give one finding;
        // 500s with no log line at all also count as one.
        const QString line = exchange.logLines.isEmpty() ? QString() : exchange.logLines.first();
        if (reportedErrors_.contains(line))
            return;
        reportedErrors_.insert(line);
        // An empty catalog, from a listing that was skipped or failed, falls through to the
        // general 500 finding.
        if (const std::optional<UnknownDirective> unknown = ReadUnknownDirective(line);
            unknown && !catalog_.isEmpty()) {
            UnknownDirectiveMet(*unknown, line);
            return;
        }
        // Captures an absolute .htaccess path before ": ", e.g. "/srv/site/alt/.htaccess: Invalid
        // command …"; for other lines file stays empty and the address is given as the place.
        static const QRegularExpression htaccess(R"(^(/.*/\.htaccess): )");
        const QString file = htaccess.match(line).captured(1);
        QString what = QString("Apache antwortet auf %1 mit 500 (interner Serverfehler)")
                           .arg(Readable(exchange.finalTarget));
        what += line.isEmpty() ? QString("; sein Fehlerprotokoll nennt keinen Grund.")
                               : " und protokolliert: " + Quoted(line) + '.';
        Add({"apache-fehler-500", Concern::Site,
             file.isEmpty() ? "Adresse " + Readable(exchange.finalTarget) : file, what,
             file.isEmpty()
                 ? QString("Den Fehler beheben, den Apache nennt; solange er besteht, zeigt der "
                           "Server nur den Fehler 500.")
                 : QString("Die Zeile in %1 berichtigen, die Apache nennt; solange sie so steht, "
                           "antwortet Apache für jede Adresse darunter mit 500.")
                       .arg(file)});
    }

    void UnknownDirectiveMet(const UnknownDirective& unknown, const QString& line)
    {
        const QString where = PlaceOfDirective(unknown.file, unknown.directive);
        // The catalog's keys are in lower case, so the name as written is lowered for the lookup.
        const auto known = catalog_.constFind(unknown.directive.toLower());
        // The binary knows the directive but the check's server did not: its module was not loaded
        // by the check, so this gives a note, not a finding.
        if (known != catalog_.cend()) {
            report_.notes.push_back(
                QString("Die Prüfung mit Apache auf diesem Rechner ergab kein Urteil über %1: die "
                        "Anweisung %2 gehört zum Modul %3, das die Prüfung nicht lädt, weil es "
                        "Programme der Website ausführen kann.")
                    .arg(unknown.file, Quoted(unknown.directive), known->module));
            return;
        }
        // A name close to a known one is taken as a typo in the site.
        if (const std::optional<KnownDirective> meant = LikelyMeant(catalog_, unknown.directive)) {
            Add({"apache-tippfehler", Concern::Site, where,
                 QString("Apache kennt die Anweisung %1 nicht und antwortet deshalb für jede "
                         "Adresse unter dieser .htaccess mit 500 (interner Serverfehler). Apache "
                         "protokolliert: %2.")
                     .arg(Quoted(unknown.directive), Quoted(line)),
                 QString("Die Schreibweise berichtigen: gemeint ist wohl %1.")
                     .arg(Quoted(meant->name))});
            return;
        }
        // Neither known nor close: the module is missing on this computer, so the concern is
        // ThisComputer rather than Site.
        Add({"apache-modul-fehlt", Concern::ThisComputer, where,
             QString(
                 "Apache kennt die Anweisung %1 nicht: auf diesem Rechner fehlt das Modul, das sie "
                 "bereitstellt. Der Server hier antwortet deshalb mit 500 (interner Serverfehler); "
                 "das sagt nichts über den Server des Anbieters. Apache protokolliert: %2.")
                 .arg(Quoted(unknown.directive), Quoted(line)),
             "Das Modul auf diesem Rechner installieren, um die Seite hier ganz zu prüfen; der "
             "Server des Anbieters braucht es ebenso."});
    }

    const LivePage& page_;
    const QByteArray& pageBytes_;
    const DirectiveCatalog& catalog_;
    const QString pagePath_;
    QSet<QString> reportedErrors_;
    Report report_;
};

}  // namespace

bool MetUnknownDirectives(const std::vector<Exchange>& exchanges)
{
    // True when any log line of any exchange is a complaint about an unknown directive; LiveCheck
    // fetches the catalog only then.
    return std::any_of(exchanges.begin(), exchanges.end(), [](const Exchange& exchange) {
        return std::any_of(
            exchange.logLines.begin(), exchange.logLines.end(),
            [](const QString& line) { return ReadUnknownDirective(line).has_value(); });
    });
}

Report JudgeAnswers(const LivePage& page, const QByteArray& pageBytes,
                    const std::vector<Exchange>& exchanges, const DirectiveCatalog& catalog)
{
    // Each call uses a new Judge, so the set of reported errors does not carry over from one check
    // to the next.
    return Judge(page, pageBytes, catalog).Verdict(exchanges);
}

QString NotDoneNote(const QString& why)
{
    // The reason follows this fixed prefix.
    return "Die Prüfung mit Apache auf diesem Rechner wurde nicht ausgeführt: " + why;
}

}  // namespace SiteCheck
