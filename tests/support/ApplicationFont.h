#pragma once

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QTest>

// The font size the windows were drawn for: Qt's default where the desktop
// sets none.
inline constexpr qreal ReferencePoints = 9;

// The faces the windows are tried in: Qt's default on Linux, and a serif
// whose letters are wider, as a desktop or Wine may set.
inline const QString SansFace = QStringLiteral("DejaVu Sans");
inline const QString SerifFace = QStringLiteral("DejaVu Serif");
// A serif with lines half again as tall as its size asks for, like the one
// Wine puts in Arial's place (package fonts-urw-base35).
inline const QString TallLinesFace = QStringLiteral("C059");

// Sets the application's font size, and its face where one is named, for
// one test, as a desktop would; puts the old font back afterwards.
class ApplicationFont {
public:
    explicit ApplicationFont(qreal points, const QString& family = {}) : old_(QApplication::font())
    {
        QFont font = old_;
        if (!family.isEmpty())
            font.setFamilies({family});
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(old_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont old_;
};

// Puts another face in Arial's place for one test, as a system without
// Arial does.
class ArialStandIn {
public:
    explicit ArialStandIn(const QString& family) { QFont::insertSubstitution(Arial, family); }
    ~ArialStandIn() { QFont::removeSubstitutions(Arial); }
    ArialStandIn(const ArialStandIn&) = delete;
    ArialStandIn& operator=(const ArialStandIn&) = delete;

private:
    const QString Arial = QStringLiteral("Arial");
};

// Fails the running test when the face is not installed: a missing face
// would be replaced silently and the test would try another.
inline bool FaceInstalled(const QString& family)
{
    if (QFontDatabase::hasFamily(family))
        return true;
    QTest::qFail(qPrintable(QStringLiteral("Die Schrift „%1“ fehlt.").arg(family)), __FILE__,
                 __LINE__);
    return false;
}

// The columns "family" and "points" with the desktop fonts users meet: Qt's
// default size, KDE's, GNOME's and a large one, each in both faces.
inline void AddDesktopFonts()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    for (const QString& family : {SansFace, SerifFace}) {
        if (!FaceInstalled(family))
            return;
        for (qreal points : {9.0, 10.0, 11.0, 13.0})
            QTest::addRow("%s, %g pt", qPrintable(family), points) << family << points;
    }
}
