#include "ui/TwipsLayout.h"

#include <QFont>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

TwipsLayout::TwipsLayout(const QFont& font)
    : scale_(std::max(qreal(1), QFontInfo(font).pointSizeF() / ReferencePointSize))
{
}

int TwipsLayout::Pixels(int twips) const
{
    // Whole pixels, the remainder dropped; the small addend keeps a product
    // such as 2865 / 15 * 1.0 from landing just below its whole number.
    return static_cast<int>(std::floor(twips * scale_ / TwipsPerPixel + 1e-6));
}

QRect TwipsLayout::Place(const QRect& twips) const
{
    return {Pixels(twips.x()), Pixels(twips.y()), Pixels(twips.width()), Pixels(twips.height())};
}

QSize TwipsLayout::Size(int widthTwips, int heightTwips) const
{
    return {Pixels(widthTwips), Pixels(heightTwips)};
}
