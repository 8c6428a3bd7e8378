#include "ui/TwipsLayout.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

TwipsLayout::TwipsLayout(const QFont& font)
    : scale_(std::max({qreal(1), QFontInfo(font).pointSizeF() / ReferencePointSize,
                       qreal(QFontMetrics(font).lineSpacing()) / ReferenceLineSpacing}))
{
}

TwipsLayout TwipsLayout::Fitting(const QFont& font,
                                 const std::function<bool(const TwipsLayout&)>& placeAndFit)
{
    // Steps of 2 % up to twice the size: a text that fits nowhere leaves the
    // window at the last step rather than growing it without end.
    constexpr qreal Step = 1.02;
    constexpr int Steps = 35;
    TwipsLayout layout(font);
    for (int step = 0; !placeAndFit(layout) && step < Steps; ++step)
        layout = TwipsLayout(layout.scale_ * Step);
    return layout;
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
