/*
 * Turns an HtaccessChange into the German lines of a ChangeReport and builds the text shown after
 * an undo. The facts always start with the appended directive, the page and what happened to old
 * 404 lines. Lines for a removed byte order mark, lines kept with bare LF and a lifted read-only
 * mark follow only when they apply. Every text passes through QCoreApplication::translate in the
 * "ChangeReport" context.
 */
#include "core/ChangeReport.h"

#include "core/ErrorDocumentDirective.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// How many line numbers a fact names before it only counts the rest.
constexpr qsizetype NamedNumbers = 10;

// A line of the old file as the user can read it: the program writes UTF-8,
// control bytes show as replacement characters, and the physical lines of
// a continued line stand one under the other.
QString Readable(const QByteArray& bytes)
{
    QStringList parts;
    // Splitting at LF and chopping one trailing CR per part handles both LF and CR LF ends, and
    // each physical line of a continued line becomes its own part.
    for (QByteArray part : bytes.split('\n')) {
        if (part.endsWith('\r'))
            part.chop(1);
        QString text = QString::fromUtf8(part);
        for (QChar& c : text) {
            // Tab is kept as readable whitespace. Other control characters, such as a CR inside a
            // part, become U+FFFD.
            if (c.category() == QChar::Other_Control && c != u'\t')
                c = QChar::ReplacementCharacter;
        }
        parts.append(text);
    }
    // The physical lines after the first are indented by four spaces.
    return parts.join(QStringLiteral("\n    "));
}

QString NumberList(const QList<qint64>& numbers, qint64 count)
{
    QStringList named;
    // At most ten numbers are written and the rest only counted. For example, 10 listed numbers
    // with a count of 25 give "…, 10 und 15 weitere".
    for (const qint64 number : numbers.first(std::min(numbers.size(), NamedNumbers)))
        named.append(QString::number(number));
    QString list = named.join(QStringLiteral(", "));
    if (count > named.size())
        list = QCoreApplication::translate("ChangeReport", "%1 und %2 weitere")
                   .arg(list, QString::number(count - named.size()));
    return list;
}

QString DirectiveFact(const HtaccessChange& change)
{
    return QCoreApplication::translate("ChangeReport", "Angefügte Zeile: %1")
        .arg(QString::fromUtf8(change.directive));
}

// The directive writes the page's path percent-encoded; the user chose it
// by the path read here.
QString PageFact(const HtaccessChange& change)
{
    const QByteArray encoded = PageUrlPath(change.page, QUASTSAMMLUNG::PathConvention::Posix());
    // When encoding leaves the page unchanged, as for "/fehler/404.htm", the plain fact is used.
    // "/fehler/ä.htm" would hold "%C3%A4" in the line, so the fact mentions the encoding.
    if (QString::fromUtf8(encoded) == change.page)
        return QCoreApplication::translate("ChangeReport", "Fehlerseite: %1").arg(change.page);
    return QCoreApplication::translate("ChangeReport",
                                       "Fehlerseite: %1 (in der Zeile URL-kodiert, wie Apache "
                                       "sie liest)")
        .arg(change.page);
}

QString DroppedFact(const HtaccessChange& change)
{
    // A newly created file had no old lines, so no count of removed lines is given.
    if (!change.oldFileExisted)
        return QCoreApplication::translate("ChangeReport",
                                           "Die Datei gab es noch nicht; sie wurde neu angelegt.");
    if (change.droppedLineCount == 0)
        return QCoreApplication::translate("ChangeReport", "Alte 404-Zeilen entfernt: keine");
    return QCoreApplication::translate("ChangeReport", "Alte 404-Zeilen entfernt: %1")
        .arg(QString::number(change.droppedLineCount));
}

QString BareLfFact(const HtaccessChange& change)
{
    // A single line gets its own sentence naming its number. QList::value gives 0 if the list is
    // empty.
    if (change.bareLfLineCount == 1)
        return QCoreApplication::translate("ChangeReport",
                                           "Zeile %1 der alten Datei endet weiter mit LF allein: "
                                           "mit CR LF wäre sie länger, als Apache liest.")
            .arg(QString::number(change.bareLfLines.value(0)));
    return QCoreApplication::translate("ChangeReport",
                                       "%1 Zeilen der alten Datei enden weiter mit LF allein, "
                                       "da sie mit CR LF länger wären, als Apache liest: %2.")
        .arg(QString::number(change.bareLfLineCount),
             NumberList(change.bareLfLines, change.bareLfLineCount));
}

QStringList Facts(const HtaccessChange& change)
{
    QStringList facts{DirectiveFact(change), PageFact(change), DroppedFact(change)};
    if (change.byteOrderMarkDropped)
        facts.append(QCoreApplication::translate(
            "ChangeReport",
            "Die Byte-Reihenfolge-Markierung (BOM) am Dateianfang wurde entfernt; Apache hielte "
            "sie für einen Teil des ersten Worts."));
    if (change.bareLfLineCount > 0)
        facts.append(BareLfFact(change));
    if (change.readOnlyMarkLifted)
        facts.append(QCoreApplication::translate("ChangeReport",
                                                 "Der Schreibschutz der Datei wurde aufgehoben."));
    return facts;
}

QStringList Details(const HtaccessChange& change)
{
    // Nothing removed means no heading either, so details stay empty.
    if (change.droppedLineCount == 0)
        return {};
    QStringList details{QCoreApplication::translate(
        "ChangeReport", "Entfernte Zeilen, mit ihren Nummern in der alten Datei:")};
    for (const HtaccessChange::DroppedLine& line : change.droppedLines)
        details.append(QCoreApplication::translate("ChangeReport", "Zeile %1: %2")
                           .arg(QString::number(line.number), Readable(line.bytes)));
    // droppedLines can hold fewer entries than droppedLineCount, and the difference is shown only
    // as a count. For example, 12 removed with 5 listed gives "… und 7 weitere.".
    const qint64 more = change.droppedLineCount - change.droppedLines.size();
    if (more > 0)
        details.append(QCoreApplication::translate("ChangeReport", "… und %1 weitere.")
                           .arg(QString::number(more)));
    return details;
}

}  // namespace

ChangeReport ReportOfChange(const HtaccessChange& change)
{
    return {QCoreApplication::translate("ChangeReport", "Fertig: Alle Eintragungen abgeschlossen."),
            QCoreApplication::translate("ChangeReport", "Datei:"),
            QDir::toNativeSeparators(change.path), Facts(change), Details(change)};
}

QString UndoneText(const QString& path, bool hadOldFile)
{
    const QString shown = QDir::toNativeSeparators(path);
    // hadOldFile chooses between the old file being restored and a newly created file being
    // removed again.
    if (hadOldFile)
        return QCoreApplication::translate("ChangeReport",
                                           "Rückgängig gemacht: Die alte Datei „%1“ ist wieder da, "
                                           "Byte für Byte wie vorher.")
            .arg(shown);
    return QCoreApplication::translate("ChangeReport",
                                       "Rückgängig gemacht: Die Datei „%1“ ist wieder entfernt; "
                                       "vorher gab es sie nicht.")
        .arg(shown);
}
