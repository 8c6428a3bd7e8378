#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

// The size of the window and the geometry of every control, in the order
// the window made them: two windows laid out alike give equal lists.
inline QList<QRect> Geometries(const QWidget& window)
{
    QList<QRect> geometries{QRect(QPoint(), window.size())};
    for (const QWidget* control : window.findChildren<QWidget*>())
        geometries.append(control->geometry());
    return geometries;
}
