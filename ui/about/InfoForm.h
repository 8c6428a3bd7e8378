#pragma once

#include "ui/TwipsPlaces.h"

#include <QButtonGroup>
#include <QDialog>

class DesktopServices;
class QAbstractButton;
class QLabel;

// The about dialog: the program's text, links to the maker's pages and a
// mail link to the maker. Its placement, texts and year are computed when it
// is first shown; closing it (button or close box) deletes it, so the next
// one is built afresh. A top-level window of its own, without an owner and
// not modal; as a dialog it closes on Escape too.
class InfoForm : public QDialog {
    Q_OBJECT

public:
    explicit InfoForm(DesktopServices& desktop);

    // The button of the array Btn with this index (0 to 4).
    QAbstractButton* Btn(int index) const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void PlaceControls();
    void Load();
    void PlaceOnScreen();
    void OnBtnClick(int index);

    DesktopServices& desktop_;
    TwipsPlaces places_;
    QButtonGroup btn_;
    QLabel* label_ = nullptr;
    bool loaded_ = false;
};
