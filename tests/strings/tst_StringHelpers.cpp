/*
 * Tests two text helpers against edge cases: AddSeparator, which appends the given separator
 * unless the text already ends in that very character, and CutAtNul, which keeps the text before
 * the first NUL character.
 */
#include "util/StringHelpers.h"

#include <QTest>

using namespace QUASTSAMMLUNG;

class StringHelpersTest : public QObject {
    Q_OBJECT

private slots:
    void addSeparator_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("expected");

        const QChar backslash(u'\\');
        const QChar slash(u'/');
        QTest::newRow("folder gets one") << "D:\\Web" << backslash << "D:\\Web\\";
        QTest::newRow("already ends with one") << "D:\\Web\\" << backslash << "D:\\Web\\";
        QTest::newRow("drive root") << "D:\\" << backslash << "D:\\";
        // Empty text becomes the separator alone.
        QTest::newRow("empty text") << "" << backslash << "\\";
        // Only the given separator counts, so a trailing forward slash still gets a backslash
        // added.
        QTest::newRow("forward slash is no backslash") << "D:/Web/" << backslash << "D:/Web/\\";
        // Separators already doubled are not collapsed.
        QTest::newRow("two backslashes stay") << "D:\\Web\\\\" << backslash << "D:\\Web\\\\";
        QTest::newRow("posix folder") << "/srv/web" << slash << "/srv/web/";
        QTest::newRow("posix ends with one") << "/srv/web/" << slash << "/srv/web/";
        QTest::newRow("posix root") << "/" << slash << "/";
        QTest::newRow("posix empty text") << "" << slash << "/";
        QTest::newRow("backslash is no slash") << "/srv/web\\" << slash << "/srv/web\\/";
    }

    void addSeparator()
    {
        QFETCH(QString, path);
        QFETCH(QChar, separator);
        QFETCH(QString, expected);

        QCOMPARE(AddSeparator(path, separator), expected);
    }

    void cutAtNul_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // fromUtf16 with an explicit length of 8 keeps the embedded NULs in the QString, which a
        // plain literal would end at.
        QTest::newRow("cut at the first") << QString::fromUtf16(u"abc\0def\0", 8) << "abc";
        QTest::newRow("no nul") << "abc"
                                << "abc";
        // Text made only of NULs yields empty text.
        QTest::newRow("only nuls") << QString(260, QChar(u'\0')) << "";
        QTest::newRow("starts with nul") << QString::fromUtf16(u"\0abc", 4) << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void cutAtNul()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);

        QCOMPARE(CutAtNul(text), expected);
    }
};

QTEST_GUILESS_MAIN(StringHelpersTest)
#include "tst_StringHelpers.moc"
