#include "ScriptedDesktop.h"
#include "WindowPlacement.h"

#include <QTest>

using namespace QUASTSAMMLUNG;

class TestCenterForm : public QObject {
    Q_OBJECT

private slots:
    void centres_data();
    void centres();
    void centresAgainByTheFrameTheWindowGets();
};

void TestCenterForm::centres_data()
{
    QTest::addColumn<float>("screenWidth");
    QTest::addColumn<float>("screenHeight");
    QTest::addColumn<float>("formWidth");
    QTest::addColumn<float>("formHeight");
    QTest::addColumn<float>("expectedLeft");
    QTest::addColumn<float>("expectedTop");

    QTest::newRow("odd free space drops the remainder")
        << 12000.f << 9000.f << 6015.f << 3000.f << 2992.f << 3000.f;
    QTest::newRow("oversized window rounds toward zero")
        << 9600.f << 7200.f << 9615.f << 7215.f << -7.f << -7.f;
    QTest::newRow("window as large as the screen") << 9600.f << 7200.f << 9600.f << 7200.f
                                                   << 0.f << 0.f;
    QTest::newRow("axes independent: fits across, not down")
        << 9600.f << 7200.f << 6000.f << 7500.f << 1800.f << -150.f;
    // A half is rounded before halving, so 1.5 becomes 2 and then 1 (not 0).
    QTest::newRow("half rounded to even, then halved")
        << 6001.5f << 6002.5f << 6000.f << 6000.f << 1.f << 1.f;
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
    QCOMPARE(desktop.calls.size(), 2);
    QCOMPARE(desktop.calls[0].kind, QStringLiteral("SetFormLeft"));
    QCOMPARE(desktop.calls[1].kind, QStringLiteral("SetFormTop"));
}

// A window is shown before the window manager frames it: centred by its bare
// size first, it is centred again, once, when frame and caption are there.
void TestCenterForm::centresAgainByTheFrameTheWindowGets()
{
    ScriptedDesktop desktop;
    QObject form;
    desktop.screenWidth = 1280 * 15.0f;
    desktop.screenHeight = 1024 * 15.0f;
    desktop.forms[&form] = {0, 0, 607 * 15.0f, 222 * 15.0f};

    CenterForm(desktop, &form);
    QCOMPARE(desktop.forms[&form].left, 5047.f);  // (19200 - 9105) / 2
    QCOMPARE(desktop.forms[&form].top, 6015.f);   // (15360 - 3330) / 2

    desktop.Frame(&form, 609 * 15.0f, 243 * 15.0f);
    QCOMPARE(desktop.forms[&form].left, 5032.f);  // (19200 - 9135) / 2
    QCOMPARE(desktop.forms[&form].top, 5857.f);   // (15360 - 3645) / 2

    desktop.Frame(&form, 611 * 15.0f, 250 * 15.0f);
    QCOMPARE(desktop.CallsOf(QStringLiteral("SetFormTop")).size(), 2);
}

QTEST_GUILESS_MAIN(TestCenterForm)
#include "tst_centerform.moc"
