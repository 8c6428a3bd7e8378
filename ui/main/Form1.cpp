#include "ui/main/Form1.h"

#include "platform/api/DesktopServices.h"
#include "util/DocumentLauncher.h"
#include "ui/FittedPicture.h"
#include "core/HtaccessFile.h"
#include "ui/about/InfoForm.h"
#include "ui/MakerLogo.h"
#include "ui/main/Module1.h"
#include "ui/main/PathLabel.h"
#include "ui/TwipsLayout.h"
#include "util/WholeFile.h"
#include "util/WindowPlacement.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Qt announces a plain top-level widget as an anonymous pane; screen
// readers should meet the main window as a frame, like any application's.
QAccessibleInterface* AccessibleMainWindow(const QString& className, QObject* object)
{
    if (className == QLatin1String(Form1::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

Form1::Form1(DesktopServices& desktop, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint),
      desktop_(desktop),
      layout_(font())
{
    setObjectName(QStringLiteral("Form1"));
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(&AccessibleMainWindow);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    commonDialog1_ = desktop_.CreateCommonDialog(this);
    BuildControls();
    setWindowTitle(desktop_.AppTitle());
}

Form1::~Form1() = default;

QAbstractButton* Form1::Btn(int index) const
{
    return btn_->button(index);
}

void Form1::ShowLocalWebRoot(const QString& text)
{
    localWebRootLBL_->setText(text);
}

void Form1::ShowUsers404Page(const QString& text)
{
    users404PageLBL_->setText(text);
}

void Form1::EnableStart(bool enabled)
{
    Btn(StartBtn)->setEnabled(enabled);
}

void Form1::BuildControls()
{
    setFixedSize(layout_.Size(9105, 3330));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/start-404.svg")));
    btn_ = new QButtonGroup(this);

    auto* image3 = new QLabel(this);
    image3->setObjectName(QStringLiteral("Image3"));
    image3->setGeometry(layout_.Place({90, 90, 1845, 3135}));
    image3->setPixmap(FittedPicture(QStringLiteral(":/pictures/side-404.svg"), image3->size(),
                                    devicePixelRatioF()));
    image3->setAccessibleName(QStringLiteral("Zierbild: Leuchtturm"));

    localWebRootLBL_ =
        AddPathFrame(0, QStringLiteral("Position des lokalen Web-Hauptverzeichnisses"),
                     QStringLiteral("LocalWebRootLBL"), 1995, 90);
    users404PageLBL_ = AddPathFrame(
        1, QStringLiteral("Position der Datei, die bei einem 404-Fehler angezeigt werden soll"),
        QStringLiteral("Users404PageLBL"), 2010, 1050);
    // Both buttons read "Pfad"; the name says what each chooses.
    Btn(ChooseWebRootBtn)
        ->setAccessibleName(QStringLiteral("Pfad des Web-Hauptverzeichnisses wählen"));
    Btn(Choose404PageBtn)->setAccessibleName(QStringLiteral("Pfad der 404-Seite wählen"));

    frame2_ = new QGroupBox(QStringLiteral("Steuerung"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    frame2_->setGeometry(layout_.Place({2010, 2010, 7005, 1215}));

    auto* image1 = new MakerLogo(frame2_);
    image1->setGeometry(layout_.Place({150, 270, 2865, 780}));
    image1->setPixmap(FittedPicture(QStringLiteral(":/pictures/logo-banner.svg"), image1->size(),
                                    devicePixelRatioF()));
    connect(image1, &MakerLogo::clicked, this, &Form1::Image1Click);

    AddPictureButton(InfoBtn, QStringLiteral("&Info"), QStringLiteral("info.svg"), 3420);
    AddPictureButton(HelpBtn, QStringLiteral("&Hilfe"), QStringLiteral("help.svg"), 4290);
    AddPictureButton(EndBtn, QStringLiteral("&Ende"), QStringLiteral("end.svg"), 5160);
    QAbstractButton* start =
        AddPictureButton(StartBtn, QStringLiteral("&Start"), QStringLiteral("start-404.svg"), 6030);
    QFont startFont = start->font();
    startFont.setBold(true);
    start->setFont(startFont);
    start->setEnabled(false);

    connect(btn_, &QButtonGroup::idClicked, this, &Form1::BtnClick);
    SetTabOrder();
    Btn(ChooseWebRootBtn)->setFocus();
}

// One of the two frames that show a path in a label, with its "&Pfad"
// button; the button's index is 4 for the first frame and 5 for the second.
// Returns the label.
QLabel* Form1::AddPathFrame(int index, const QString& caption, const QString& labelName,
                            int left, int top)
{
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    frame->setGeometry(layout_.Place({left, top, 7020, 900}));

    auto* label = new PathLabel(SiteSettings::None, frame);
    label->setObjectName(labelName);
    label->setGeometry(layout_.Place({180, 390, 5985, 315}));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAccessibleDescription(caption);

    auto* button = new QPushButton(QStringLiteral("&Pfad"), frame);
    const int buttonIndex = ChooseWebRootBtn + index;
    button->setObjectName(QStringLiteral("Btn(%1)").arg(buttonIndex));
    button->setGeometry(layout_.Place({6210, 390, 645, 315}));
    button->setAccessibleDescription(caption);
    btn_->addButton(button, buttonIndex);
    return label;
}

// A button of the "Steuerung" frame: its picture with the caption beneath.
QAbstractButton* Form1::AddPictureButton(int index, const QString& caption,
                                         const QString& picture, int left)
{
    auto* button = new QToolButton(frame2_);
    button->setObjectName(QStringLiteral("Btn(%1)").arg(index));
    button->setGeometry(layout_.Place({left, 240, 825, 825}));
    button->setText(caption);
    button->setIcon(QIcon(QStringLiteral(":/pictures/") + picture));
    const int iconSize = qRound(layout_.Grown(32));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    btn_->addButton(button, index);
    return button;
}

// Frames, labels and pictures take no focus; the buttons are reached in
// this order.
void Form1::SetTabOrder()
{
    const int order[] = {ChooseWebRootBtn, Choose404PageBtn, InfoBtn, HelpBtn, EndBtn, StartBtn};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(Btn(order[i - 1]), Btn(order[i]));
}

void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shownBefore_) {
        shownBefore_ = true;
        QUASTSAMMLUNG::CenterForm(desktop_, this);
        // Framed only now, the window is centred again by its outer size.
        desktop_.WhenFramed(this, [this] { QUASTSAMMLUNG::CenterForm(desktop_, this); });
    }
}

void Form1::BtnClick(int index)
{
    switch (index) {
    case ChooseWebRootBtn:
        Module1::ChooseLocalWebRoot(*this, settings_);
        break;
    case Choose404PageBtn:
        Module1::Choose404Page(*this, settings_);
        break;
    case StartBtn:
        RunHtaccessRewrite();
        break;
    case EndBtn:
        desktop_.EndProgram();
        break;
    case HelpBtn:
        QUASTSAMMLUNG::ShowHtmlHelp(desktop_);
        break;
    case InfoBtn:
        ShowInfoForm();
        break;
    default:
        break;
    }
}

void Form1::Image1Click()
{
    QUASTSAMMLUNG::OpenMakerHomePage(desktop_);
}

// A file that cannot be read or written is reported with its number, path
// and reason; the window and both settings stay, so that the user can mend
// the cause and start again.
void Form1::RunHtaccessRewrite()
{
    try {
        WriteHtaccess(settings_.LocalWebRoot(), settings_.Users404PageText());
    } catch (const QUASTSAMMLUNG::FileError& error) {
        desktop_.MsgBox(error.Description(), MsgBoxStyle::Critical);
        return;
    }
    desktop_.MsgBox(QStringLiteral("Fertig: Alle Eintragungen abgeschlossen."),
                    MsgBoxStyle::Information);
}

// One about dialog for the whole program, without an owner and not modal;
// after it was closed, the next one is built afresh.
void Form1::ShowInfoForm()
{
    if (!infoForm_ || !infoForm_->isVisible())
        infoForm_ = new InfoForm(desktop_);
    infoForm_->show();
    infoForm_->raise();
    infoForm_->activateWindow();
}
