#pragma once

#include <QPixmap>

class QSize;
class QString;

// One of the program's SVG pictures drawn for a control of the given size:
// as large as fits without distortion, centred, and sharp at the screen's
// pixel ratio. A picture drawn in the control's proportions fills it.
QPixmap FittedPicture(const QString& svgFile, QSize box, qreal pixelRatio);
