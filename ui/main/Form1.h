#pragma once

#include "core/SiteSettings.h"
#include "ui/TwipsPlaces.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CommonDialog;
class DesktopServices;
class InfoForm;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;

// The main window: shows the two settings and dispatches the six commands
// of its button array Btn, told apart by index, to the procedures that do
// the work. It holds the settings and hands them to those procedures.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // The indices of Btn; no others exist.
    enum BtnIndex {
        ChooseWebRootBtn = 4,
        Choose404PageBtn = 5,
        StartBtn = 8,
        EndBtn = 9,
        HelpBtn = 10,
        InfoBtn = 25,
    };

    explicit Form1(DesktopServices& desktop, QWidget* parent = nullptr);
    ~Form1() override;

    QAbstractButton* Btn(int index) const;

    // What the commands of Module1 use of the window.
    DesktopServices& Desktop() const { return desktop_; }
    CommonDialog& CommonDialog1() const { return *commonDialog1_; }
    void ShowLocalWebRoot(const QString& text);
    void ShowUsers404Page(const QString& text);
    void EnableStart(bool enabled);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void PlaceControls();
    QLabel* AddPathFrame(int index, const QString& caption, const QString& labelName, int left,
                         int top);
    QAbstractButton* AddPictureButton(int index, const QString& caption, const QString& picture,
                                      int left);
    void SetTabOrder();

    void BtnClick(int index);
    void Image1Click();
    void RunHtaccessRewrite();
    void ShowInfoForm();

    DesktopServices& desktop_;
    TwipsPlaces places_;
    SiteSettings settings_;
    std::unique_ptr<CommonDialog> commonDialog1_;
    QButtonGroup* btn_ = nullptr;
    QLabel* localWebRootLBL_ = nullptr;
    QLabel* users404PageLBL_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    // Deletes itself when closed; a closing one is hidden until then.
    QPointer<InfoForm> infoForm_;
    bool shownBefore_ = false;
    // While "&Start" runs its command, which turns the event loop.
    bool starting_ = false;
};
