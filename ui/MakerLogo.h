#pragma once

#include <QLabel>

// The maker's logo as both windows show it, as Image1: the window's own
// picture fitted to the place given, its tooltip, its own mouse pointer, and
// a click of the left mouse button like a picture control with a click
// handler.
class MakerLogo : public QLabel {
    Q_OBJECT
public:
    MakerLogo(const QString& svgFile, const QRect& place, QWidget* parent);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
