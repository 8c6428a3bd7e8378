/*
 * Turns a system error number into German text for the user. The number is first reduced to a
 * platform-independent error kind, and that kind is looked up in a fixed table of reason and
 * remedy. The reason is returned with the number appended, so the user can still quote it. A kind
 * with no row falls back to a generic reason that carries only the bare number.
 */
#include "util/SystemErrorText.h"

#include "platform/system/SystemErrors.h"

namespace QUASTSAMMLUNG {

namespace {

using SystemCalls::ErrorKind;

// One row of the table. Its UTF-16 literals keep the whole table constexpr, so it needs no
// construction at start-up.
struct KindText {
    ErrorKind kind;
    // A short phrase without a final full stop: callers embed it in a sentence and append the
    // error number after it.
    const char16_t* reason;
    // A complete sentence with its own full stop, shown after the reason.
    const char16_t* remedy;
};

// Searched from the top, and no kind appears twice, so order does not matter. Any ErrorKind not
// listed here gets the generic text.
constexpr KindText Texts[] = {
    {ErrorKind::AccessDenied, u"Keine Berechtigung",
     u"Bitte die Zugriffsrechte prüfen und es erneut versuchen."},
    {ErrorKind::NotPermitted, u"Vorgang nicht zulässig",
     u"Bitte als Besitzer der Datei oder als root erneut versuchen."},
    {ErrorKind::NotFound, u"Datei oder Ordner nicht gefunden",
     u"Bitte prüfen, ob der Ordner noch vorhanden ist, und ihn gegebenenfalls neu wählen."},
    {ErrorKind::NotAFolder, u"Ein Teil des Pfades ist kein Ordner",
     u"Bitte den Ordner neu wählen."},
    {ErrorKind::IsAFolder, u"Ist ein Ordner",
     u"Bitte den Ordner an dieser Stelle umbenennen oder entfernen und es erneut versuchen."},
    {ErrorKind::NoSpace, u"Kein Platz mehr auf dem Datenträger",
     u"Bitte Platz schaffen und es erneut versuchen."},
    {ErrorKind::QuotaExceeded, u"Speicherplatzkontingent überschritten",
     u"Bitte Dateien löschen oder das Kontingent erhöhen lassen und es erneut versuchen."},
    {ErrorKind::FileTooLarge, u"Datei zu groß",
     u"Bitte die Grenze für die Dateigröße anheben lassen und es erneut versuchen."},
    {ErrorKind::ReadOnlyFileSystem, u"Das Dateisystem ist nur lesbar",
     u"Bitte das Dateisystem beschreibbar einhängen und es erneut versuchen."},
    {ErrorKind::InputOutput, u"Ein-/Ausgabefehler",
     u"Bitte den Datenträger oder die Verbindung zum Netzlaufwerk prüfen und es erneut versuchen."},
    {ErrorKind::Busy, u"Gerät oder Ressource belegt",
     u"Bitte etwas warten und es erneut versuchen."},
    {ErrorKind::TooManyLinks, u"Zu viele Ebenen symbolischer Verknüpfungen",
     u"Bitte die Verknüpfungen prüfen: Vielleicht verweisen sie im Kreis."},
    {ErrorKind::NameTooLong, u"Dateiname zu lang", u"Bitte einen Ordner mit kürzerem Pfad wählen."},
    {ErrorKind::TooManyOpenFiles, u"Zu viele offene Dateien",
     u"Bitte Seitenlotse neu starten und es erneut versuchen."},
    {ErrorKind::InvalidArgument, u"Ungültiges Argument",
     u"Bitte den Pfad prüfen und den Ordner gegebenenfalls neu wählen."},
    {ErrorKind::StaleHandle, u"Veralteter Verweis auf eine Datei im Netzlaufwerk",
     u"Bitte das Netzlaufwerk neu einbinden und es erneut versuchen."},
    {ErrorKind::CrossDevice, u"Verweis über die Grenze eines Dateisystems hinweg",
     u"Bitte die Verknüpfungen und eingehängten Laufwerke im Ordner prüfen."},
    {ErrorKind::TryAgain, u"Vorübergehend nicht verfügbar",
     u"Bitte etwas warten und es erneut versuchen."},
    {ErrorKind::TextFileBusy, u"Die Datei wird gerade ausgeführt",
     u"Bitte das Programm beenden, das sie verwendet, und es erneut versuchen."},
    {ErrorKind::NotSupported, u"Vom Dateisystem nicht unterstützt",
     u"Bitte die Dateien auf ein anderes Dateisystem legen und es erneut versuchen."},
    {ErrorKind::NoSuchAttribute, u"Das Attribut ist nicht (mehr) vorhanden",
     u"Vielleicht ändert ein anderes Programm die Datei gerade; bitte es erneut versuchen."},
    {ErrorKind::OutOfRange, u"Wert außerhalb des zulässigen Bereichs",
     u"Vielleicht ändert ein anderes Programm die Datei gerade; bitte es erneut versuchen."},
    {ErrorKind::TooBig, u"Die Liste der Attribute ist zu lang",
     u"Bitte die erweiterten Attribute der Datei prüfen und es erneut versuchen."},
    {ErrorKind::OutOfMemory, u"Nicht genügend Arbeitsspeicher",
     u"Bitte andere Programme schließen und es erneut versuchen."},
    {ErrorKind::Interrupted, u"Der Vorgang wurde unterbrochen", u"Bitte es erneut versuchen."},
    {ErrorKind::TooManyHardLinks, u"Zu viele Verweise auf Datei oder Ordner",
     u"Bitte Einträge im Ordner entfernen und es erneut versuchen."},
    {ErrorKind::AlreadyExists, u"Die Datei ist bereits vorhanden", u"Bitte es erneut versuchen."},
    {ErrorKind::TooManyOpenFilesInSystem, u"Zu viele offene Dateien im System",
     u"Bitte andere Programme schließen und es erneut versuchen."},
    {ErrorKind::NoSuchDevice, u"Gerät oder Adresse nicht vorhanden",
     u"Bitte prüfen, ob der Datenträger angeschlossen ist, und es erneut versuchen."},
    {ErrorKind::TimedOut, u"Zeitüberschreitung",
     u"Bitte die Verbindung zum Netzlaufwerk prüfen und es erneut versuchen."},
    {ErrorKind::NoLocks, u"Keine Dateisperren verfügbar",
     u"Bitte die Sperrdienste des Netzlaufwerks prüfen lassen und es erneut versuchen."},
};

}  // namespace

SystemErrorText TextOfSystemError(int number)
{
    // Mapping to a kind first means that different numbers of one kind share a text, while each
    // message still shows its own number.
    const ErrorKind kind = SystemCalls::KindOfError(number);
    // For example, a number N of kind NoSpace yields the reason "Kein Platz mehr auf dem
    // Datenträger (Fehler N)" and that row's remedy.
    for (const KindText& text : Texts)
        if (text.kind == kind)
            return {QString::fromUtf16(text.reason) + QStringLiteral(" (Fehler %1)").arg(number),
                    QString::fromUtf16(text.remedy)};
    // The fallback for every kind without a row; its remedy asks the user to pass the number on.
    return {QStringLiteral("Systemfehler Nr. %1").arg(number),
            QStringLiteral("Bitte es erneut versuchen; bleibt der Fehler, die Nummer dem Betreuer "
                           "des Rechners nennen.")};
}

}  // namespace QUASTSAMMLUNG
