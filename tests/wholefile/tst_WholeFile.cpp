#include "util/FileSizeSignal.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/UnprivilegedScope.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

#include <acl/libacl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace QUASTSAMMLUNG;

namespace {

constexpr uid_t Nobody = UnprivilegedScope::Nobody;

struct stat StatusOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

mode_t ModeOfEntry(const QString& path)
{
    return StatusOf(path).st_mode;
}

mode_t ModeOf(const QString& path)
{
    return ModeOfEntry(path) & 07777;
}

void ChangeOwner(const QString& path, uid_t user, gid_t group)
{
    QCOMPARE(::chown(QFile::encodeName(path).constData(), user, group), 0);
}

// Users and groups that every Debian system has.
uid_t Daemon()
{
    const passwd* entry = ::getpwnam("daemon");
    return entry ? entry->pw_uid : 1;
}

gid_t WwwData()
{
    const group* entry = ::getgrnam("www-data");
    return entry ? entry->gr_gid : 33;
}

// The file's POSIX ACL in its long text form; empty when it has none
// beyond its mode.
QByteArray AclOf(const QString& path)
{
    acl_t acl = ::acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return "<keine ACL lesbar>";
    QByteArray text;
    if (::acl_equiv_mode(acl, nullptr) != 0) {
        char* chars = ::acl_to_text(acl, nullptr);
        text = chars;
        ::acl_free(chars);
    }
    ::acl_free(acl);
    return text;
}

QByteArray AttributeOf(const QString& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("<fehlt>") : QByteArray(value, static_cast<int>(size));
}

void ChangeMode(const QString& path, mode_t mode)
{
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Files may grow only up to the limit. With the signal set up as the
// program sets it at start, write() beyond it fails with EFBIG; without,
// SIGXFSZ ends the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        IgnoreFileSizeSignal();
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_ {};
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
        return ExpectWriteError(path, dir_.path(), bytes);
    }

    FileError ExpectWriteError(const QString& path, const QString& within, const QByteArray& bytes)
    {
        return ExpectError([&] { WriteWholeFile(path, within, bytes); });
    }

    // daemon:www-data with the given mode, in a folder that www-data may
    // write into.
    void PrepareSharedFile(mode_t mode)
    {
        QVERIFY(PutFile(htaccess_, "alt"));
        ChangeOwner(htaccess_, Daemon(), WwwData());
        ChangeMode(htaccess_, mode);
        ChangeOwner(dir_.path(), 0, WwwData());
        ChangeMode(dir_.path(), 0775);
    }

