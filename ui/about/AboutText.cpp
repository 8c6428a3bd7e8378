/*
 * Assembles the about text from translated paragraphs: the program title with its version, a
 * notice with the year from the desktop's clock, the terms of use, an invitation followed by its
 * bulleted benefits, an appeal, and the home page address. Paragraphs are separated by blank
 * lines, while the benefit bullets stay on consecutive lines within one paragraph.
 */
#include "ui/about/AboutText.h"

#include "platform/api/DesktopServices.h"
#include "util/MakerInfo.h"
#include "util/VersionTexts.h"

#include <QCoreApplication>
#include <QStringList>

QString BuildAboutText(DesktopServices& desktop)
{
    using namespace QUASTSAMMLUNG;
    // Fetched once and reused for every %1 that names the program.
    const QString name = desktop.AppTitle();

    const QStringList benefits = {
        QCoreApplication::translate("AboutText",
                                    "Schnelle Hilfe per E-Mail, wenn einmal etwas nicht klappt."),
        QCoreApplication::translate("AboutText",
                                    "Kostenlose Sonderversionen mit zusätzlichen Funktionen."),
        QCoreApplication::translate("AboutText",
                                    "Neue Versionen per E-Mail, noch am Tag ihres Erscheinens."),
    };
    QStringList benefitLines;
    // Each benefit is indented two spaces behind a bullet; joined with single newlines below, they
    // form one paragraph.
    for (const QString& benefit : benefits)
        benefitLines.append(QStringLiteral("  • ") + benefit);

    // The order here is the order of the text. In the first paragraph, arg fills %1 with the title
    // and %2 with the version text, directly after the slogan. The notice's %1 is the current year
    // as four digits.
    const QStringList paragraphs = {
        QCoreApplication::translate("AboutText",
                                    "%1 – ... und '404: Seite nicht gefunden' war gestern!%2")
            .arg(name, GetAppVersionText(desktop)),
        QCoreApplication::translate("AboutText",
                                    "Copyright © 2026–%1 Zeltwerk. Alle Rechte vorbehalten.")
            .arg(desktop.Now().toString(QStringLiteral("yyyy"))),
        QCoreApplication::translate(
            "AboutText",
            "%1 ist Freeware: Sie dürfen das Programm privat kostenlos nutzen und unverändert an "
            "Freunde und Bekannte weitergeben. Für den Einsatz in Firmen und Behörden fragen Sie "
            "bitte vorher bei mir nach.")
            .arg(name),
        QCoreApplication::translate(
            "AboutText",
            "Gefällt Ihnen %1? Dann registrieren Sie sich doch freiwillig bei Zeltwerk – so "
            "sichern Sie sich meine Unterstützung. Sie erhalten:")
            .arg(name),
        benefitLines.join(QLatin1Char('\n')),
        QCoreApplication::translate(
            "AboutText",
            "Bitte verlassen Sie sich nicht darauf, dass sich schon die anderen Nutzer "
            "registrieren werden – jede einzelne Registrierung zählt."),
        QCoreApplication::translate(
            "AboutText",
            "Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools "
            "und Infos finden Sie auf meiner Web-Site unter %1")
            .arg(MakerInfo::HomePage),
    };
    // One empty line between paragraphs, as a word-wrapping label shows them.
    return paragraphs.join(QStringLiteral("\n\n"));
}
