/*
 * Keeps each control with its twip rectangle and applies them all at a layout; the QPointer lets
 * PlaceAll skip a control deleted since Add.
 */
#include "ui/TwipsPlaces.h"

#include "ui/TwipsLayout.h"

void TwipsPlaces::Add(QWidget* control, const QRect& twips)
{
    places_.emplace_back(control, twips);
}

void TwipsPlaces::PlaceAll(const TwipsLayout& layout) const
{
    for (const auto& [control, twips] : places_) {
        if (control)
            control->setGeometry(layout.Place(twips));
    }
}
