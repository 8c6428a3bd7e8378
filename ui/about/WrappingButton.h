#pragma once

#include <QPushButton>

class QStyleOptionButton;

// A push button whose caption wraps onto several lines when it is wider
// than the button, as the about dialog's narrow link buttons need. The
// caption stays the button's text, so its access key and accessible name
// work as usual.
class WrappingButton : public QPushButton {
    Q_OBJECT

public:
    explicit WrappingButton(const QString& caption, QWidget* parent);

    // Whether the caption, wrapped at the button's width, fits inside it.
    bool CaptionFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the style puts a button's contents, inside its frame and margins.
    QRect CaptionRoom(const QStyleOptionButton& option) const;
};
