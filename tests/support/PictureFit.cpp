#include "tests/support/PictureFit.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSvgRenderer>

#include <cmath>

QString PictureFitProblem(const QLabel& control, const QString& svgFile)
{
    const QSizeF drawn = QSvgRenderer(svgFile).viewBoxF().size();
    // Each side of the box may be rounded by up to a pixel, which moves its
    // ratio by at most (1 + ratio) / height.
    const qreal boxRatio = qreal(control.width()) / control.height();
    if (std::abs(drawn.width() / drawn.height() - boxRatio) > (1 + boxRatio) / control.height())
        return QStringLiteral("Bild %1:%2, Feld %3x%4")
            .arg(drawn.width())
            .arg(drawn.height())
            .arg(control.width())
            .arg(control.height());

    const QPixmap picture = control.pixmap();
    if (picture.deviceIndependentSize() != QSizeF(control.size()))
        return QStringLiteral("Bild %1x%2 für ein Feld von %3x%4")
            .arg(picture.deviceIndependentSize().width())
            .arg(picture.deviceIndependentSize().height())
            .arg(control.width())
            .arg(control.height());

    // No empty stripe along an edge: at most half a pixel is left clear.
    const QImage image = picture.toImage();
    const int middleX = image.width() / 2;
    const int middleY = image.height() / 2;
    for (const QPoint edge : {QPoint(middleX, 0), QPoint(middleX, image.height() - 1),
                              QPoint(0, middleY), QPoint(image.width() - 1, middleY)}) {
        if (qAlpha(image.pixel(edge)) < 128)
            return QStringLiteral("leer bei %1,%2").arg(edge.x()).arg(edge.y());
    }
    return {};
}
