#pragma once

#include <QRect>

// The windows are laid out in twips at 96 dpi, 15 twips to the pixel; Qt's
// high-DPI scaling takes the resulting device-independent pixels to the
// screen.
inline constexpr int LayoutTwipsPerPixel = 15;

constexpr QRect FromTwips(const QRect& twips)
{
    return {twips.x() / LayoutTwipsPerPixel, twips.y() / LayoutTwipsPerPixel,
            twips.width() / LayoutTwipsPerPixel, twips.height() / LayoutTwipsPerPixel};
}
