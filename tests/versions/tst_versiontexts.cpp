/*
 * Checks the version and system texts built from a scripted desktop: the app's version suffix, the
 * packed Windows version number and its dotted text, the cases that throw VersionOverflow, the
 * parsing of a kernel release string into an OsVersionRecord, and the system name with its
 * version. Each data-driven pair fills a ScriptedDesktop with one row's values and compares what
 * the VersionTexts functions return. The kernel and system rows feed KernelReleaseRecord's result
 * back into the desktop, so parsing and formatting are checked together.
 */
#include "platform/qt/QtDesktopServices.h"
#include "platform/system/OsVersion.h"
#include "tests/support/ScriptedDesktop.h"
#include "util/VersionTexts.h"

#include <QTest>

using namespace QUASTSAMMLUNG;

namespace {

// Builds a platform-1 build field with major in the top byte, minor in the next and build in the
// low 16 bits, since << binds tighter than |; Packed(4, 0, 950) is 0x04000000 | 950 = 67109814.
constexpr std::uint32_t Packed(std::uint32_t major, std::uint32_t minor, std::uint32_t build)
{
    return major << 24 | minor << 16 | build;
}

}  // namespace

class TestVersionTexts : public QObject {
    Q_OBJECT

private slots:
    void appVersionText_data();
    void appVersionText();
    void windowsVersion_data();
    void windowsVersion();
    void windowsVersionOverflow_data();
    void windowsVersionOverflow();
    void windowsVersionAskedAtEveryCall();
    void kernelRelease_data();
    void kernelRelease();
    void systemText_data();
    void systemText();
};

void TestVersionTexts::appVersionText_data()
{
    QTest::addColumn<short>("major");
    QTest::addColumn<short>("minor");
    QTest::addColumn<short>("revision");
    QTest::addColumn<QString>("expected");

    // The text starts with a space and wraps the version in parentheses, so it can follow a
    // program name directly.
    QTest::newRow("behind a name")
        << short(1) << short(0) << short(102) << QStringLiteral(" (V1.0.102)");
    QTest::newRow("plain decimal, no padding or grouping")
        << short(12) << short(3) << short(10045) << QStringLiteral(" (V12.3.10045)");
}

void TestVersionTexts::appVersionText()
{
    QFETCH(short, major);
    QFETCH(short, minor);
    QFETCH(short, revision);
    QFETCH(QString, expected);

    ScriptedDesktop desktop;
    desktop.version = {major, minor, revision};
    QCOMPARE(GetAppVersionText(desktop), expected);
}

void TestVersionTexts::windowsVersion_data()
{
    QTest::addColumn<uint>("platformId");
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<uint>("build");
    QTest::addColumn<int>("expectedNumber");
    QTest::addColumn<QString>("expectedText");

    // Platform 1 keeps major and minor in the build field and ignores the others.
    QTest::newRow("platform 1 taken whole") << 1u << 9u << 9u << Packed(4, 0, 950)
                                            << int(Packed(4, 0, 950)) << QStringLiteral("4.0.950");
    // Top byte 200 sets bit 31, so the expected int is negative; platform 1 takes the field as it
    // is and expects a value here, where platform 2 with such a major throws.
    QTest::newRow("platform 1 unmasked, sign bit kept")
        << 1u << 0u << 0u << Packed(200, 11, 3085) << int(Packed(200, 11, 3085))
        << QStringLiteral("200.11.3085");
    // Platform 2 packs its fields as (major << 24) + (minor << 16) + build: 5.1.600 gives 83886080
    // + 65536 + 600 = 83952216.
    QTest::newRow("platform 2 packed")
        << 2u << 5u << 1u << 600u << (5 << 24) + (1 << 16) + 600 << QStringLiteral("5.1.600");
    QTest::newRow("platform 2 build above 32767")
        << 2u << 5u << 1u << 40000u << (5 << 24) + (1 << 16) + 40000 << QStringLiteral("5.1.40000");
    // Build keeps only its low 16 bits, 70000 - 65536 = 4464, in the number and the text alike.
    QTest::newRow("build masked to 16 bits")
        << 2u << 5u << 1u << 70000u << (5 << 24) + (1 << 16) + 4464 << QStringLiteral("5.1.4464");
    // Minor keeps only its low byte, 256 & 0xFF = 0, so it does not carry into the major's bits.
    QTest::newRow("minor 256 packs as 0")
        << 2u << 5u << 256u << 600u << (5 << 24) + 600 << QStringLiteral("5.0.600");
    // 262 & 0xFF = 6, and the text shows the masked value too.
    QTest::newRow("major masked to its low byte")
        << 2u << 262u << 1u << 2u << (6 << 24) + (1 << 16) + 2 << QStringLiteral("6.1.2");
    // 127, 255 and 65535 fill every bit but the sign bit, giving 0x7FFFFFFF, the largest positive
    // int.
    QTest::newRow("major 127 stays positive")
        << 2u << 127u << 255u << 65535u << 0x7FFFFFFF << QStringLiteral("127.255.65535");
    // Platform 0 with all zeros, as a failed query leaves the record, reads as 0 and 0.0.0 instead
    // of throwing.
    QTest::newRow("failed query reads 0.0.0")
        << 0u << 0u << 0u << 0u << 0 << QStringLiteral("0.0.0");
}

void TestVersionTexts::windowsVersion()
{
    QFETCH(uint, platformId);
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(uint, build);
    QFETCH(int, expectedNumber);
    QFETCH(QString, expectedText);

    ScriptedDesktop desktop;
    desktop.osVersion = {major, minor, build, platformId};
    QCOMPARE(GetWindowsVersionNumber(desktop), expectedNumber);
    QCOMPARE(GetWindowsVersionText(desktop), expectedText);
}

