#include "FittedPicture.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap FittedPicture(const QString& svgFile, QSize box, qreal pixelRatio)
{
    QPixmap pixmap(box * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);

    QSvgRenderer renderer(svgFile);
    QSizeF fitted = renderer.viewBoxF().size().scaled(QSizeF(box), Qt::KeepAspectRatio);
    // A box whose sides were rounded to whole pixels may miss the picture's
    // proportions by up to a pixel each way; the picture then fills it
    // rather than leave a seam.
    if (box.width() - fitted.width() < 2 && box.height() - fitted.height() < 2)
        fitted = QSizeF(box);
    const QPointF topLeft((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(topLeft, fitted));
    return pixmap;
}
