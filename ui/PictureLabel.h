#pragma once

#include <QLabel>

// One of the program's SVG pictures in a picture control: drawn as large as
// fits without distortion, for the control's size and the screen's pixel
// ratio. It is drawn again when the window moves to a screen with another
// pixel ratio, so that it stays sharp, and when the window has placed it
// anew (a new font).
class PictureLabel : public QLabel {
    Q_OBJECT

public:
    PictureLabel(const QString& svgFile, QWidget* parent);

    // Draws the picture for the control's present size and pixel ratio,
    // unless it is drawn so already.
    void Redraw();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString svgFile_;
};

// Draws every picture of the window for its present place, after the window
// has placed its controls anew.
void RedrawPictures(const QWidget& window);
