#include "ui/PictureLabel.h"

#include "ui/FittedPicture.h"

#include <QScreen>
#include <QWindow>

PictureLabel::PictureLabel(const QString& svgFile, QWidget* parent)
    : QLabel(parent),
      svgFile_(svgFile)
{
}

// The window's native handle exists once it is shown; its screen, and with
// it the pixel ratio, can change from then on.
void PictureLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (const QWindow* handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &PictureLabel::Redraw, Qt::UniqueConnection);
    Redraw();
}

void PictureLabel::Redraw()
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap shown = pixmap();
    const bool drawnForThis =
        shown.devicePixelRatio() == ratio && shown.deviceIndependentSize().toSize() == size();
    if (!size().isEmpty() && !drawnForThis)
        setPixmap(FittedPicture(svgFile_, size(), ratio));
}

void RedrawPictures(const QWidget& window)
{
    for (PictureLabel* picture : window.findChildren<PictureLabel*>())
        picture->Redraw();
}
