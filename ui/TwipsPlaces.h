#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

class TwipsLayout;

// The controls of a window with their places in twips, relative to their
// containers, so that the window can place them all again at another layout
// when its font changes.
class TwipsPlaces {
public:
    // Remembers the control's place; it is placed with the next PlaceAll.
    void Add(QWidget* control, const QRect& twips);
    void PlaceAll(const TwipsLayout& layout) const;

private:
    std::vector<std::pair<QPointer<QWidget>, QRect>> places_;
};
