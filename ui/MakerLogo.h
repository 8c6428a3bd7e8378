#pragma once

#include "ui/PictureLabel.h"

// The maker's logo as both windows show it, as Image1: the window's own
// picture, its tooltip, its own mouse pointer, and a click of the left mouse
// button like a picture control with a click handler. Screen readers meet it
// as a link to the maker's home page that they can press.
class MakerLogo : public PictureLabel {
    Q_OBJECT
public:
    MakerLogo(const QString& svgFile, QWidget* parent);

    // What a click does, for a press that comes from elsewhere than the
    // mouse (a screen reader).
    void Press() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
