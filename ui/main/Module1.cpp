#include "ui/main/Module1.h"

#include "core/SiteSettings.h"
#include "platform/api/DesktopServices.h"
#include "ui/main/AAS.h"
#include "ui/main/Form1.h"

#include <QCoreApplication>

namespace Module1 {

namespace {

QString WebRootPrompt()
{
    return QCoreApplication::translate("Module1",
                                       "Wo liegt das Hauptverzeichnis Ihrer lokalen Web-Dateien?");
}

QString PageDialogTitle()
{
    return QCoreApplication::translate("Module1", "Bitte wählen Sie das zu öffnende Dokument ...");
}

// Pairs of description and pattern.
QString PageDialogFilter()
{
    return QCoreApplication::translate("Module1",
                                       "ht*-Dateien (*.ht*)|*.ht*|Alle Dateien (*.*)|*.*|");
}

constexpr std::uint32_t PageDialogFlags = CommonDialogFlag::Explorer
    | CommonDialogFlag::FileMustExist | CommonDialogFlag::PathMustExist
    | CommonDialogFlag::HideReadOnly;

QString OutsideWebRootQuestion()
{
    return QCoreApplication::translate(
        "Module1",
        "Die von Ihnen angegebene Datei liegt außerhalb des Pfades, welchen Sie als "
        "Hauptverzeichnis Ihrer lokalen Web-Seiten angegeben haben. Für eine korrekte Einbindung "
        "muss sich die betreffende Datei aber innerhalb Ihrer Struktur befinden.\r\r"
        "Möchten Sie die Eingabe jetzt wiederholen?");
}

// Without a web root no page can be taken: its path is formed from the root.
QString WebRootFirstNotice()
{
    return QCoreApplication::translate(
        "Module1",
        "Bitte wählen Sie zuerst mit dem oberen Knopf „Pfad“ das Hauptverzeichnis Ihrer lokalen "
        "Web-Dateien. Die Datei für den 404-Fehler muss innerhalb dieses Verzeichnisses liegen.");
}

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
    if (const std::optional<QString> page = settings.Users404PageFile()) {
        dialog.SetFileName(*page);
    } else {
        dialog.SetInitDir(settings.LocalWebRoot());
        dialog.SetFileName(QString());
    }
    dialog.SetCancelError(true);
    // A cancel, or any other failure of the dialog, means no choice.
    try {
        dialog.SetDialogTitle(PageDialogTitle());
        dialog.SetFlags(PageDialogFlags);
        dialog.SetFilter(PageDialogFilter());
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
        if (form.Desktop().MsgBox(&form, OutsideWebRootQuestion(),
                                  MsgBoxStyle::Critical + MsgBoxStyle::YesNo)
            != MsgBoxResult::Yes)
            return;
    }
}

}  // namespace

void ChooseLocalWebRoot(Form1& form, SiteSettings& settings)
{
    if (!settings.SetLocalWebRoot(AAS::BrowseForFolder(form.Desktop(), &form, WebRootPrompt())))
        return;
    form.ShowLocalWebRoot(settings.LocalWebRootText());
    form.ShowUsers404Page(settings.Users404PageText());
    UpdateStartButton(form, settings);
}

void Choose404Page(Form1& form, SiteSettings& settings)
{
    if (settings.LocalWebRoot().isEmpty())
        form.Desktop().MsgBox(&form, WebRootFirstNotice(), MsgBoxStyle::Information);
    else
        PickPageInsideWebRoot(form, settings);
    UpdateStartButton(form, settings);
}

}  // namespace Module1
