#pragma once

#include <QRect>

#include <functional>

class QFont;

// Places a window's controls from positions in twips. The windows were drawn
// at 96 dpi, 15 twips to the pixel, for texts in the reference font; a window
// whose texts need more room (a larger font, or a face with taller lines)
// grows with all its controls by one factor, so that every text keeps its
// room and the window its proportions. Qt's high-DPI scaling takes the
// resulting device-independent pixels to the screen.
class TwipsLayout {
public:
    // Qt's default font size where the desktop sets none.
    static constexpr qreal ReferencePointSize = 9;
    // The line spacing in pixels of the reference font (DejaVu Sans 9 pt at
    // 96 dpi, Qt's default on Linux): the height every one-line text was
    // given room for.
    static constexpr int ReferenceLineSpacing = 14;
    static constexpr int TwipsPerPixel = 15;

    // The layout of a window whose texts are shown in this font, measured by
    // its point size and by its own line spacing; a font that needs less than
    // the reference keeps the reference geometry.
    explicit TwipsLayout(const QFont& font);

    // The layout for the font at which every text fits: placeAndFit places
    // the controls at a layout and says whether every text has its room.
    // The layout grows in small steps until it does.
    static TwipsLayout Fitting(const QFont& font,
                               const std::function<bool(const TwipsLayout&)>& placeAndFit);

    int Pixels(int twips) const;
    QRect Place(const QRect& twips) const;
    QSize Size(int widthTwips, int heightTwips) const;
    // A size chosen for the reference font (a font's points, a picture's
    // pixels), grown with the layout.
    qreal Grown(qreal atReference) const { return atReference * scale_; }

private:
    explicit TwipsLayout(qreal scale) : scale_(scale) {}

    qreal scale_;
};
