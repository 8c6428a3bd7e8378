/*
 * Table-driven checks of the pure conversions in the Qt platform layer: ShellTargetUrl,
 * NameFiltersFromFilterList, MessageBoxText and OpenFailureText. Each is fed a row's input and
 * compared with the expected output. Two further tests check that the maker's pages and an
 * existing local file become the right kind of URL. No window is shown, so the test runs without a
 * GUI.
 */
#include "platform/qt/MessageBoxStyle.h"
#include "platform/qt/NameFilters.h"
#include "platform/qt/OpenFailure.h"
#include "platform/qt/ShellTarget.h"
#include "util/MakerInfo.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTest>

// The pure translations between what the program hands the desktop and
// what Qt needs: shell targets to URLs, filter lists to name filters, CR
// line breaks to Qt's, and a failed opening to its message.
Q_DECLARE_METATYPE(OpenFailure)

class DesktopConversionsTest : public QObject {
    Q_OBJECT

private slots:
    void shellTargetUrl_data();
    void shellTargetUrl();
    void existingLocalFileOpensAsThatFile();
    void makersPagesOpenOverHttps();
    void nameFilters_data();
    void nameFilters();
    void messageTextLineBreaks_data();
    void messageTextLineBreaks();
    void openFailureText_data();
    void openFailureText();
};

void DesktopConversionsTest::shellTargetUrl_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QByteArray>("url");

    // A target without a scheme is taken as a web address and gets https.
    QTest::newRow("bare host over https")
        << "www.zeltwerk.example" << QByteArray("https://www.zeltwerk.example");
    QTest::newRow("host with path over https")
        << "www.zeltwerk.example/ueber_zeltwerk.htm"
        << QByteArray("https://www.zeltwerk.example/ueber_zeltwerk.htm");
    QTest::newRow("https address stays") << "https://www.zeltwerk.example/register"
                                         << QByteArray("https://www.zeltwerk.example/register");
    // The scheme is lowercased, and the address is otherwise kept, http included.
    QTest::newRow("http address stays http")
        << "HTTP://intranet.example/seite.htm" << QByteArray("http://intranet.example/seite.htm");
    // In the encoded form the blanks become %20, while the parentheses and dots stay as they are.
    QTest::newRow("mail link with blanks and parentheses")
        << "mailto:support@zeltwerk.example?subject=Seitenlotse (V1.0.102) unter Windows 6.1.0"
        << QByteArray(
               "mailto:support@zeltwerk.example?subject=Seitenlotse%20(V1.0.102)%20unter%20Windows%"
               "206.1.0");
    QTest::newRow("mail link in capitals")
        << "MAILTO:support@zeltwerk.example" << QByteArray("mailto:support@zeltwerk.example");
}

void DesktopConversionsTest::shellTargetUrl()
{
    QFETCH(QString, document);
    QFETCH(QByteArray, url);
    // toEncoded gives the percent-encoded bytes, so the rows state exactly which characters get
    // encoded.
    QCOMPARE(ShellTargetUrl(document).toEncoded(), url);
}

void DesktopConversionsTest::makersPagesOpenOverHttps()
{
    using namespace QUASTSAMMLUNG::MakerInfo;
    // Whatever form these constants hold, each must come out with the https scheme and the
    // expected host.
    for (const QString& page : {HomePage, RegistrationPage, AboutMakerPage}) {
        const QUrl url = ShellTargetUrl(page);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("www.zeltwerk.example"));
    }
}

void DesktopConversionsTest::existingLocalFileOpensAsThatFile()
{
    // The template puts a blank in the file's name, so the conversion is checked on a path with a
    // space; opening creates the file, so it exists.
    QTemporaryFile help(QDir::tempPath() + QStringLiteral("/hilfe XXXXXX.htm"));
    QVERIFY(help.open());
    // The path is given with native separators, and the URL must still point to that very file.
    const QUrl url = ShellTargetUrl(QDir::toNativeSeparators(help.fileName()));
    QVERIFY(url.isLocalFile());
    QCOMPARE(url.toLocalFile(), help.fileName());
}