void TestVersionTexts::windowsVersionOverflow_data()
{
    QTest::addColumn<uint>("major");

    // A major whose low byte is 128 or more would set the packed int's sign bit, so both the
    // number and the text throw; 384 & 0xFF = 128 shows that the check looks at the masked byte.
    QTest::newRow("major 128") << 128u;
    QTest::newRow("major 255") << 255u;
    QTest::newRow("low byte 128 of a larger major") << 384u;
}

void TestVersionTexts::windowsVersionOverflow()
{
    QFETCH(uint, major);

    ScriptedDesktop desktop;
    desktop.osVersion = {major, 0, 0, 2};
    QVERIFY_THROWS_EXCEPTION(VersionOverflow, GetWindowsVersionNumber(desktop));
    QVERIFY_THROWS_EXCEPTION(VersionOverflow, GetWindowsVersionText(desktop));
}

void TestVersionTexts::windowsVersionAskedAtEveryCall()
{
    ScriptedDesktop desktop;
    desktop.osVersion = {5, 1, 600, 2};
    QCOMPARE(GetWindowsVersionText(desktop), QStringLiteral("5.1.600"));
    desktop.osVersion = {6, 2, 9200, 2};
    QCOMPARE(GetWindowsVersionText(desktop), QStringLiteral("6.2.9200"));
    // Both texts follow the record as it stood at that call, and two ReadOsVersion calls are
    // logged, so nothing is cached between calls.
    QCOMPARE(desktop.CallsOf(QStringLiteral("ReadOsVersion")).size(), 2);
}

void TestVersionTexts::kernelRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<uint>("build");
    QTest::addColumn<uint>("platformId");
    QTest::addColumn<QString>("versionText");

    // The first three dot-separated numbers become major, minor and build, with platformId 2 for a
    // parsed release; the text after the third number, here -27-amd64, is dropped.
    QTest::newRow("Debian kernel")
        << QStringLiteral("6.1.0-27-amd64") << 6u << 1u << 0u << 2u << QStringLiteral("6.1.0");
    QTest::newRow("fourth number and suffix dropped")
        << QStringLiteral("5.15.153.1-microsoft-standard-WSL2") << 5u << 15u << 153u << 2u
        << QStringLiteral("5.15.153");
    QTest::newRow("Windows kernel") << QStringLiteral("10.0.19045") << 10u << 0u << 19045u << 2u
                                    << QStringLiteral("10.0.19045");
    // Parts that are missing read 0: 6.8-rc1 stops at '-' after two numbers, so build is 0.
    QTest::newRow("patch missing")
        << QStringLiteral("6.8-rc1") << 6u << 8u << 0u << 2u << QStringLiteral("6.8.0");
    QTest::newRow("major alone") << QStringLiteral("4") << 4u << 0u << 0u << 2u
                                 << QStringLiteral("4.0.0");
    // Without any leading number the record stays all zero with platformId 0, the same as a failed
    // query, and the text reads 0.0.0.
    QTest::newRow("no number") << QStringLiteral("unknown") << 0u << 0u << 0u << 0u
                               << QStringLiteral("0.0.0");
    QTest::newRow("empty") << QString() << 0u << 0u << 0u << 0u << QStringLiteral("0.0.0");
}

void TestVersionTexts::kernelRelease()
{
    QFETCH(QString, release);
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(uint, build);
    QFETCH(uint, platformId);
    QFETCH(QString, versionText);

    const OsVersionRecord record = KernelReleaseRecord(release);
    QCOMPARE(record.majorVersion, major);
    QCOMPARE(record.minorVersion, minor);
    QCOMPARE(record.buildNumber, build);
    QCOMPARE(record.platformId, platformId);

    ScriptedDesktop desktop;
    desktop.osVersion = record;
    QCOMPARE(GetWindowsVersionText(desktop), versionText);
}

// The system as Qt reports it (kernel type and release) and as the support
// mail names it.
void TestVersionTexts::systemText_data()
{
    QTest::addColumn<QString>("kernelType");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("text");

    QTest::newRow("Windows") << QStringLiteral("winnt") << QStringLiteral("10.0.19045")
                             << QStringLiteral("Windows 10.0.19045");
    QTest::newRow("Linux") << QStringLiteral("linux") << QStringLiteral("6.18.44-arch1-1")
                           << QStringLiteral("Linux 6.18.44");
    QTest::newRow("Debian's Linux") << QStringLiteral("linux") << QStringLiteral("6.1.0-27-amd64")
                                    << QStringLiteral("Linux 6.1.0");
    // winnt and linux become Windows and Linux; any other kernel type is kept as Qt spells it,
    // followed by the version text, so 14.1-RELEASE becomes freebsd 14.1.0.
    QTest::newRow("another system keeps Qt's name")
        << QStringLiteral("freebsd") << QStringLiteral("14.1-RELEASE")
        << QStringLiteral("freebsd 14.1.0");
}

void TestVersionTexts::systemText()
{
    QFETCH(QString, kernelType);
    QFETCH(QString, release);
    QFETCH(QString, text);

    ScriptedDesktop desktop;
    // KernelName turns Qt's kernel type into the name the text starts with; KernelReleaseRecord
    // gives the numbers after it.
    desktop.osName = SystemCalls::KernelName(kernelType);
    desktop.osVersion = KernelReleaseRecord(release);
    QCOMPARE(GetSystemText(desktop), text);
}

QTEST_GUILESS_MAIN(TestVersionTexts)
#include "tst_versiontexts.moc"
