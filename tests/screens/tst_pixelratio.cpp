#include "tests/support/PictureFit.h"
#include "tests/support/ScriptedDesktop.h"
#include "ui/PictureLabel.h"
#include "ui/about/InfoForm.h"
#include "ui/main/Form1.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// The drawing each picture shows.
QString DrawingOf(const PictureLabel& picture)
{
    if (picture.window()->objectName() == QLatin1String("InfoForm"))
        return QStringLiteral(":/pictures/logo-upright.svg");
    if (picture.objectName() == QLatin1String("Image1"))
        return QStringLiteral(":/pictures/logo-banner.svg");
    return QStringLiteral(":/pictures/side-404.svg");
}

// What is wrong with the pictures of the window at this pixel ratio: each
// must be drawn with as many pixels as the screen shows for it, and fill
// its control; empty when all are right.
QStringList PictureProblems(const QWidget& window, qreal ratio)
{
    QStringList problems;
    for (const PictureLabel* picture : window.findChildren<PictureLabel*>()) {
        const QPixmap shown = picture->pixmap();
        if (shown.devicePixelRatio() != ratio || shown.size() != picture->size() * ratio)
            problems.append(QStringLiteral("%1: %2x%3 Pixel bei Verhältnis %4 für %5x%6")
                                .arg(picture->objectName())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(shown.devicePixelRatio())
                                .arg(picture->width())
                                .arg(picture->height()));
        else if (const QString problem = PictureFitProblem(*picture, DrawingOf(*picture));
                 !problem.isEmpty())
            problems.append(picture->objectName() + QStringLiteral(": ") + problem);
    }
    return problems;
}

}  // namespace

// Moved to a screen of another pixel density, a window draws its pictures
// again with that screen's pixels, so that they stay sharp.
class PixelRatioTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesDrawnAgainOnAScreenOfAnotherDensity_data();
    void picturesDrawnAgainOnAScreenOfAnotherDensity();
};

void PixelRatioTest::initTestCase()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens[0]->devicePixelRatio(), 1.0);
    QCOMPARE(screens[1]->devicePixelRatio(), 2.0);
}

void PixelRatioTest::picturesDrawnAgainOnAScreenOfAnotherDensity_data()
{
    QTest::addColumn<bool>("about");
    QTest::newRow("Form1") << false;
    QTest::newRow("InfoForm") << true;
}

void PixelRatioTest::picturesDrawnAgainOnAScreenOfAnotherDensity()
{
    QFETCH(bool, about);
    ScriptedDesktop desktop;
    std::unique_ptr<QWidget> window;
    if (about)
        window = std::make_unique<InfoForm>(desktop);
    else
        window = std::make_unique<Form1>(desktop);
    window->move(20, 20);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(PictureProblems(*window, 1), QStringList());

    QScreen* dense = QGuiApplication::screens().at(1);
    window->move(dense->geometry().topLeft() + QPoint(20, 20));
    QTRY_COMPARE(window->screen(), dense);
    QTRY_COMPARE(PictureProblems(*window, 2), QStringList());
}

QTEST_MAIN(PixelRatioTest)
#include "tst_pixelratio.moc"
