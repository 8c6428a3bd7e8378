/*
 * Sets up the logo's name, tooltip, accessible name and pointer. A left-button release inside the
 * picture emits clicked, the same signal Press emits for a screen reader's press.
 */
#include "ui/MakerLogo.h"

#include <QMouseEvent>

MakerLogo::MakerLogo(const QString& svgFile, QWidget* parent) : PictureLabel(svgFile, parent)
{
    setObjectName(QStringLiteral("Image1"));
    setToolTip(
        tr("Klicken Sie hier, um noch mehr interessante Zeltwerk-Programme "
           "kennenzulernen ..."));
    setAccessibleName(tr("Startseite von Zeltwerk öffnen"));
    // The pointer's hot spot is pixel (1, 1) of the cursor image.
    setCursor(QCursor(QPixmap(QStringLiteral(":/pictures/logo-cursor.png")), 1, 1));
}

void MakerLogo::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the picture before release is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
