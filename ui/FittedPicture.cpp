#include "ui/FittedPicture.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap FittedPicture(const QString& svgFile, QSize box, qreal pixelRatio)
{
    QPixmap pixmap(box * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);

    QSvgRenderer renderer(svgFile);
    const QSizeF drawn = renderer.viewBoxF().size();
    const qreal ratio = drawn.width() / drawn.height();
    // The box's sides were rounded down to whole pixels: a picture in the
    // proportions of a box up to a pixel larger either way fills it.
    const bool boxProportions =
        box.width() / (box.height() + 1.0) <= ratio && ratio <= (box.width() + 1.0) / box.height();
    const QSizeF fitted =
        boxProportions ? QSizeF(box) : drawn.scaled(QSizeF(box), Qt::KeepAspectRatio);
    const QPointF topLeft((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(topLeft, fitted));
    return pixmap;
}
