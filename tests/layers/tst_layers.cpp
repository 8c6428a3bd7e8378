#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>

namespace {

// The table of docs/layers.txt: each layer with the layers it may include.
using LayerTable = std::map<QString, QStringList>;

LayerTable ReadTable(const QString& path, QString* problem)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *problem = path + ": " + file.errorString();
        return {};
    }
    LayerTable table;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString layer = words.takeFirst();
        table[layer] = words;
    }
    return table;
}

// The longest layer that the path lies in, or nothing.
QString LayerOf(const QString& path, const LayerTable& table)
{
    QString best;
    for (const auto& [layer, allowed] : table) {
        const bool inside = path == layer || path.startsWith(layer + u'/');
        if (inside && layer.size() > best.size())
            best = layer;
    }
    return best;
}

// Every C++ source of the project, relative to its root; build trees and
// Git's own folder are skipped whole.
QStringList Sources(const QDir& root)
{
    QStringList sources;
    const QStringList patterns = {QStringLiteral("*.h"), QStringLiteral("*.cpp")};
    for (const QString& file : root.entryList(patterns, QDir::Files))
        sources << file;
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.startsWith(QLatin1String("build")) || folder.startsWith(u'.'))
            continue;
        QDirIterator it(root.filePath(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            sources << root.relativeFilePath(it.next());
    }
    return sources;
}

bool MayInclude(const QString& fromLayer, const QString& header, const LayerTable& table)
{
    for (const QString& allowed : table.at(fromLayer))
        if (header.startsWith(allowed + u'/'))
            return true;
    return false;
}

}  // namespace

class TestLayers : public QObject {
    Q_OBJECT

private slots:
    void includesFollowTheTable();
    void everySourceHasALayer();
};

// A forbidden include is named with its file and line, so that the fix is
// one look away.
void TestLayers::includesFollowTheTable()
{
    QString problem;
    const LayerTable table =
        ReadTable(QStringLiteral(SEITENLOTSE_SOURCE_DIR "/docs/layers.txt"), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(!table.empty());

    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    const QDir root(QStringLiteral(SEITENLOTSE_SOURCE_DIR));
    QStringList forbidden;
    const QStringList sources = Sources(root);
    for (const QString& path : sources) {
        const QString layer = LayerOf(path, table);
        if (layer.isEmpty())
            continue;
        QFile file(root.filePath(path));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(path));
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber;
            const QRegularExpressionMatch match = include.match(line);
            if (!match.hasMatch())
                continue;
            const QString header = match.captured(1);
            // moc's output for the file itself.
            if (header.endsWith(QLatin1String(".moc")))
                continue;
            if (!header.contains(u'/')) {
                forbidden << QStringLiteral("%1:%2: \"%3\" names no folder")
                                 .arg(path)
                                 .arg(lineNumber)
                                 .arg(header);
            } else if (!MayInclude(layer, header, table)) {
                forbidden << QStringLiteral("%1:%2: %3 may not include \"%4\"")
                                 .arg(path)
                                 .arg(lineNumber)
                                 .arg(layer, header);
            }
        }
    }
    QVERIFY2(sources.size() > 50, "the sources were not found");
    QVERIFY2(forbidden.isEmpty(), qPrintable(forbidden.join(u'\n')));
}

// A new folder of code needs its row, or its includes go unchecked.
void TestLayers::everySourceHasALayer()
{
    QString problem;
    const LayerTable table =
        ReadTable(QStringLiteral(SEITENLOTSE_SOURCE_DIR "/docs/layers.txt"), &problem);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QDir root(QStringLiteral(SEITENLOTSE_SOURCE_DIR));
    QStringList homeless;
    for (const QString& path : Sources(root))
        if (LayerOf(path, table).isEmpty())
            homeless << path;
    QVERIFY2(homeless.isEmpty(), qPrintable(homeless.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
