/*
 * Checks CenterForm against a ScriptedDesktop that records the calls it gets. Each row gives the
 * screen and form sizes in twips, and the form starts at 123, 456. The test expects the new left
 * and top and exactly two calls, SetFormLeft and then SetFormTop.
 */
#include "tests/support/ScriptedDesktop.h"
#include "util/WindowPlacement.h"

#include <QTest>

using namespace QUASTSAMMLUNG;

class TestCenterForm : public QObject {
    Q_OBJECT

private slots:
    void centres_data();
    void centres();
};

void TestCenterForm::centres_data()
{
    QTest::addColumn<float>("screenWidth");
    QTest::addColumn<float>("screenHeight");
    QTest::addColumn<float>("formWidth");
    QTest::addColumn<float>("formHeight");
    QTest::addColumn<float>("expectedLeft");
    QTest::addColumn<float>("expectedTop");

    // The free space across is 12000 − 6015 = 5985; halved that is 2992.5, and 2992 is expected.
    // Down it is 6000, and halved that gives 3000.
    QTest::newRow("odd free space drops the remainder")
        << 12000.f << 9000.f << 6015.f << 3000.f << 2992.f << 3000.f;
    // 9600 − 9615 = −15 and 7200 − 7215 = −15; halving gives −7.5, which must come out as −7 and
    // not −8.
    QTest::newRow("oversized window rounds toward zero")
        << 9600.f << 7200.f << 9615.f << 7215.f << -7.f << -7.f;
    QTest::newRow("window as large as the screen")
        << 9600.f << 7200.f << 9600.f << 7200.f << 0.f << 0.f;
    // 9600 − 6000 = 3600 gives 1800, while 7200 − 7500 = −300 gives −150: each axis is centred on
    // its own, even when the form is taller than the screen.
    QTest::newRow("axes independent: fits across, not down")
        << 9600.f << 7200.f << 6000.f << 7500.f << 1800.f << -150.f;
    // A half is rounded before halving, so 1.5 becomes 2 and then 1 (not 0).
    QTest::newRow("half rounded to even, then halved")
        << 6001.5f << 6002.5f << 6000.f << 6000.f << 1.f << 1.f;
    // As in the row before, where 2.5 rounds to 2 and gives 1, halves go to the even neighbour:
    // −1.5 becomes −2 and then −1, and −0.5 becomes 0.
    QTest::newRow("negative half rounded to even, then halved")
        << 6000.f << 6000.f << 6001.5f << 6000.5f << -1.f << 0.f;
}

void TestCenterForm::centres()
{
    QFETCH(float, screenWidth);
    QFETCH(float, screenHeight);
    QFETCH(float, formWidth);
    QFETCH(float, formHeight);
    QFETCH(float, expectedLeft);
    QFETCH(float, expectedTop);

    ScriptedDesktop desktop;
    QObject form;
    desktop.screenWidth = screenWidth;
    desktop.screenHeight = screenHeight;
    desktop.forms[&form] = {123, 456, formWidth, formHeight};

    CenterForm(desktop, &form);

    QCOMPARE(desktop.forms[&form].left, expectedLeft);
    QCOMPARE(desktop.forms[&form].top, expectedTop);
    // Exactly two calls in this order: left is set before top, and nothing else is called.
    QCOMPARE(desktop.calls.size(), 2);
    QCOMPARE(desktop.calls[0].kind, QStringLiteral("SetFormLeft"));
    QCOMPARE(desktop.calls[1].kind, QStringLiteral("SetFormTop"));
}

QTEST_GUILESS_MAIN(TestCenterForm)
#include "tst_centerform.moc"
