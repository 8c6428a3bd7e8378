#include "ui/about/InfoForm.h"

#include "platform/api/DesktopServices.h"
#include "ui/MakerLogo.h"
#include "ui/TwipsLayout.h"
#include "ui/about/AboutText.h"
#include "ui/about/WrappingButton.h"
#include "util/CommandBoundary.h"
#include "util/DocumentLauncher.h"
#include "util/MakerInfo.h"
#include "util/VersionTexts.h"
#include "util/WindowPlacement.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

using namespace QUASTSAMMLUNG;

namespace {

// The indices of Btn.
constexpr int MailButton = 0;
constexpr int HomePageButton = 1;
constexpr int RegistrationButton = 2;
constexpr int CloseButton = 3;
constexpr int AboutMakerButton = 4;

// Index, caption and position in twips of each button, in tab order.
struct ButtonLayout {
    int index;
    const char* caption;  // translated in the context "InfoForm"
    QRect twips;
};

const ButtonLayout Buttons[] = {
    {AboutMakerButton,
     QT_TRANSLATE_NOOP("InfoForm", "&Wer ist Zeltwerk?"),
     {1140, 5700, 1275, 555}},
    {MailButton,
     QT_TRANSLATE_NOOP("InfoForm", "&Mail an Zeltwerk schreiben"),
     {2490, 5700, 1575, 555}},
    {HomePageButton,
     QT_TRANSLATE_NOOP("InfoForm", "Die Startseite von &Zeltwerk öffnen"),
     {4140, 5700, 1695, 555}},
    {RegistrationButton,
     QT_TRANSLATE_NOOP("InfoForm", "Zur &Registrierung bei Zeltwerk gehen"),
     {5910, 5700, 1995, 555}},
    {CloseButton, QT_TRANSLATE_NOOP("InfoForm", "Fenster &schliessen"), {8190, 5700, 1125, 555}},
};

// Screens this small or smaller get the dialog in their top-left corner.
constexpr float SmallScreenWidth = 640;
constexpr float SmallScreenHeight = 480;

}  // namespace

InfoForm::InfoForm(DesktopServices& desktop)
    : QDialog(nullptr,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      desktop_(desktop)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("InfoForm"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/info.svg")));
    BuildControls();
}

QAbstractButton* InfoForm::Btn(int index) const
{
    return btn_.button(index);
}

void InfoForm::BuildControls()
{
    const TwipsLayout layout(font());
    setFixedSize(layout.Size(9390, 6360));

    auto* image1 = new MakerLogo(QStringLiteral(":/pictures/logo-upright.svg"),
                                 layout.Place({90, 120, 915, 6135}), this);
    connect(image1, &MakerLogo::clicked, this,
            [this] { RunCommand(desktop_, this, [this] { OpenMakerHomePage(desktop_, this); }); });

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label"));
    label_->setGeometry(layout.Place({1140, 120, 8115, 5415}));
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setWordWrap(true);
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(layout.Grown(9.75));
    label_->setFont(labelFont);

    // A 2-pixel rule from (1140, 5580) to (9300, 5580).
    auto* line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    line1->setGeometry(layout.Place({1140, 5580, 9300 - 1140, 2 * TwipsLayout::TwipsPerPixel}));

    QWidget* previous = nullptr;
    for (const ButtonLayout& place : Buttons) {
        auto* button = new WrappingButton(tr(place.caption), this);
        button->setObjectName(QStringLiteral("Btn"));
        button->setGeometry(layout.Place(place.twips));
        btn_.addButton(button, place.index);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    Btn(CloseButton)->setToolTip(tr("... bringt Sie zurück zum Programm"));
    Btn(AboutMakerButton)->setFocus();
    connect(&btn_, &QButtonGroup::idClicked, this, &InfoForm::OnBtnClick);
}

void InfoForm::showEvent(QShowEvent* event)
{
    // Loaded once, when first shown; showing it again keeps what it shows.
    if (!loaded_) {
        loaded_ = true;
        Load();
    }
    QDialog::showEvent(event);
}

void InfoForm::Load()
{
    PlaceOnScreen();
    // Framed only now, the dialog is placed again by its outer size.
    desktop_.WhenFramed(this, [this] { PlaceOnScreen(); });

    const QString browserTip = tr("... startet Ihren Web-Browser mit dem Ziel %1");
    Btn(AboutMakerButton)->setToolTip(browserTip.arg(MakerInfo::AboutMakerPage));
    Btn(MailButton)
        ->setToolTip(tr("... startet Ihr E-Mail-Programm für eine Nachricht an mich unter ''%1''")
                         .arg(MakerInfo::SupportMail));
    Btn(HomePageButton)->setToolTip(browserTip.arg(MakerInfo::HomePage));
    Btn(RegistrationButton)->setToolTip(browserTip.arg(MakerInfo::RegistrationPage));

    setWindowTitle(tr("Info über %1").arg(desktop_.AppTitle()));

    label_->setText(BuildAboutText(desktop_));
}

void InfoForm::PlaceOnScreen()
{
    const float screenHeight = desktop_.ScreenHeight() / desktop_.TwipsPerPixelY();
    const float screenWidth = desktop_.ScreenWidth() / desktop_.TwipsPerPixelX();
    if (screenHeight <= SmallScreenHeight || screenWidth <= SmallScreenWidth) {
        desktop_.SetFormTop(this, 0);
        desktop_.SetFormLeft(this, 0);
    } else {
        CenterForm(desktop_, this);
    }
}

// Every command ends at the boundary: whatever it throws is told over this
// dialog, which stays open.
void InfoForm::OnBtnClick(int index)
{
    RunCommand(desktop_, this, [this, index] {
        switch (index) {
        case MailButton:
            ShellOpen(desktop_, this,
                      QStringLiteral("mailto:") + MakerInfo::SupportMail
                          + QStringLiteral("?subject=")
                          + tr("%1%2 unter %3")
                                .arg(desktop_.AppTitle(), GetAppVersionText(desktop_),
                                     GetSystemText(desktop_)));
            break;
        case HomePageButton: OpenMakerHomePage(desktop_, this); break;
        case RegistrationButton: ShellOpen(desktop_, this, MakerInfo::RegistrationPage); break;
        case CloseButton: close(); break;
        case AboutMakerButton: ShellOpen(desktop_, this, MakerInfo::AboutMakerPage); break;
        default: break;
        }
    });
}
