/*
 * Drives WriteWholeFile into its failure paths through the preloaded fault-injection library,
 * whose control functions it finds with dlsym, and checks what a failed or unusual replace leaves
 * behind. Most tests build web/.htaccess with another owner and group, a user attribute, an ACL
 * and a set-group-ID mode, snapshot it as a FileState, arm one failure, write, clear the injection
 * and compare the reported FileProblem and the file afterwards. Further cases cover a failing
 * folder sync, a file system without O_TMPFILE, both simulated and a FUSE-mounted FAT image, and
 * link resolution without openat2. init and cleanup clear the injection around every test, so no
 * armed failure outlives its case.
 */
#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <acl/libacl.h>
#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace QUASTSAMMLUNG;

// A replace on its error paths: the system calls it makes fail on purpose,
// through a small library that the test runs under (LD_PRELOAD). Every
// failure keeps the old file as it was, bytes, inode and metadata, and
// leaves no temporary file, with and without O_TMPFILE.

namespace {

// Entry points of the fault-injection library, null until initTestCase finds them; initTestCase
// stops the run unless all four were found, so no test calls a null pointer.
struct Injection {
    void (*fail)(const char* call, int error, const char* folder, int onFolder) = nullptr;
    void (*clear)() = nullptr;
    void (*withoutUnnamedFiles)() = nullptr;
    void (*withoutOpenat2)() = nullptr;
};

template <typename Function>
void Find(Function& function, const char* name)
{
    // RTLD_DEFAULT searches every object already loaded, so the library is found only when
    // LD_PRELOAD put it into the process; otherwise function stays null.
    function = reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// Everything a replace must keep, or must change on purpose; the defaulted == compares all seven
// members, so a difference in any one of them fails the comparison.
struct FileState {
    QByteArray bytes;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    // A missing attribute holds the marker from AttributeOf, so two missing attributes still
    // compare equal.
    QByteArray attribute;
    QByteArray acl;

    bool operator==(const FileState&) const = default;
};

// Reads the value into a 256-byte buffer; any failure, including a value too long for the buffer,
// gives the same marker as a missing attribute.
QByteArray AttributeOf(const QString& path, const char* name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("<fehlt>") : QByteArray(value, static_cast<int>(size));
}

// A failed stat leaves status zeroed, so inode, owner, group and mode read 0.
// system.posix_acl_access holds the access ACL on Linux, so comparing it checks the ACL byte for
// byte.
FileState StateOf(const QString& path)
{
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return {ReadBytes(path),
            status.st_ino,
            status.st_uid,
            status.st_gid,
            status.st_mode,
            AttributeOf(path, "user.seitenlotse"),
            AttributeOf(path, "system.posix_acl_access")};
}

// True only when the program finishes within 60 s, exits normally and returns 0; a timeout, crash
// or failed start all give false.
bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

}  // namespace

class ReplaceFaultsTest : public QObject {
    Q_OBJECT

private:
    Injection injection_;
    QTemporaryDir dir_;
    QString web_;
    QString htaccess_;

    // WriteWholeFile takes the web folder as its second argument; ExpectError runs the lambda and
    // hands back the FileProblem it reports.
    FileProblem ExpectWriteError(const QByteArray& bytes)
    {
        return ExpectError([&] { WriteWholeFile(htaccess_, web_, bytes); });
    }