    // Rewrites the shared file as root or as a member of its group: nobody
    // with www-data as its one supplementary group, as a web editor shares a
    // site with the server's group.
    void WriteSharedFileAs(bool asRoot)
    {
        std::optional<UnprivilegedScope> scope;
        if (!asRoot)
            scope.emplace(QStringList {}, std::vector<gid_t> {WwwData()});
        WriteWholeFile(htaccess_, dir_.path(), "neu");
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
            QVERIFY(PutFile(path, content));
            if (kind == "read-only")
                ChangeMode(path, 0444);
        } else if (kind == "empty") {
            QVERIFY(PutFile(path, {}));
        } else if (kind == "folder") {
            QVERIFY(QDir(dir_.path()).mkdir(".htaccess"));
        } else if (kind == "link to file") {
            QVERIFY(PutFile(dir_.filePath("ziel"), content));
            QVERIFY(QFile::link("ziel", path));
        } else if (kind == "link to folder") {
            QVERIFY(QDir(dir_.path()).mkdir("ordner"));
            QVERIFY(QFile::link("ordner", path));
        } else if (kind == "dangling link") {
            QVERIFY(QFile::link("gibt-es-nicht", path));
        } else if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == "under a file") {
            QVERIFY(PutFile(path, content));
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
        QVERIFY(PutFile(htaccess_, "da"));
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(QString(5000, QChar(u'x'))));
        QVERIFY(!FileExists(htaccess_ + QChar(u'\0') + "x"));
        QVERIFY_THROWS_EXCEPTION(FileError, ReadWholeFile(htaccess_ + QChar(u'\0') + "x"));
        QCOMPARE(ReadBytes(htaccess_), "da");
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

        WriteWholeFile(htaccess_, dir_.path(), bytes);
        QCOMPARE(ReadBytes(htaccess_), bytes);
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

        QVERIFY(PutFile(htaccess_, before));
        WriteWholeFile(htaccess_, dir_.path(), after);
        QCOMPARE(ReadBytes(htaccess_), after);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // A new file belongs to its writer. Root gives it back to the old file's
    // owner and group; a member of the file's group gives it back to the
    // group, so that the group can still write it. The mode stays, set-ID
    // bits too, which a change of owner clears.
    void replaceKeepsOwnerGroupAndMode_data()
    {
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<int>("mode");

        QTest::newRow("root, shared file") << true << 0664;
        QTest::newRow("root, file closed to others") << true << 0640;
        QTest::newRow("root, set-group-ID file") << true << 02775;
        QTest::newRow("group member, shared file") << false << 0664;
        QTest::newRow("group member, file closed to others") << false << 0660;
    }

    void replaceKeepsOwnerGroupAndMode()
    {
        QFETCH(bool, asRoot);
        QFETCH(int, mode);
        if (::geteuid() != 0)
            QSKIP("only root can set up a file of another user and group");

        PrepareSharedFile(static_cast<mode_t>(mode));
        WriteSharedFileAs(asRoot);
        const struct stat status = StatusOf(htaccess_);
        QCOMPARE(ReadBytes(htaccess_), "neu");
        QCOMPARE(status.st_uid, asRoot ? Daemon() : Nobody);
        QCOMPARE(status.st_gid, WwwData());
        QCOMPARE(status.st_mode & 07777, static_cast<mode_t>(mode));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // POSIX ACLs and user attributes live in extended attributes, which a
    // new file does not have unless they are given to it.
    void replaceKeepsExtendedAttributes_data()
    {
        QTest::addColumn<bool>("asRoot");

        QTest::newRow("root") << true;
        QTest::newRow("group member") << false;
    }

    void replaceKeepsExtendedAttributes()
    {
        QFETCH(bool, asRoot);
        if (::geteuid() != 0)
            QSKIP("only root can set up a file of another user and group");

        PrepareSharedFile(0664);
        const QByteArray encoded = QFile::encodeName(htaccess_);
        if (::setxattr(encoded.constData(), "user.seitenlotse", "Wert", 4, 0) != 0) {
            if (errno == ENOTSUP)
                QSKIP("the test folder's file system keeps no user attributes");
            QFAIL(qPrintable(qt_error_string(errno)));
        }
        acl_t acl = ::acl_from_text("u::rw-,u:bin:rw-,g::rw-,g:adm:r--,m::rw-,o::r--");
        QVERIFY(acl);
        const int aclSet = ::acl_set_file(encoded.constData(), ACL_TYPE_ACCESS, acl);
        const int aclError = errno;
        ::acl_free(acl);
        if (aclSet != 0 && aclError == ENOTSUP)
            QSKIP("the test folder's file system keeps no POSIX ACLs");
        QCOMPARE(aclSet, 0);
        const QByteArray oldAcl = AclOf(htaccess_);
        QVERIFY2(oldAcl.contains("user:bin:rw-"), oldAcl.constData());

        WriteSharedFileAs(asRoot);
        QCOMPARE(ReadBytes(htaccess_), "neu");
        QCOMPARE(AttributeOf(htaccess_, "user.seitenlotse"), "Wert");
        QCOMPARE(AclOf(htaccess_), oldAcl);
        QCOMPARE(ModeOf(htaccess_), mode_t(0664));
    }

    // Runs without root's privileges, for which a read-only file really is
    // not writable; the new file must be writable again.
    void replaceReadOnlyFile()
    {
        QVERIFY(PutFile(htaccess_, "alt"));
        ChangeMode(htaccess_, 0444);
        ChangeMode(dir_.path(), 0777);
        try {
            const UnprivilegedScope unprivileged({dir_.path(), htaccess_});
            WriteWholeFile(htaccess_, dir_.path(), "neu");
        } catch (const FileError& error) {
            QFAIL(qPrintable(error.Description()));
        }
        QCOMPARE(ReadBytes(htaccess_), "neu");
        QCOMPARE(ModeOf(htaccess_), mode_t(0644));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // A link at the path is followed while it stays inside the folder that
    // the caller names (the web root); one that leads out of it, in whatever
    // way, is refused and nothing is written anywhere. Names are relative to
    // the test folder, <tmp> stands for its absolute path.
    void symlinkFollowedOnlyInsideFolder_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("within");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("refused");

        const QString inside = "web/echt/htaccess.txt";
        const QString outside = "draussen/passwd";
        QTest::newRow("link to a file inside")
            << QStringList {"web/.htaccess=echt/htaccess.txt"} << "web" << inside << false;
        QTest::newRow("link out and back in")
            << QStringList {"web/.htaccess=../web/echt/htaccess.txt"} << "web" << inside << false;
        QTest::newRow("chain of links inside")
            << QStringList {"web/.htaccess=zwischen", "web/zwischen=echt/htaccess.txt"} << "web"
            << inside << false;
        QTest::newRow("dangling link inside")
            << QStringList {"web/.htaccess=echt/neu.txt"} << "web" << "web/echt/neu.txt" << false;
        QTest::newRow("web root reached through a link")
            << QStringList {"verknuepft=web"} << "verknuepft" << "web/.htaccess" << false;
        QTest::newRow("link to a file outside")
            << QStringList {"web/.htaccess=../draussen/passwd"} << "web" << outside << true;
        QTest::newRow("absolute link outside")
            << QStringList {"web/.htaccess=<tmp>/draussen/passwd"} << "web" << outside << true;
        QTest::newRow("chain leading out")
            << QStringList {"web/.htaccess=zwischen", "web/zwischen=../draussen/passwd"} << "web"
            << outside << true;
        QTest::newRow("into a folder linked from outside")
            << QStringList {"web/unter=../draussen", "web/.htaccess=unter/passwd"} << "web"
            << outside << true;
        QTest::newRow("dangling link outside")
            << QStringList {"web/.htaccess=../draussen/neu"} << "web" << "draussen/neu" << true;
    }

    void symlinkFollowedOnlyInsideFolder()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, within);
        QFETCH(QString, target);
        QFETCH(bool, refused);

        const QDir base(dir_.path());
        QVERIFY(base.mkpath("web/echt"));
        QVERIFY(base.mkpath("draussen"));
        QVERIFY(PutFile(base.filePath("web/echt/htaccess.txt"), "alt"));
        QVERIFY(PutFile(base.filePath("draussen/passwd"), "geheim"));
        for (const QString& link : links) {
            const QString to = link.section(u'=', 1).replace("<tmp>", dir_.path());
            QVERIFY(QFile::link(to, base.filePath(link.section(u'=', 0, 0))));
        }
        const QString folder = base.filePath(within);
        const QString path = folder + "/.htaccess";
        const QString targetPath = base.filePath(target);
        const QByteArray before = ReadBytes(targetPath);

        if (refused) {
            const FileError error = ExpectWriteError(path, folder, "neu");
            QCOMPARE(error.Number(), EPERM);
            QCOMPARE(error.Description(),
                     "Die Datei „" + path + "“ konnte nicht geschrieben werden: Sie verweist auf „"
                         + targetPath + "“ außerhalb des Ordners „" + folder + "“ (Fehler 1).");
            QCOMPARE(ReadBytes(targetPath), before);
            VerifyOnlyEntry(base.filePath("draussen"), "passwd");
        } else {
            WriteWholeFile(path, folder, "neu");
            QCOMPARE(ReadBytes(targetPath), "neu");
        }
        if (target != "web/echt/htaccess.txt")
            QCOMPARE(ReadBytes(base.filePath("web/echt/htaccess.txt")), "alt");
        for (const QString& link : links)
            QVERIFY(QFileInfo(base.filePath(link.section(u'=', 0, 0))).isSymLink());
    }

    void missingFileIsCreated()
    {
        WriteWholeFile(htaccess_, dir_.path(), "neu");
        QCOMPARE(ReadBytes(htaccess_), "neu");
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
        QVERIFY(PutFile(htaccess_, old));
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
        QCOMPARE(ReadBytes(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void failingProducerKeepsOldFile()
    {
        const QByteArray old("Options -Indexes\r\n");
        QVERIFY(PutFile(htaccess_, old));
        const auto failHalfway = [](const ByteSink& sink) {
            sink(QByteArray(100000, 'x'));
            throw std::bad_alloc();
        };
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc, WriteWholeFile(htaccess_, dir_.path(), failHalfway));
        QCOMPARE(ReadBytes(htaccess_), old);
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
        QVERIFY(PutFile(htaccess_, old));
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
        QCOMPARE(ReadBytes(htaccess_), old);
        QCOMPARE(ModeOf(htaccess_), static_cast<mode_t>(mode));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // Everything up to the rename can work and the rename still fail: in a
    // folder with the sticky bit, as /tmp has, anybody may write the new
    // file beside a world-writable one, but only the file's owner may
    // replace it. Only a checked commit reports that.
    void refusedRenameKeepsOldFile()
    {
        if (::geteuid() != 0)
            QSKIP("only root can set up a file of another user");
        const QByteArray old("Options -Indexes\r\n");
        QVERIFY(PutFile(htaccess_, old));
        ChangeOwner(htaccess_, Daemon(), WwwData());
        ChangeMode(htaccess_, 0666);
        ChangeMode(dir_.path(), 01777);
        FileError error(0, {}, {});
        {
            const UnprivilegedScope unprivileged;
            error = ExpectWriteError(htaccess_, "neu");
        }
        QCOMPARE(error.Description(),
                 "Die Datei „" + htaccess_
                     + "“ konnte nicht geschrieben werden: Vorgang nicht zulässig (Fehler 1).");
        QCOMPARE(ReadBytes(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // The error text shows the path as it is, whatever it holds.
    void errorTextNamesThePath_data()
    {
        QTest::addColumn<QString>("folder");

        QTest::newRow("escape in a page address") << "seite%3Fid=1";
        QTest::newRow("placeholders") << "%1%2%3%4";
        QTest::newRow("placeholders among text") << "a%1b%9c";
    }

    void errorTextNamesThePath()
    {
        QFETCH(QString, folder);

        const QDir base(dir_.path());
        QVERIFY(base.mkpath(folder + "/.htaccess/innen"));
        QVERIFY(base.mkpath(folder + "-draussen"));
        const QString within = base.filePath(folder);
        const QString path = within + "/.htaccess";
        const QString link = within + "/verknuepft";
        const QString outside = within + "-draussen/passwd";
        QVERIFY(QFile::link(outside, link));

        QCOMPARE(ExpectWriteError(path, within, "neu").Description(),
                 "Die Datei „" + path
                     + "“ konnte nicht geschrieben werden: An ihrer Stelle steht ein Ordner (Fehler 21).");
        QCOMPARE(ExpectWriteError(link, within, "neu").Description(),
                 "Die Datei „" + link + "“ konnte nicht geschrieben werden: Sie verweist auf „"
                     + outside + "“ außerhalb des Ordners „" + within + "“ (Fehler 1).");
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
        QVERIFY(PutFile(htaccess_, "geheim"));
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