void DesktopConversionsTest::nameFilters_data()
{
    QTest::addColumn<QString>("filterList");
    QTest::addColumn<QStringList>("filters");

    // Entries come as label|pattern pairs separated by bars. Each label keeps its own text and
    // gets its patterns added in parentheses, and *.* becomes *.
    QTest::newRow("page dialog") << "ht*-Dateien (*.ht*)|*.ht*|Alle Dateien (*.*)|*.*|"
                                 << QStringList{"ht*-Dateien (*.ht*) (*.ht*)",
                                                "Alle Dateien (*.*) (*)"};
    // Patterns separated by ';' are joined by a blank with their case kept, and a missing final
    // bar is accepted.
    QTest::newRow("several patterns, no closing bar")
        << "Bilder|*.png;*.JPG" << QStringList{"Bilder (*.png *.JPG)"};
    // An empty list gives no filters at all.
    QTest::newRow("empty") << "" << QStringList{};
}

void DesktopConversionsTest::nameFilters()
{
    QFETCH(QString, filterList);
    QFETCH(QStringList, filters);
    QCOMPARE(NameFiltersFromFilterList(filterList), filters);
}

void DesktopConversionsTest::messageTextLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Each CR is one break, so two in a row give an empty line.
    QTest::newRow("two CRs make an empty line") << "befinden.\r\rMöchten"
                                                << "befinden.\n\nMöchten";
    QTest::newRow("CR LF is one break") << "a\r\nb"
                                        << "a\nb";
    QTest::newRow("no break") << "Fertig."
                              << "Fertig.";
}

void DesktopConversionsTest::messageTextLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(MessageBoxText(text), shown);
}

// The failures that the launcher tests on Linux do not meet: Windows
// declining without a reason, and a launcher that crashed.
void DesktopConversionsTest::openFailureText_data()
{
    QTest::addColumn<QString>("document");
    // A column of this type is possible only because of the Q_DECLARE_METATYPE above.
    QTest::addColumn<OpenFailure>("failure");
    QTest::addColumn<QString>("message");

    // Refused, with no launcher name and 0: the message names the document as given and, for a web
    // address, asks for a browser.
    QTest::newRow("refused: a web address needs a browser")
        << "www.zeltwerk.example/register" << OpenFailure{OpenFailure::Cause::Refused, {}, 0}
        << "„www.zeltwerk.example/register“ konnte nicht geöffnet werden. Auf diesem Rechner ist "
           "kein Web-Browser als Standard eingerichtet. Bitte installieren Sie einen oder wählen "
           "Sie einen als Standard.";
    // Here the mailto scheme, even in capitals, turns the advice to a mail program.
    QTest::newRow("refused: a mail link needs a mail program")
        << "MAILTO:support@zeltwerk.example" << OpenFailure{OpenFailure::Cause::Refused, {}, 0}
        << "„MAILTO:support@zeltwerk.example“ konnte nicht geöffnet werden. Auf diesem Rechner "
           "ist kein E-Mail-Programm als Standard eingerichtet. Bitte installieren Sie eines oder "
           "wählen Sie eines als Standard.";
    // A launcher error with −1 names the launcher and says that it ended unexpectedly, with no
    // error number.
    QTest::newRow("the launcher crashed")
        << "www.zeltwerk.example"
        << OpenFailure{OpenFailure::Cause::LauncherError, QStringLiteral("xdg-open"), -1}
        << "„www.zeltwerk.example“ konnte nicht geöffnet werden. „xdg-open“ brach unerwartet ab.";
}

void DesktopConversionsTest::openFailureText()
{
    QFETCH(QString, document);
    QFETCH(OpenFailure, failure);
    QFETCH(QString, message);
    QCOMPARE(OpenFailureText(document, failure), message);
}

QTEST_GUILESS_MAIN(DesktopConversionsTest)
#include "tst_desktopconversions.moc"
