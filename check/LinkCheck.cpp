/*
 * Reports two kinds of reference on a page: relative ones, and ones whose file is not under the
 * web root. The page's references are resolved as shown at the page's own URL path. Each kind
 * gathers its findings in a Findings object keyed by text, so that a reference written many times
 * yields one finding that lists all its lines. File existence is cached per resolved file path
 * across the page. All relative findings go to the report first, then all missing-file findings,
 * each in order of first appearance.
 */
#include "check/LinkCheck.h"

#include "check/PageReferences.h"
#include "check/UrlReference.h"
#include "core/ErrorDocumentDirective.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <functional>

namespace SiteCheck {

namespace {

// Where the same reference stands: its lines, the first five named.
QString Where(const QString& page, const QList<int>& lines)
{
    QStringList named;
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 5); ++i)
        named.append(QString::number(lines[i]));
    QString where = page
        + (lines.size() == 1 ? QStringLiteral(", Zeile ") : QStringLiteral(", Zeilen "))
        + named.join(QStringLiteral(", "));
    if (lines.size() > 5)
        where += QStringLiteral(" und %1 weitere").arg(lines.size() - 5);
    return where;
}

// Findings for references, each reference text once with all its lines.
class Findings {
public:
    // The finding is made for the first line of its key only.
    void Add(const QString& key, int line, const std::function<Finding()>& make)
    {
        // make runs only for a key's first occurrence, so the finding's texts come from that
        // reference.
        auto at = index_.find(key);
        if (at == index_.end()) {
            // The index is the finding's future position, taken before push_back appends it.
            at = index_.insert(key, findings_.size());
            findings_.push_back({make(), {}});
        }
        // Every occurrence adds its line, the first included.
        findings_[*at].second.append(line);
    }

    void MoveTo(const QString& page, Report& report)
    {
        for (auto& [finding, lines] : findings_) {
            // where is set only here, once all lines are known.
            finding.where = Where(page, lines);
            // Moves the findings out, leaving moved-from entries, so each Findings object is
            // emptied into a report once.
            report.findings.push_back(std::move(finding));
        }
    }

private:
    QHash<QString, std::size_t> index_;
    std::vector<std::pair<Finding, QList<int>>> findings_;
};

}  // namespace

void CheckLinks(const Site& site, QByteArrayView page, Report& report)
{
    // Resolves the references as the browser would when the page is shown at its own URL.
    const QString documentPath = QString::fromUtf8(PageUrlPath(site.pagePath, site.convention));
    Findings relative;
    Findings missing;
    QHash<QString, bool> exists;
    for (const PageReference& reference : PageReferences(page, documentPath)) {
        // Relative findings are keyed by the written text, so the same text on several lines is
        // one finding.
        if (reference.relative)
            relative.Add(reference.text, reference.line, [&]() -> Finding {
                return {QStringLiteral("relativer-verweis"),
                        Concern::Site,
                        {},
                        QStringLiteral(
                            "Der relative Verweis „%1“ gilt nur im Ordner der Seite: Zeigt Apache "
                            "sie für eine fehlende Adresse in einem anderen Ordner (etwa "
                            "/a/b/fehlt.htm), sucht der Browser die Datei dort, und die Seite "
                            "erscheint ohne sie.")
                            .arg(reference.text),
                        QStringLiteral("Schreiben Sie den Verweis ab dem Hauptverzeichnis: „%1“.")
                            .arg(reference.resolved)};
            });

        // Missing files are keyed by the resolved file path, so different texts that reach one
        // file share a finding. The first text names it.
        const QString file = UrlReference::FilePath(reference.resolved);
        auto known = exists.find(file);
        // The cache spares a file-system lookup for every repeat of a file.
        if (known == exists.end())
            known = exists.insert(file, QFileInfo::exists(site.webRoot + file));
        // Relative references are also checked for their file, so one reference can yield both
        // findings.
        if (!*known)
            missing.Add(file, reference.line, [&]() -> Finding {
                return {
                    QStringLiteral("fehlende-datei"),
                    Concern::Site,
                    {},
                    QStringLiteral(
                        "Zum Verweis „%1“ fehlt die Datei %2 im Hauptverzeichnis: der Browser "
                        "bekommt statt ihrer eine 404-Antwort.")
                        .arg(reference.text, QDir::toNativeSeparators(file)),
                    QStringLiteral("Legen Sie die Datei an, oder berichtigen Sie den Verweis.")};
            });
    }
    relative.MoveTo(site.pagePath, report);
    missing.MoveTo(site.pagePath, report);
}

}  // namespace SiteCheck
