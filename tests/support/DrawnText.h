#pragma once

#include <QRectF>
#include <QString>

class QWidget;

// The text a widget draws itself (its children not), as its paint event
// hands it to the painter: the characters in drawing order and the
// rectangle they take (advance by ascent and descent), in the widget's
// coordinates. Read from the drawing, it shows what a user sees, elided or
// moved as the widget drew it.
struct DrawnText {
    QString text;
    QRectF rect;
};

DrawnText DrawnTextOf(QWidget& widget);
