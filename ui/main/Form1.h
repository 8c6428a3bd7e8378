#pragma once

#include "SiteSettings.h"
#include "TwipsLayout.h"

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
// the work.
class Form1 : public QWidget {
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

    DesktopServices& Desktop() { return desktop_; }
    SiteSettings& Settings() { return settings_; }
    CommonDialog& CommonDialog1() { return *commonDialog1_; }
    QLabel* LocalWebRootLBL() const { return localWebRootLBL_; }
    QLabel* Users404PageLBL() const { return users404PageLBL_; }
    QAbstractButton* Btn(int index) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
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
    // One factor for the whole window, taken from its font.
    const TwipsLayout layout_;
    SiteSettings settings_;
    std::unique_ptr<CommonDialog> commonDialog1_;
    QButtonGroup* btn_ = nullptr;
    QLabel* localWebRootLBL_ = nullptr;
    QLabel* users404PageLBL_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    // Deletes itself when closed; a closing one is hidden until then.
    QPointer<InfoForm> infoForm_;
    bool shownBefore_ = false;
};
