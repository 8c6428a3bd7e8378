#pragma once

#include <QRect>

class QFont;

// Places a window's controls from positions in twips. The windows were drawn
// at 96 dpi, 15 twips to the pixel, for texts in the reference font; a window
// whose texts are set larger grows with all its controls by one factor, so
// that every text keeps its room and the window its proportions. Qt's
// high-DPI scaling takes the resulting device-independent pixels to the
// screen.
class TwipsLayout {
public:
    // Qt's default font size where the desktop sets none.
    static constexpr qreal ReferencePointSize = 9;
    static constexpr int TwipsPerPixel = 15;

    // The layout of a window whose texts are shown in this font; a font
    // smaller than the reference keeps the reference geometry.
    explicit TwipsLayout(const QFont& font);

    int Pixels(int twips) const;
    QRect Place(const QRect& twips) const;
    QSize Size(int widthTwips, int heightTwips) const;
    // A size chosen for the reference font (a font's points, a picture's
    // pixels), grown with the layout.
    qreal Grown(qreal atReference) const { return atReference * scale_; }

private:
    qreal scale_;
};
