#pragma once

#include <QLabel>

// The maker's logo as both windows show it, as Image1: its tooltip, its own
// mouse pointer, and a click of the left mouse button like a picture
// control with a click handler. The picture is the window's own.
class MakerLogo : public QLabel {
    Q_OBJECT
public:
    explicit MakerLogo(QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
