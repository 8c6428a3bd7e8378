#pragma once

#include <QString>

class QLabel;

// What is wrong with how a picture control shows an SVG picture: empty when
// the picture was drawn in the control's proportions (within the pixel its
// sides were rounded to) and fills the control without an empty stripe.
QString PictureFitProblem(const QLabel& control, const QString& svgFile);
