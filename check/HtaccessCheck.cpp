#include "check/HtaccessCheck.h"

#include "check/ApacheLines.h"
#include "core/HtaccessRewrite.h"

#include <QRegularExpression>

namespace SiteCheck {

namespace {

// Missing URLs as a rule in the web root's .htaccess sees them: without the
// leading slash, one with a file extension and one without, as sites with
// readable URLs use them.
const char* const MissingPaths[] = {"ordner/gibt-es-nicht.htm", "ordner/gibt-es-nicht"};

struct ByteOrderMark {
    QByteArrayView bytes;
    const char* encoding;
};

// Longest first: UTF-32 LE begins like UTF-16 LE.
constexpr ByteOrderMark ByteOrderMarks[] = {
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32"},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32"},
    {QByteArrayView("\xEF\xBB\xBF", 3), "UTF-8"},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16"},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16"},
};

QString Where(const QString& label, int line)
{
    return QStringLiteral("%1, Zeile %2").arg(label, QString::number(line));
}

// The start of a line, to recognise it by.
QString Beginning(QByteArrayView line)
{
    const QString text = QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 40)));
    return line.size() > 40 ? text + QStringLiteral(" …") : text;
}

bool IsWord(const QByteArray& word, const char* wanted)
{
    return word.compare(wanted, Qt::CaseInsensitive) == 0;
}

// RewriteRule's flags: the last word in brackets, comma-separated.
QList<QByteArray> Flags(const QList<QByteArray>& words, qsizetype first)
{
    if (words.size() <= first || !words.last().startsWith('[') || !words.last().endsWith(']'))
        return {};
    return words.last().mid(1, words.last().size() - 2).split(',');
}

// A flag that gives the answer a status of its own: a redirect, 403 or 410.
bool SetsStatus(const QByteArray& flag)
{
    return flag == "f" || flag == "forbidden" || flag == "g" || flag == "gone" || flag == "r"
        || flag == "redirect" || flag.startsWith("r=") || flag.startsWith("redirect=");
}

// A rule keeps the 404 when it passes the URL on unchanged ("-") without a
// status of its own, or when its status is 404.
bool Keeps404(const QByteArray& substitution, const QList<QByteArray>& flags)
{
    bool setsStatus = false;
    for (const QByteArray& written : flags) {
        const QByteArray flag = written.trimmed().toLower();
        if (flag == "r=404" || flag == "redirect=404")
            return true;
        setsStatus = setsStatus || SetsStatus(flag);
    }
    return substitution == "-" && !setsStatus;
}

bool MatchesMissingPaths(const QByteArray& written, const QList<QByteArray>& flags)
{
    const bool negated = written.startsWith('!');
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    for (const QByteArray& flag : flags)
        if (IsWord(flag.trimmed(), "nc") || IsWord(flag.trimmed(), "nocase"))
            options |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression pattern(QString::fromUtf8(negated ? written.mid(1) : written),
                                     options);
    if (!pattern.isValid())
        return false;
    return std::any_of(std::begin(MissingPaths), std::end(MissingPaths), [&](const char* path) {
        return pattern.match(QLatin1StringView(path)).hasMatch() != negated;
    });
}

// Reads RewriteEngine, RewriteCond, RewriteRule and FallbackResource; a
// condition belongs to the next rule.
class RewriteReader {
public:
    explicit RewriteReader(const QString& label) : label_(label) {}

