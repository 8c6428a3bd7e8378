#include "ui/main/Module1.h"

#include "ui/main/AAS.h"
#include "platform/api/DesktopServices.h"
#include "ui/main/Form1.h"
#include "core/SiteSettings.h"

namespace Module1 {

namespace {

const QString WebRootPrompt =
    QStringLiteral("Wo liegt das Hauptverzeichnis Ihrer lokalen Web-Dateien?");

const QString PageDialogTitle = QStringLiteral("Bitte wählen Sie das zu öffnende Dokument ...");
const QString PageDialogFilter =
    QStringLiteral("ht*-Dateien (*.ht*)|*.ht*|Alle Dateien (*.*)|*.*|");
// Explorer style, file and path must exist, no read-only check box.
constexpr std::uint32_t PageDialogFlags = 0x80000 | 0x1000 | 0x800 | 0x4;

const QString OutsideWebRootQuestion = QStringLiteral(
    "Die von Ihnen angegebene Datei liegt außerhalb des Pfades, welchen Sie als "
    "Hauptverzeichnis Ihrer lokalen Web-Seiten angegeben haben. Für eine korrekte Einbindung "
    "muss sich die betreffende Datei aber innerhalb Ihrer Struktur befinden.\r\r"
    "Möchten Sie die Eingabe jetzt wiederholen?");

// Without a web root no page can be taken: its path is formed from the root.
const QString WebRootFirstNotice = QStringLiteral(
    "Bitte wählen Sie zuerst mit dem oberen Knopf „Pfad“ das Hauptverzeichnis Ihrer lokalen "
    "Web-Dateien. Die Datei für den 404-Fehler muss innerhalb dieses Verzeichnisses liegen.");

// Enables "&Start" exactly when both settings are chosen.
void UpdateStartButton(Form1& form, const SiteSettings& settings)
{
    form.EnableStart(settings.IsReadyToStart());
}

// The file-open dialog, set up anew before each opening; the chosen file's
// full path, or empty on cancel. A chosen page is preselected by its full
// path, so that the dialog opens at it inside the web root.
QString AskFor404Page(Form1& form, const SiteSettings& settings)
{
    CommonDialog& dialog = form.CommonDialog1();
    const QString& pageText = settings.Users404PageText();
    if (pageText != SiteSettings::None) {
        // The page text begins with the separator that ends the web root.
        dialog.SetFileName(settings.LocalWebRoot() + pageText.mid(1));
    } else {
        dialog.SetInitDir(settings.LocalWebRoot());
        dialog.SetFileName(QString());
    }
    dialog.SetCancelError(true);
    // A cancel, or any other failure of the dialog, means no choice.
    try {
        dialog.SetDialogTitle(PageDialogTitle);
        dialog.SetFlags(PageDialogFlags);
        dialog.SetFilter(PageDialogFilter);
        dialog.SetFilterIndex(1);
        dialog.ShowOpen();
        return dialog.FileName();
    } catch (const std::exception&) {
        return {};
    }
}

// Asks until the user picks a file inside the web root, cancels, or
// declines to choose again.
void PickPageInsideWebRoot(Form1& form, SiteSettings& settings)
{
    for (;;) {
        const QString chosen = AskFor404Page(form, settings);
        if (chosen.isEmpty())
            return;
        if (settings.AcceptErrorPage(chosen)) {
            form.ShowUsers404Page(settings.Users404PageText());
            return;
        }
        if (form.Desktop().MsgBox(OutsideWebRootQuestion,
                                  MsgBoxStyle::Critical + MsgBoxStyle::YesNo)
            != MsgBoxResult::Yes)
            return;
    }
}

}  // namespace

void ChooseLocalWebRoot(Form1& form, SiteSettings& settings)
{
    if (!settings.SetLocalWebRoot(AAS::BrowseForFolder(form.Desktop(), &form, WebRootPrompt)))
        return;
    form.ShowLocalWebRoot(settings.LocalWebRootText());
    form.ShowUsers404Page(settings.Users404PageText());
    UpdateStartButton(form, settings);
}

void Choose404Page(Form1& form, SiteSettings& settings)
{
    if (settings.LocalWebRoot().isEmpty())
        form.Desktop().MsgBox(WebRootFirstNotice, MsgBoxStyle::Information);
    else
        PickPageInsideWebRoot(form, settings);
    UpdateStartButton(form, settings);
}

}  // namespace Module1
