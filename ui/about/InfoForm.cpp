#include "ui/about/InfoForm.h"

#include "platform/api/DesktopServices.h"
#include "ui/MakerLogo.h"
#include "ui/PictureLabel.h"
#include "ui/TwipsLayout.h"
#include "ui/about/AboutText.h"
#include "ui/about/WrappingButton.h"
#include "util/CommandBoundary.h"
#include "util/DocumentLauncher.h"
#include "util/MakerInfo.h"
#include "util/VersionTexts.h"
#include "util/WindowPlacement.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>

#include <algorithm>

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
    PlaceControls();
}

QAbstractButton* InfoForm::Btn(int index) const
{
    return btn_.button(index);
}

void InfoForm::BuildControls()
{
    auto* image1 = new MakerLogo(QStringLiteral(":/pictures/logo-upright.svg"), this);
    places_.Add(image1, {90, 120, 915, 6135});
    connect(image1, &MakerLogo::clicked, this,
            [this] { RunCommand(desktop_, this, [this] { OpenMakerHomePage(desktop_, this); }); });

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("Label"));
    places_.Add(label_, {1140, 120, 8115, 5415});
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setWordWrap(true);

    // A 2-pixel rule from (1140, 5580) to (9300, 5580).
    auto* line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    places_.Add(line1, {1140, 5580, 9300 - 1140, 2 * TwipsLayout::TwipsPerPixel});

    QWidget* previous = nullptr;
    for (const ButtonLayout& place : Buttons) {
        auto* button = new WrappingButton(tr(place.caption), this);
        button->setObjectName(QStringLiteral("Btn"));
        places_.Add(button, place.twips);
        btn_.addButton(button, place.index);
        if (previous)
            setTabOrder(previous, button);
        previous = button;
    }
    Btn(CloseButton)->setToolTip(tr("... bringt Sie zurück zum Programm"));
    Btn(AboutMakerButton)->setFocus();
    connect(&btn_, &QButtonGroup::idClicked, this, &InfoForm::OnBtnClick);
}

// Every control at the layout the window's font asks for, grown until each
// button's caption fits it wrapped; then the about text, in its own font,
// takes the height it needs at its width, and what stands below it moves
// down with the window's bottom.
void InfoForm::PlaceControls()
{
    TwipsLayout::Fitting(font(), [this](const TwipsLayout& layout) {
        setFixedSize(layout.Size(9390, 6360));
        places_.PlaceAll(layout);
        QFont labelFont(QStringLiteral("Arial"));
        labelFont.setPointSizeF(layout.Grown(9.75));
        label_->setFont(labelFont);
        const QList<WrappingButton*> buttons = findChildren<WrappingButton*>();
        return std::all_of(buttons.begin(), buttons.end(),
                           [](const WrappingButton* button) { return button->CaptionFits(); });
    });
    RedrawPictures(*this);

    const int textBottom = label_->geometry().bottom();
    const int missing = label_->heightForWidth(label_->width()) - label_->height();
    if (missing <= 0)
        return;
    label_->resize(label_->width(), label_->height() + missing);
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->y() > textBottom)
            control->move(control->x(), control->y() + missing);
    }
    setFixedSize(width(), height() + missing);
}

// A new font, the desktop's or the program's, places every control anew.
void InfoForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        PlaceControls();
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

// The dialog is placed last, by its final size, which the about text decides.
void InfoForm::Load()
{
    const QString browserTip = tr("... startet Ihren Web-Browser mit dem Ziel %1");
    Btn(AboutMakerButton)->setToolTip(browserTip.arg(MakerInfo::AboutMakerPage));
    Btn(MailButton)
        ->setToolTip(tr("... startet Ihr E-Mail-Programm für eine Nachricht an mich unter ''%1''")
                         .arg(MakerInfo::SupportMail));
    Btn(HomePageButton)->setToolTip(browserTip.arg(MakerInfo::HomePage));
    Btn(RegistrationButton)->setToolTip(browserTip.arg(MakerInfo::RegistrationPage));

    setWindowTitle(tr("Info über %1").arg(desktop_.AppTitle()));

    label_->setText(BuildAboutText(desktop_));
    PlaceControls();

    PlaceOnScreen();
    // Framed only now, the dialog is placed again by its outer size.
    desktop_.WhenFramed(this, [this] { PlaceOnScreen(); });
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