    void Read(int line, const QList<QByteArray>& words)
    {
        const QByteArray& name = words[0];
        if (IsWord(name, "RewriteEngine") && words.size() > 1) {
            engineOn_ = IsWord(words[1], "on");
        } else if (IsWord(name, "RewriteCond") && words.size() > 2) {
            guardedByMissingFile_ = guardedByMissingFile_ || words[2] == "!-f" || words[2] == "!-F";
        } else if (IsWord(name, "RewriteRule") && words.size() > 2) {
            const QList<QByteArray> flags = Flags(words, 3);
            if (guardedByMissingFile_ && !Keeps404(words[2], flags)
                && MatchesMissingPaths(words[1], flags))
                rules_.push_back(Elsewhere(line, words[2]));
            guardedByMissingFile_ = false;
        } else if (IsWord(name, "FallbackResource") && words.size() > 1
                   && !IsWord(words[1], "disabled")) {
            fallbacks_.push_back(Elsewhere(line, words[1]));
        }
    }

    // Rules count only while the engine is on, as the last RewriteEngine
    // in the file says; FallbackResource always.
    void AddFindings(Report& report) const
    {
        if (engineOn_)
            report.findings.insert(report.findings.end(), rules_.begin(), rules_.end());
        report.findings.insert(report.findings.end(), fallbacks_.begin(), fallbacks_.end());
    }

private:
    Finding Elsewhere(int line, const QByteArray& target) const
    {
        return {QStringLiteral("umleitung-statt-404"), Concern::Site, Where(label_, line),
                QStringLiteral(
                    "Diese Zeile schickt jede Adresse, zu der es keine Datei gibt, an „%1“: "
                    "Apache antwortet dann nie mit 404, und die Fehlerseite erscheint nicht.")
                    .arg(QString::fromUtf8(target)),
                QStringLiteral(
                    "Lassen Sie das Programm hinter „%1“ die Fehlerseite mit Status 404 zeigen, "
                    "oder nehmen Sie die Zeile heraus, wenn die Site sie nicht braucht.")
                    .arg(QString::fromUtf8(target))};
    }

    QString label_;
    bool engineOn_ = false;
    bool guardedByMissingFile_ = false;
    std::vector<Finding> rules_;
    std::vector<Finding> fallbacks_;
};

}  // namespace

void CheckHtaccess(QByteArrayView htaccess, const QString& label, Report& report)
{
    for (const ByteOrderMark& mark : ByteOrderMarks) {
        if (!htaccess.startsWith(mark.bytes))
            continue;
        report.findings.push_back(
            {QStringLiteral("bom-am-anfang"), Concern::Site, Where(label, 1),
             QStringLiteral(
                 "Die Datei beginnt mit der Byte-Reihenfolge-Markierung (BOM) von %1: Apache liest "
                 "sie als Teil der ersten Anweisung und antwortet für jede Adresse der Site mit "
                 "Fehler 500.")
                 .arg(QLatin1StringView(mark.encoding)),
             QStringLiteral("Speichern Sie die Datei als UTF-8 ohne BOM.")});
        // Read as single bytes, a text in UTF-16 or UTF-32 has no lines to judge.
        if (mark.bytes.size() != 3)
            return;
        break;
    }

    RewriteReader rewrites(label);
    ApacheLines::ForEachLine(htaccess, [&](const ApacheLines::LogicalLine& line) {
        const qsizetype size = line.text.size() + line.breakSize;
        if (size > ApacheLineLimit)
            report.findings.push_back(
                {QStringLiteral("zeile-zu-lang"), Concern::Site, Where(label, line.number),
                 QStringLiteral("Die Zeile „%1“ ist mit ihrem Zeilenende %2 Bytes lang; Apache "
                                "liest höchstens %3 und antwortet sonst für jede Adresse der Site "
                                "mit Fehler 500.")
                     .arg(Beginning(line.text), QString::number(size),
                          QString::number(ApacheLineLimit)),
                 QStringLiteral(
                     "Kürzen Sie die Zeile. Sie mit \\ am Zeilenende fortzusetzen hilft nicht: "
                     "Apache fügt die Teile vor dem Lesen zusammen.")});
        const QList<QByteArray> words = ApacheLines::Words(line.text);
        if (!words.isEmpty())
            rewrites.Read(line.number, words);
    });
    rewrites.AddFindings(report);
}

}  // namespace SiteCheck
