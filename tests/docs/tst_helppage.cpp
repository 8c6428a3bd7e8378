#include <QFile>
#include <QRegularExpression>
#include <QTest>

// The help page counts the cases in which the program declines to write in
// words; the list that follows must hold as many.
class HelpPageTest : public QObject {
    Q_OBJECT

private slots:
    void refusalsCountedAsListed();
};

void HelpPageTest::refusalsCountedAsListed()
{
    QFile file(QStringLiteral(SEITENLOTSE_SOURCE_DIR "/resources/hilfe.htm"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());

    static const QRegularExpression counted(QStringLiteral("In diesen (\\w+) Fällen"));
    const QRegularExpressionMatch match = counted.match(page);
    QVERIFY2(match.hasMatch(), "Die Hilfeseite nennt keine Zahl der Fälle.");
    const QStringList numbers{"zwei", "drei", "vier", "fünf", "sechs", "sieben",
                              "acht", "neun", "zehn", "elf",  "zwölf"};
    const qsizetype named = numbers.indexOf(match.captured(1)) + 2;
    QVERIFY2(named >= 2, qPrintable(match.captured(1)));

    const qsizetype listStart = page.indexOf(QStringLiteral("<ul>"), match.capturedEnd());
    const qsizetype listEnd = page.indexOf(QStringLiteral("</ul>"), listStart);
    QVERIFY(listStart >= 0 && listEnd > listStart);
    QCOMPARE(page.mid(listStart, listEnd - listStart).count(QStringLiteral("<li>")), named);
}

QTEST_GUILESS_MAIN(HelpPageTest)
#include "tst_helppage.moc"
