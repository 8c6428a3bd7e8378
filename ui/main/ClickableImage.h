#pragma once

#include <QLabel>

// A picture that reacts to a click of the left mouse button, like a
// picture control with a click handler.
class ClickableImage : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