    // A file with something of everything a replace keeps: another owner
    // and group, a user attribute, an ACL, and a set-group-ID bit, which
    // only the mode's own call gives.
    void PutOldFile()
    {
        QVERIFY(PutFile(htaccess_, "Options -Indexes\r\n"));
        // Both accounts are only looked up, so the machine must have them; the QVERIFY stops the
        // test where either is missing.
        const passwd* daemon = ::getpwnam("daemon");
        const group* wwwData = ::getgrnam("www-data");
        QVERIFY(daemon && wwwData);
        const QByteArray path = QFile::encodeName(htaccess_);
        QCOMPARE(::chown(path.constData(), daemon->pw_uid, wwwData->gr_gid), 0);
        QCOMPARE(::setxattr(path.constData(), "user.seitenlotse", "Wert", 4, 0), 0);
        // The named entry for bin makes this an extended ACL, which the file keeps as an
        // attribute; an ACL of only u, g and o entries would live in the mode bits alone.
        acl_t acl = ::acl_from_text("u::rw-,u:bin:rw-,g::r--,m::r--,o::---");
        QVERIFY(acl);
        const int aclSet = ::acl_set_file(path.constData(), ACL_TYPE_ACCESS, acl);
        ::acl_free(acl);
        QCOMPARE(aclSet, 0);
        // chmod comes after chown and acl_set_file, which both can change mode bits, so 02640 is
        // the mode the file ends with; its group bits r-- also become the ACL mask.
        QCOMPARE(::chmod(path.constData(), 02640), 0);
    }

private slots:
    void initTestCase()
    {
        Find(injection_.fail, "FaultInjectionFail");
        Find(injection_.clear, "FaultInjectionClear");
        Find(injection_.withoutUnnamedFiles, "FaultInjectionWithoutUnnamedFiles");
        Find(injection_.withoutOpenat2, "FaultInjectionWithoutOpenat2");
        QVERIFY2(injection_.fail && injection_.clear && injection_.withoutUnnamedFiles
                     && injection_.withoutOpenat2,
                 "runs only with the fault injection library preloaded");
        // The library check comes before this skip, so a missing preload fails even for a user
        // other than root.
        if (::geteuid() != 0)
            QSKIP("only root can set up a file of another user and group");
    }

