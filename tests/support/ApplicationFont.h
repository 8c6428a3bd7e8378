#pragma once

#include <QApplication>
#include <QFont>
#include <QTest>

// The font size the windows were drawn for: Qt's default where the desktop
// sets none.
inline constexpr qreal ReferencePoints = 9;

// Sets the application's font size for one test, as a desktop would, and
// puts the old font back afterwards.
class ApplicationFont {
public:
    explicit ApplicationFont(qreal points) : old_(QApplication::font())
    {
        QFont font = old_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(old_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont old_;
};

// A column "points" with the desktop font sizes users meet: Qt's default,
// KDE's, GNOME's and a large one.
inline void AddDesktopFontSizes()
{
    QTest::addColumn<qreal>("points");
    for (qreal points : {9.0, 10.0, 11.0, 13.0})
        QTest::addRow("%g pt", points) << points;
}
