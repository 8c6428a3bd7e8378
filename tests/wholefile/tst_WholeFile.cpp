#include "UnprivilegedScope.h"
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace QUASTSAMMLUNG;

namespace {

constexpr uid_t Nobody = UnprivilegedScope::Nobody;

void PutBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray BytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unlesbar>");
}

mode_t ModeOfEntry(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}

mode_t ModeOf(const QString& path)
{
    return ModeOfEntry(path) & 07777;
}

void ChangeMode(const QString& path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Files may grow only up to the limit; beyond it write() fails with EFBIG
// instead of killing the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_ {};
    void (*oldHandler_)(int) = nullptr;
};

QByteArray AllByteValues()
{
    QByteArray bytes;
    for (int value = 0; value < 256; ++value)
        bytes.append(static_cast<char>(value));
    return bytes;
}

}  // namespace

class WholeFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString htaccess_;

    // Nothing but the file may be left in the folder: no temporary file.
    void VerifyOnlyEntry(const QString& folder, const QString& name)
    {
        const QStringList entries =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(entries, QStringList {name});
    }

    FileError ExpectWriteError(const QString& path, const QByteArray& bytes)
    {
        try {
            WriteWholeFile(path, bytes);
        } catch (const FileError& error) {
            return error;
        }
        return FileError(0, path, "kein Fehler gemeldet");
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
        htaccess_ = dir_.filePath(".htaccess");
    }

    // The file test, on a dot-file name: only regular files count.
    void fileTest_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("found");

        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("dot-file") << "file" << true;
        QTest::newRow("empty dot-file") << "empty" << true;
        QTest::newRow("read-only") << "read-only" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("symlink to a file") << "link to file" << true;
        QTest::newRow("symlink to a folder") << "link to folder" << false;
        QTest::newRow("dangling symlink") << "dangling link" << false;
        QTest::newRow("fifo") << "fifo" << false;
        QTest::newRow("path through a file") << "under a file" << false;
    }

    void fileTest()
    {
        QFETCH(QString, kind);
        QFETCH(bool, found);

        const QByteArray content("Options -Indexes\r\n");
        QString path = htaccess_;
        if (kind == "file" || kind == "read-only") {
            PutBytes(path, content);
            if (kind == "read-only")
                ChangeMode(path, 0444);
        } else if (kind == "empty") {
            PutBytes(path, {});
        } else if (kind == "folder") {
            QVERIFY(QDir(dir_.path()).mkdir(".htaccess"));
        } else if (kind == "link to file") {
            PutBytes(dir_.filePath("ziel"), content);
            QVERIFY(QFile::link("ziel", path));
        } else if (kind == "link to folder") {
            QVERIFY(QDir(dir_.path()).mkdir("ordner"));
            QVERIFY(QFile::link("ordner", path));
        } else if (kind == "dangling link") {
            QVERIFY(QFile::link("gibt-es-nicht", path));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == "under a file") {
            PutBytes(path, content);
            path += "/.htaccess";
        }

        QCOMPARE(FileExists(path), found);
        const QByteArray expected = found && kind != "empty" ? content : QByteArray();
        QCOMPARE(ReadWholeFile(path), expected);
    }

    // Malformed paths: empty, a name too long, a NUL that would cut the
    // path short at an existing file.
    void fileExistsNeverThrows()
    {
        PutBytes(htaccess_, "da");
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(QString(5000, QChar(u'x'))));
        QVERIFY(!FileExists(htaccess_ + QChar(u'\0') + "x"));
        QVERIFY_THROWS_EXCEPTION(FileError, ReadWholeFile(htaccess_ + QChar(u'\0') + "x"));
        QCOMPARE(BytesOf(htaccess_), "da");
    }

    void writeThenRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ends with CR LF") << QByteArray("Options -Indexes\r\n");
        QTest::newRow("every byte value") << AllByteValues();
        QTest::newRow("BOM and umlauts") << QByteArray("\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F" "e \xE4\xF6\xFC\n");
    }

    void writeThenRead()
    {
        QFETCH(QByteArray, bytes);

        WriteWholeFile(htaccess_, bytes);
        QCOMPARE(BytesOf(htaccess_), bytes);
        QCOMPARE(ReadWholeFile(htaccess_), bytes);
        QVERIFY(FileExists(htaccess_));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void replaceLeavesExactlyNewBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("shorter over longer") << QByteArray(4096, 'a') << QByteArray("kurz");
        QTest::newRow("empty over a file") << QByteArray("alt\r\n") << QByteArray();
        QTest::newRow("longer over shorter") << QByteArray("alt") << QByteArray(70000, 'b');
    }

    void replaceLeavesExactlyNewBytes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);

        PutBytes(htaccess_, before);
        WriteWholeFile(htaccess_, after);
        QCOMPARE(BytesOf(htaccess_), after);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void replaceKeepsPermissionBits()
    {
        PutBytes(htaccess_, "alt");
        ChangeMode(htaccess_, 0640);
        WriteWholeFile(htaccess_, "neu");
        QCOMPARE(BytesOf(htaccess_), "neu");
        QCOMPARE(ModeOf(htaccess_), mode_t(0640));
    }

    // Root rewriting a user's file must not take it from the user.
    void replaceKeepsOwner()
    {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        PutBytes(htaccess_, "alt");
        QCOMPARE(::chown(QFile::encodeName(htaccess_).constData(), Nobody, Nobody), 0);
        WriteWholeFile(htaccess_, "neu");
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(htaccess_).constData(), &status), 0);
        QCOMPARE(status.st_uid, Nobody);
        QCOMPARE(status.st_gid, gid_t(Nobody));
        QCOMPARE(BytesOf(htaccess_), "neu");
    }

    // Runs without root's privileges, for which a read-only file really is
    // not writable; the new file must be writable again.
    void replaceReadOnlyFile()
    {
        PutBytes(htaccess_, "alt");
        ChangeMode(htaccess_, 0444);
        ChangeMode(dir_.path(), 0777);
        try {
            const UnprivilegedScope unprivileged({dir_.path(), htaccess_});
            WriteWholeFile(htaccess_, "neu");
        } catch (const FileError& error) {
            QFAIL(qPrintable(error.Description()));
        }
        QCOMPARE(BytesOf(htaccess_), "neu");
        QCOMPARE(ModeOf(htaccess_), mode_t(0644));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void replaceThroughSymlink()
    {
        QVERIFY(QDir(dir_.path()).mkdir("echt"));
        const QString target = dir_.filePath("echt/htaccess.txt");
        PutBytes(target, "alt");
        QVERIFY(QFile::link("echt/htaccess.txt", htaccess_));

        WriteWholeFile(htaccess_, "neu");

        QVERIFY(QFileInfo(htaccess_).isSymLink());
        QCOMPARE(QFileInfo(htaccess_).symLinkTarget(), QFileInfo(target).absoluteFilePath());
        QCOMPARE(BytesOf(target), "neu");
        VerifyOnlyEntry(dir_.filePath("echt"), "htaccess.txt");
    }

    void missingFileIsCreated()
    {
        WriteWholeFile(htaccess_, "neu");
        QCOMPARE(BytesOf(htaccess_), "neu");
    }

    // What the file test does not see is never overwritten unseen.
    void refusesWhatIsNoFile_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("number");

        QTest::newRow("folder named .htaccess") << true << EISDIR;
        QTest::newRow("fifo named .htaccess") << false << EINVAL;
    }

    void refusesWhatIsNoFile()
    {
        QFETCH(bool, folder);
        QFETCH(int, number);

        if (folder) {
            QVERIFY(QDir(dir_.path()).mkpath(".htaccess/innen"));
        } else {
            QCOMPARE(::mkfifo(QFile::encodeName(htaccess_).constData(), 0644), 0);
        }
        const FileError error = ExpectWriteError(htaccess_, "neu");
        QCOMPARE(error.Number(), number);
        QCOMPARE(error.Path(), htaccess_);
        QVERIFY2(error.Description().startsWith(
                     QString("Die Datei „%1“ konnte nicht geschrieben werden: ").arg(htaccess_)),
                 qPrintable(error.Description()));
        if (folder)
            QVERIFY(QFileInfo(dir_.filePath(".htaccess/innen")).isDir());
        else
            QVERIFY(S_ISFIFO(ModeOfEntry(htaccess_)));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // A write that stops partway (a full medium, a file size limit) must
    // leave the old file as it was: whether the failure shows on the write
    // itself or only when the buffer is flushed.
    void partialWriteKeepsOldFile_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");

        QTest::newRow("large write") << 65536 << (1 << 20);
        QTest::newRow("buffered write") << 100 << 1000;
    }

    void partialWriteKeepsOldFile()
    {
        QFETCH(int, limit);
        QFETCH(int, size);

        const QByteArray old("Options -Indexes\r\nErrorDocument 404 /alt.htm");
        PutBytes(htaccess_, old);
        FileError error(0, {}, {});
        {
            const FileSizeLimit sizeLimit(static_cast<rlim_t>(limit));
            error = ExpectWriteError(htaccess_, QByteArray(size, 'x'));
        }
        QCOMPARE(error.Number(), EFBIG);
        QCOMPARE(error.Description(),
                 QString("Die Datei „%1“ konnte nicht geschrieben werden: Datei zu groß (Fehler %2).")
                     .arg(htaccess_)
                     .arg(EFBIG));
        QCOMPARE(BytesOf(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void failingProducerKeepsOldFile()
    {
        const QByteArray old("Options -Indexes\r\n");
        PutBytes(htaccess_, old);
        const auto failHalfway = [](const ByteSink& sink) {
            sink(QByteArray(100000, 'x'));
            throw std::bad_alloc();
        };
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, WriteWholeFile(htaccess_, failHalfway));
        QCOMPARE(BytesOf(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // A read-only mark lifted for the replace must be back after a failure.
    void notWritableFolderKeepsOldFile_data()
    {
        QTest::addColumn<int>("mode");

        QTest::newRow("writable file") << 0644;
        QTest::newRow("read-only file") << 0444;
    }

    void notWritableFolderKeepsOldFile()
    {
        QFETCH(int, mode);

        const QByteArray old("Options -Indexes\r\n");
        PutBytes(htaccess_, old);
        ChangeMode(htaccess_, static_cast<mode_t>(mode));
        ChangeMode(dir_.path(), 0555);
        FileError error(0, {}, {});
        {
            const UnprivilegedScope unprivileged({htaccess_});
            error = ExpectWriteError(htaccess_, "neu");
        }
        ChangeMode(dir_.path(), 0700);
        QCOMPARE(error.Number(), EACCES);
        QCOMPARE(error.Description(),
                 QString("Die Datei „%1“ konnte nicht geschrieben werden: "
                         "Keine Berechtigung (Fehler 13).")
                     .arg(htaccess_));
        QCOMPARE(BytesOf(htaccess_), old);
        QCOMPARE(ModeOf(htaccess_), static_cast<mode_t>(mode));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void vanishedFolder()
    {
        const QString path = dir_.filePath("weg/.htaccess");
        QCOMPARE(ReadWholeFile(path), QByteArray());
        const FileError error = ExpectWriteError(path, "neu");
        QCOMPARE(error.Number(), ENOENT);
        QVERIFY2(error.Description().contains(path), qPrintable(error.Description()));
        QVERIFY(!QFileInfo::exists(dir_.filePath("weg")));
    }

    void unreadableFile()
    {
        PutBytes(htaccess_, "geheim");
        ChangeMode(htaccess_, 0000);
        ChangeMode(dir_.path(), 0755);
        try {
            const UnprivilegedScope unprivileged;
            ReadWholeFile(htaccess_);
            QFAIL("reading an unreadable file gave no error");
        } catch (const FileError& error) {
            QCOMPARE(error.Number(), EACCES);
            QCOMPARE(error.Description(),
                     QString("Die Datei „%1“ konnte nicht gelesen werden: "
                             "Keine Berechtigung (Fehler 13).")
                         .arg(htaccess_));
        }
    }
};

QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_WholeFile.moc"
