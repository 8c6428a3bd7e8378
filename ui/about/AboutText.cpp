#include "ui/about/AboutText.h"

#include "platform/api/DesktopServices.h"
#include "util/MakerInfo.h"
#include "util/VersionTexts.h"

#include <QStringList>

namespace {

const QString Slogan = QStringLiteral("... und '404: Seite nicht gefunden' war gestern!");
const QString NoticeLeadIn = QStringLiteral("Copyright © 2026–");
const QString NoticeByline = QStringLiteral(" Zeltwerk. Alle Rechte vorbehalten.");
const QString TermsOfUse = QStringLiteral(
    " ist Freeware: Sie dürfen das Programm privat kostenlos nutzen und unverändert an "
    "Freunde und Bekannte weitergeben. Für den Einsatz in Firmen und Behörden fragen Sie "
    "bitte vorher bei mir nach.");
const QString RegistrationInvitation = QStringLiteral(
    "? Dann registrieren Sie sich doch freiwillig bei Zeltwerk – so sichern Sie sich meine "
    "Unterstützung. ");
const QStringList Benefits = {
    QStringLiteral("Schnelle Hilfe per E-Mail, wenn einmal etwas nicht klappt."),
    QStringLiteral("Kostenlose Sonderversionen mit zusätzlichen Funktionen."),
    QStringLiteral("Neue Versionen per E-Mail, noch am Tag ihres Erscheinens."),
};
const QString Appeal = QStringLiteral(
    "Bitte verlassen Sie sich nicht darauf, dass sich schon die anderen Nutzer registrieren "
    "werden – jede einzelne Registrierung zählt.");
const QString ClosingLine = QStringLiteral(
    "Verbesserungsvorschläge sind mir immer gern willkommen. Weitere interessante Tools und "
    "Infos finden Sie auf meiner Web-Site unter ");

const QString LineBreak = QStringLiteral("\r");
const QString BlankLine = QStringLiteral("\r\r");

}  // namespace

QString BuildAboutText(DesktopServices& desktop)
{
    using namespace QUASTSAMMLUNG;
    const QString name = desktop.AppTitle();

    QStringList benefitLines;
    for (const QString& benefit : Benefits)
        benefitLines.append(QStringLiteral("  • ") + benefit);

    return name + QStringLiteral(" – ") + Slogan + GetAppVersionText(desktop) + BlankLine
        + NoticeLeadIn + desktop.Now().toString(QStringLiteral("yyyy")) + NoticeByline + BlankLine
        + name + TermsOfUse + BlankLine
        + QStringLiteral("Gefällt Ihnen ") + name + RegistrationInvitation
        + QStringLiteral("Sie erhalten:") + BlankLine
        + benefitLines.join(LineBreak) + BlankLine
        + Appeal + BlankLine
        + ClosingLine + QString::fromLatin1(MakerInfo::HomePage);
}
