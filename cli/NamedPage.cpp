/*
 * Reads the web root's .htaccess and judges its last line that sets a 404 page against the chosen
 * page. ReadNamedPage returns either a confirmation or a finding. Every finding comes from
 * NotNamed, so all of them share one id and one piece of advice, and only where and what differ.
 */
#include "cli/NamedPage.h"

#include "check/ErrorPageEntry.h"
#include "core/ErrorDocumentDirective.h"
#include "util/WholeFile.h"

#include <QDir>

namespace Cli {

namespace {

// The advice quotes the line produced by ErrorDocumentDirective for the page with native path
// rules, so the user sees the exact text a write would append.
SiteCheck::Finding NotNamed(const QString& where, const QString& what, const SiteSettings& settings)
{
    const QString directive = QString::fromUtf8(ErrorDocumentDirective(
        settings.Users404PageText(), QUASTSAMMLUNG::PathConvention::Native()));
    return {QStringLiteral("fehlerseite-nicht-eingetragen"), SiteCheck::Concern::Site, where, what,
            QStringLiteral("Tragen Sie die Seite ein: seitenlotse ohne --pruefen (oder „Start“ im "
                           "Fenster) schreibt „%1“ als letzte Zeile in die .htaccess.")
                .arg(directive)};
}

}  // namespace

NamedPage ReadNamedPage(const SiteSettings& settings)
{
    const QString path = settings.LocalWebRoot() + QStringLiteral(".htaccess");
    const QString shown = QDir::toNativeSeparators(path);
    const QByteArray htaccess = QUASTSAMMLUNG::ReadWholeFile(path);
    // An empty read alone does not mean the file is missing. An existing but empty .htaccess falls
    // through and is reported as naming no 404 page.
    if (htaccess.isEmpty() && !QUASTSAMMLUNG::FileExists(path))
        return {
            {},
            NotNamed(shown,
                     QStringLiteral("Im Web-Hauptverzeichnis gibt es keine Datei .htaccess: "
                                    "Apache zeigt für fehlende Adressen seine eigene Fehlerseite."),
                     settings)};

    const std::optional<SiteCheck::ErrorPageEntry> entry = SiteCheck::Last404Entry(htaccess);
    if (!entry)
        return {{},
                NotNamed(shown,
                         QStringLiteral("Die .htaccess nennt keine Seite für den Fehler 404: "
                                        "Apache zeigt für fehlende Adressen seine eigene "
                                        "Fehlerseite."),
                         settings)};

    const QString where = QStringLiteral("%1, Zeile %2").arg(shown, QString::number(entry->line));
    const QUASTSAMMLUNG::PathConvention convention = QUASTSAMMLUNG::PathConvention::Native();
    // The leading slash is dropped before comparing with the entry's file, so "/fehler/404.htm"
    // becomes "fehler/404.htm". The convention's nameCase decides whether letter case counts.
    const QString page = SlashedPagePath(settings.Users404PageText(), convention).mid(1);
    if (!entry->file.isEmpty() && entry->file.compare(page, convention.nameCase) == 0)
        return {QStringLiteral("Die .htaccess nennt diese Seite schon für den Fehler 404 (%1: "
                               "„%2“).")
                    .arg(where, entry->target),
                std::nullopt};
    // A 404 line with no target gets its own finding, since its effect differs: Apache answers
    // every address of the site with error 500.
    if (entry->target.isEmpty())
        return {{},
                NotNamed(where,
                         QStringLiteral("Diese Zeile setzt für den Fehler 404 kein Ziel: Apache "
                                        "antwortet deshalb für jede Adresse der Site mit Fehler "
                                        "500."),
                         settings)};
    return {{},
            NotNamed(where,
                     QStringLiteral("Die .htaccess nennt für den Fehler 404 „%1“, nicht die Seite "
                                    "%2: Apache zeigt für fehlende Adressen das, was diese Zeile "
                                    "nennt.")
                         .arg(entry->target, QDir::toNativeSeparators(settings.Users404PageText())),
                     settings)};
}

}  // namespace Cli