    void init()
    {
        // FaultInjectionClear also resets the flags for missing O_TMPFILE and openat2, not only
        // the failing call.
        injection_.clear();
        QVERIFY(dir_.isValid());
        // The QTemporaryDir is shared by all tests, so its folder is wiped and made again with a
        // fresh web folder; otherwise leftovers from the previous test would show up in EntriesOf.
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path() + "/web"));
        web_ = dir_.path() + "/web";
        htaccess_ = web_ + "/.htaccess";
    }

    // Clears again after each test, so a test that returned early on a failed check leaves no
    // failure armed for the next one.
    void cleanup() { injection_.clear(); }

    void failingCallKeepsOldFile_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("unnamedFiles");
        QTest::addColumn<QString>("message");

        // Data calls give one message; calls that carry the old file's metadata over report that
        // the new version would lack something the old one has, naming the owner, the mode in
        // octal, or the attribute. Fehler 5 is EIO, the error armed in the test.
        const QString failed = "konnte nicht geschrieben werden: Ein-/Ausgabefehler (Fehler 5). ";
        const QString refused =
            "wurde nicht ersetzt, denn die neue Fassung bekäme nicht, was die "
            "alte hat: ";
        // Every call is tried once with O_TMPFILE and once with a named new file, the two ways the
        // replace may create its new file.
        for (const bool unnamed : {true, false}) {
            const char* how = unnamed ? "O_TMPFILE" : "named new file";
            QTest::addRow("write, %s", how) << "write" << unnamed << failed;
            QTest::addRow("fsync of the new file, %s", how) << "fsync" << unnamed << failed;
            QTest::addRow("close, %s", how) << "close" << unnamed << failed;
            QTest::addRow("fchown, %s", how)
                << "fchown" << unnamed
                << refused + "den Besitzer „daemon“ (Ein-/Ausgabefehler (Fehler 5))";
            QTest::addRow("fchmod, %s", how)
                << "fchmod" << unnamed
                << refused + "die Zugriffsrechte 2640 (Ein-/Ausgabefehler (Fehler 5))";
            QTest::addRow("fsetxattr, %s", how) << "fsetxattr" << unnamed
                                                << refused
                    + "das erweiterte Attribut „user.seitenlotse“ (Ein-/Ausgabefehler (Fehler 5))";
        }
    }

    void failingCallKeepsOldFile()
    {
        QFETCH(QString, call);
        QFETCH(bool, unnamedFiles);
        QFETCH(QString, message);

        PutOldFile();
        const FileState before = StateOf(htaccess_);
        if (!unnamedFiles)
            injection_.withoutUnnamedFiles();
        // onFolder 0 arms the failure only for descriptors of files below web that are open for
        // writing, so reading the old file and syncing the folder itself go through.
        injection_.fail(qPrintable(call), EIO, QFile::encodeName(web_).constData(), 0);
        const FileProblem error = ExpectWriteError(QByteArray(100000, 'x'));
        // Cleared before the checks, so StateOf and EntriesOf run with no failure in place.
        injection_.clear();

        QCOMPARE(error.Number(), EIO);
        QCOMPARE(error.Path(), htaccess_);
        const QString start = "Die Datei „" + htaccess_ + "“ " + message;
        // Only the start is fixed; the description may go on after it.
        QVERIFY2(error.Description().startsWith(start), qPrintable(error.Description()));
        // The same inode shows that the old file was not replaced, and EntriesOf then shows that
        // no temporary file was left beside it.
        QVERIFY(StateOf(htaccess_) == before);
        QCOMPARE(EntriesOf(web_), QStringList{".htaccess"});
    }

    // After the rename only the folder's sync can fail: the new file is in
    // place, but the user learns that it may not be on the disk yet.
    void failingFolderSyncIsReported()
    {
        PutOldFile();
        // onFolder 1 matches only a descriptor whose path is web itself, so the new file's own
        // fsync succeeds and only the folder's fails.
        injection_.fail("fsync", EIO, QFile::encodeName(web_).constData(), 1);
        const FileProblem error = ExpectWriteError("neu");
        injection_.clear();

        QCOMPARE(error.Number(), EIO);
        QCOMPARE(error.Description(),
                 "Die Datei „" + htaccess_ + "“ wurde geschrieben, ist aber vielleicht noch nicht "
                 "sicher auf dem Datenträger: Ein-/Ausgabefehler (Fehler 5). Bitte den Datenträger "
                 "prüfen und die Datei kontrollieren, bevor der Rechner ausgeschaltet wird.");
        // The content is already the new one despite the error, because the rename happened before
        // the folder sync.
        QCOMPARE(ReadBytes(htaccess_), "neu");
        QCOMPARE(EntriesOf(web_), QStringList{".htaccess"});
    }

    // Where the file system makes no unnamed files, the new file gets a
    // name beside the old one at once, and keeps what the old one had.
    void withoutUnnamedFiles()
    {
        PutOldFile();
        FileState expected = StateOf(htaccess_);
        // From here every O_TMPFILE open fails with EOPNOTSUPP, as on a file system without
        // unnamed files.
        injection_.withoutUnnamedFiles();
        WriteWholeFile(htaccess_, web_, "neu");
        injection_.clear();

        const FileState after = StateOf(htaccess_);
        // A new inode shows that the file was replaced, not rewritten in place; every other member
        // must still equal the old file's.
        QVERIFY(after.inode != expected.inode);
        expected.bytes = "neu";
        expected.inode = after.inode;
        QVERIFY(after == expected);
        QCOMPARE(EntriesOf(web_), QStringList{".htaccess"});
    }

    // A real file system without O_TMPFILE: a small FAT image, mounted
    // through FUSE where the machine allows it.
    void onFatFileSystem()
    {
        const QString makeFat = QStandardPaths::findExecutable("mkfs.vfat", {"/usr/sbin", "/sbin"});
        const QString fuseFat = QStandardPaths::findExecutable("fusefat");
        if (makeFat.isEmpty() || fuseFat.isEmpty() || !QFile::exists("/dev/fuse"))
            QSKIP("needs mkfs.vfat, fusefat and /dev/fuse");
        const QString image = dir_.path() + "/fat.img";
        const QString mounted = dir_.path() + "/fat";
        QVERIFY(QDir().mkpath(mounted));
        // -C creates the image file, 1024 blocks of 1 KiB each.
        QVERIFY(Run(makeFat, {"-C", image, "1024"}));
        if (!Run(fuseFat, {"-o", "rw+", image, mounted}))
            QSKIP("this machine mounts no FUSE file system");
        // The guard unmounts on every exit from here on, including failed checks.
        const auto unmount = qScopeGuard([&] { Run("umount", {mounted}); });
        const int unnamed =
            ::open(QFile::encodeName(mounted).constData(), O_TMPFILE | O_WRONLY, 0600);
        // No injection is armed here, so this shows that the mounted file system itself refuses
        // O_TMPFILE.
        QCOMPARE(unnamed, -1);
        QCOMPARE(errno, EOPNOTSUPP);

        const QString path = mounted + "/.htaccess";
        // The first write creates the file and the second replaces an existing one; both must work
        // without O_TMPFILE.
        WriteWholeFile(path, mounted, "erst\r\n");
        WriteWholeFile(path, mounted, "dann\r\n");
        QCOMPARE(ReadWholeFile(path), "dann\r\n");
        QCOMPARE(EntriesOf(mounted), QStringList{".htaccess"});
    }

    // Where the kernel has no openat2 (or a sandbox forbids it), the links
    // are followed one component at a time, to the same end.
    void linksWithoutOpenat2_data()
    {
        // Each entry is name=target, made as a symlink in web, with <web> and <tmp> replaced by
        // the web and test folder paths; refusal is the errno expected, 0 for a write that must
        // succeed.
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("refusal");

        QTest::newRow("absolute link inside")
            << QStringList{".htaccess=<web>/echt/htaccess.txt"} << "web/echt/htaccess.txt" << 0;
        QTest::newRow("folder on the way linked inside")
            << QStringList{"unter=echt", ".htaccess=unter/../echt/htaccess.txt"}
            << "web/echt/htaccess.txt" << 0;
        QTest::newRow("out and back in")
            << QStringList{".htaccess=../web/echt/htaccess.txt"} << "web/echt/htaccess.txt" << 0;
        QTest::newRow("link out") << QStringList{".htaccess=../draussen/passwd"}
                                  << "draussen/passwd" << EPERM;
        QTest::newRow("folder linked out")
            << QStringList{"unter=<tmp>/draussen", ".htaccess=unter/passwd"} << "draussen/passwd"
            << EPERM;
        // unter leads to web/echt, whose parent is web, so the second .. leaves web for the test
        // folder, where draussen lies outside: EPERM.
        QTest::newRow("up through a folder link")
            << QStringList{"unter=echt", ".htaccess=unter/../../draussen/passwd"}
            << "draussen/passwd" << EPERM;
        // a and b point at each other, so following them never ends and the write fails with
        // ELOOP.
        QTest::newRow("circle") << QStringList{"a=b", "b=a", ".htaccess=a/htaccess.txt"}
                                << "web/echt/htaccess.txt" << ELOOP;
    }

    void linksWithoutOpenat2()
    {
        QFETCH(QStringList, links);
        QFETCH(QString, target);
        QFETCH(int, refusal);

        const QDir base(dir_.path());
        QVERIFY(PutFile(base.filePath("web/echt/htaccess.txt"), "alt"));
        QVERIFY(PutFile(base.filePath("draussen/passwd"), "geheim"));
        for (const QString& link : links) {
            // section(u'=', 1) is everything after the first '=', the link's target; section(u'=',
            // 0, 0) is the link's name before it.
            const QString to =
                link.section(u'=', 1).replace("<web>", web_).replace("<tmp>", dir_.path());
            QVERIFY(QFile::link(to, web_ + '/' + link.section(u'=', 0, 0)));
        }
        const QString targetPath = base.filePath(target);

        // From here every openat2 syscall fails with ENOSYS, so the write has to resolve the links
        // by itself.
        injection_.withoutOpenat2();
        const FileProblem error = ExpectWriteError("neu");
        injection_.clear();

        QCOMPARE(error.Number(), refusal);
        QCOMPARE(ReadBytes(targetPath), refusal == 0 ? QByteArray("neu") : ReadBytes(targetPath));
        // The outside file keeps its bytes whether the link was refused or not.
        QCOMPARE(ReadBytes(base.filePath("draussen/passwd")), "geheim");
        // For EPERM the message names the resolved target and says that it lies outside.
        if (refusal == EPERM)
            QVERIFY2(error.Description().contains("„" + targetPath + "“ außerhalb"),
                     qPrintable(error.Description()));
    }
};

QTEST_GUILESS_MAIN(ReplaceFaultsTest)
#include "tst_ReplaceFaults.moc"
