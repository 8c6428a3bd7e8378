#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several lines when it is wider
// than the button, as the about dialog's narrow link buttons need. The
// caption stays the button's text, so its access key and accessible name
// work as usual.
class WrappingButton : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
