#include "ui/main/Form1.h"

#include "platform/api/DesktopServices.h"
#include "ui/AccessibleControls.h"
#include "ui/MakerLogo.h"
#include "ui/PictureLabel.h"
#include "ui/TwipsLayout.h"
#include "ui/about/InfoForm.h"
#include "ui/main/Module1.h"
#include "ui/main/PathLabel.h"
#include "ui/main/StartCommand.h"
#include "util/CommandBoundary.h"
#include "util/DocumentLauncher.h"
#include "util/WindowPlacement.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

#include <algorithm>

Form1::Form1(DesktopServices& desktop, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      desktop_(desktop)
{
    setObjectName(QStringLiteral("Form1"));
    commonDialog1_ = desktop_.CreateCommonDialog(this);
    BuildControls();
    PlaceControls();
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

// A disabled "Start" tells screen readers what it waits for; while its
// command runs, it stays disabled.
void Form1::EnableStart(bool enabled)
{
    QAbstractButton* start = Btn(StartBtn);
    start->setEnabled(enabled && !starting_);
    start->setAccessibleDescription(
        starting_     ? tr("Erst wieder wählbar, wenn die Prüfung der Site fertig ist.")
            : enabled ? QString()
                      : tr("Erst wählbar, wenn beide Pfade gewählt sind: das lokale "
                           "Web-Hauptverzeichnis und die Datei für den 404-Fehler."));
}

void Form1::BuildControls()
{
    setWindowIcon(QIcon(QStringLiteral(":/pictures/start-404.svg")));
    btn_ = new QButtonGroup(this);

    auto* image3 = new PictureLabel(QStringLiteral(":/pictures/side-404.svg"), this);
    image3->setObjectName(QStringLiteral("Image3"));
    places_.Add(image3, {90, 90, 1845, 3135});
    MarkDecorative(image3);

    localWebRootLBL_ = AddPathFrame(0, tr("Position des lokalen Web-Hauptverzeichnisses"),
                                    QStringLiteral("LocalWebRootLBL"), 1995, 90);
    users404PageLBL_ =
        AddPathFrame(1, tr("Position der Datei, die bei einem 404-Fehler angezeigt werden soll"),
                     QStringLiteral("Users404PageLBL"), 2010, 1050);
    ShowLocalWebRoot(settings_.LocalWebRootText());
    ShowUsers404Page(settings_.Users404PageText());
    // Both buttons read "Pfad"; the name says what each chooses.
    Btn(ChooseWebRootBtn)->setAccessibleName(tr("Pfad des Web-Hauptverzeichnisses wählen"));
    Btn(Choose404PageBtn)->setAccessibleName(tr("Pfad der 404-Seite wählen"));

    frame2_ = new QGroupBox(tr("Steuerung"), this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    places_.Add(frame2_, {2010, 2010, 7005, 1215});

    auto* image1 = new MakerLogo(QStringLiteral(":/pictures/logo-banner.svg"), frame2_);
    places_.Add(image1, {150, 270, 2865, 780});
    connect(image1, &MakerLogo::clicked, this, &Form1::Image1Click);

    AddPictureButton(InfoBtn, tr("&Info"), QStringLiteral("info.svg"), 3420);
    AddPictureButton(HelpBtn, tr("&Hilfe"), QStringLiteral("help.svg"), 4290);
    AddPictureButton(EndBtn, tr("&Ende"), QStringLiteral("end.svg"), 5160);
    QAbstractButton* start =
        AddPictureButton(StartBtn, tr("&Start"), QStringLiteral("start-404.svg"), 6030);
    QFont startFont = start->font();
    startFont.setBold(true);
    start->setFont(startFont);
    EnableStart(false);

    connect(btn_, &QButtonGroup::idClicked, this, &Form1::BtnClick);
    SetTabOrder();
    Btn(ChooseWebRootBtn)->setFocus();
}

// One of the two frames that show a path in a label, with its "&Pfad"
// button; the button's index is 4 for the first frame and 5 for the second.
// Returns the label.
QLabel* Form1::AddPathFrame(int index, const QString& caption, const QString& labelName, int left,
                            int top)
{
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("Frame1(%1)").arg(index));
    places_.Add(frame, {left, top, 7020, 900});

    auto* label = new PathLabel(frame);
    label->setObjectName(labelName);
    places_.Add(label, {180, 390, 5985, 315});
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAccessibleDescription(caption);

    auto* button = new QPushButton(tr("&Pfad"), frame);
    const int buttonIndex = ChooseWebRootBtn + index;
    button->setObjectName(QStringLiteral("Btn(%1)").arg(buttonIndex));
    places_.Add(button, {6210, 390, 645, 315});
    button->setAccessibleDescription(caption);
    btn_->addButton(button, buttonIndex);
    return label;
}

// A button of the "Steuerung" frame: its picture with the caption beneath.
QAbstractButton* Form1::AddPictureButton(int index, const QString& caption, const QString& picture,
                                         int left)
{
    auto* button = new QToolButton(frame2_);
    button->setObjectName(QStringLiteral("Btn(%1)").arg(index));
    places_.Add(button, {left, 240, 825, 825});
    button->setText(caption);
    button->setIcon(QIcon(QStringLiteral(":/pictures/") + picture));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setFocusPolicy(Qt::StrongFocus);
    btn_->addButton(button, index);
    return button;
}

// Every control at the layout the window's font asks for, grown until each
// frame's caption fits: Qt measures a caption with the style's margins.
void Form1::PlaceControls()
{
    TwipsLayout::Fitting(font(), [this](const TwipsLayout& layout) {
        setFixedSize(layout.Size(9105, 3330));
        places_.PlaceAll(layout);
        const int iconSize = qRound(layout.Grown(32));
        for (QToolButton* button : frame2_->findChildren<QToolButton*>())
            button->setIconSize(QSize(iconSize, iconSize));
        const QList<QGroupBox*> frames = findChildren<QGroupBox*>();
        return std::all_of(frames.begin(), frames.end(), [](const QGroupBox* frame) {
            return frame->minimumSizeHint().width() <= frame->width();
        });
    });
    RedrawPictures(*this);
}

// A new font, the desktop's or the program's, places every control anew.
void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        PlaceControls();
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

// Every command ends at the boundary: whatever it throws is told over this
// window, which stays open with both settings, so that the user can mend
// the cause and try again.
void Form1::BtnClick(int index)
{
    QUASTSAMMLUNG::RunCommand(desktop_, this, [this, index] {
        switch (index) {
        case ChooseWebRootBtn: Module1::ChooseLocalWebRoot(*this, settings_); break;
        case Choose404PageBtn: Module1::Choose404Page(*this, settings_); break;
        case StartBtn: RunHtaccessRewrite(); break;
        case EndBtn: desktop_.EndProgram(); break;
        case HelpBtn: QUASTSAMMLUNG::ShowHtmlHelp(desktop_, this); break;
        case InfoBtn: ShowInfoForm(); break;
        default: break;
        }
    });
}

void Form1::Image1Click()
{
    QUASTSAMMLUNG::RunCommand(desktop_, this,
                              [this] { QUASTSAMMLUNG::OpenMakerHomePage(desktop_, this); });
}

// A file that cannot be read or written, or a refused rewrite, ends at the
// boundary with its message; the report of what changed then does not follow.
// The check after the write turns the event loop, so the window answers
// meanwhile: "&Start" waits until the command is over, however it ends.
void Form1::RunHtaccessRewrite()
{
    starting_ = true;
    EnableStart(false);
    const auto over = qScopeGuard([this] {
        starting_ = false;
        EnableStart(settings_.IsReadyToStart());
    });
    RunStartCommand(desktop_, this, settings_);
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
