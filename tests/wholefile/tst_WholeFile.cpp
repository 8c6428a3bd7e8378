/*
 * Checks the whole-file helpers: FileExists and ReadWholeFile judge and read a path,
 * WriteWholeFile and the step-wise FileReplace write a new file in the folder and replace the old
 * one only on Commit, and TextOfSystemError turns error numbers into German reasons with a remedy.
 * Each test row starts with an empty temporary folder prepared by init. The cases check that
 * exactly the new bytes land, that owner, group, mode, ACL and attributes carry over, that links
 * are followed only while they stay inside the named folder, and that what is no regular file is
 * refused without blocking. Failures of any kind must leave the old file and no extra entry
 * behind, and their error texts must name the path as given.
 */
#include "platform/system/FileSizeSignal.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/PosixFileFacts.h"
#include "tests/support/UnprivilegedScope.h"
#include "util/SystemErrorText.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <acl/libacl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace QUASTSAMMLUNG;

namespace {

// Short name for the unprivileged user that UnprivilegedScope switches to, who becomes the owner
// of a file it replaces.
constexpr uid_t Nobody = UnprivilegedScope::Nobody;

// What the user reads after the reason: what to do about it.
const QString LeadsOutRemedy =
    "Seitenlotse schreibt nur innerhalb dieses Ordners; bitte die "
    "Verknüpfung durch die Datei selbst ersetzen oder auf eine Datei im "
    "Ordner zeigen lassen.";
const QString RetryRemedy = "Bitte es erneut versuchen.";

// Files may grow only up to the limit. With the signal set up as the
// program sets it at start, write() beyond it fails with EFBIG; without,
// SIGXFSZ ends the test.
class FileSizeLimit {
public:
    // The signal is ignored first, so that exceeding the limit makes write() fail with EFBIG
    // instead of ending the process; only the soft limit is lowered, the hard limit stays, so the
    // destructor may raise it back again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        SystemCalls::IgnoreFileSizeSignal();
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Not copyable, so the saved limit is restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

private:
    // The limit found at construction, put back by the destructor.
    rlimit old_{};
};

}  // namespace

// Runs each whole-file function against a fresh folder, partly as root and partly inside an
// UnprivilegedScope.
class WholeFileTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the class; init clears and recreates it before each row.
    QTemporaryDir dir_;
    QString htaccess_;

    // .htaccess -> 1 -> 2 -> ... -> ziel: count links in a row to a file.
    void MakeChain(int count)
    {
        QVERIFY(PutFile(dir_.filePath("ziel"), "alt"));
        // For count 3 the names are .htaccess, 1, 2 and ziel, and the loop below makes .htaccess
        // -> 1, 1 -> 2 and 2 -> ziel: three links. Targets are relative, so they resolve within
        // the folder.
        QStringList names{".htaccess"};
        for (int link = 1; link < count; ++link)
            names.append(QString::number(link));
        names.append("ziel");
        for (int link = 0; link < count; ++link)
            QVERIFY(QFile::link(names[link + 1], dir_.filePath(names[link])));
    }

    // Nothing but the file may be left in the folder: no temporary file.
    void VerifyOnlyEntry(const QString& folder, const QString& name)
    {
        // A temporary file left by a write would show up here as a second entry.
        QCOMPARE(EntriesOf(folder), QStringList{name});
    }

    // Writes within the test folder itself.
    FileProblem ExpectWriteError(const QString& path, const QByteArray& bytes)
    {
        return ExpectWriteError(path, dir_.path(), bytes);
    }

    FileProblem ExpectWriteError(const QString& path, const QString& within,
                                 const QByteArray& bytes)
    {
        // Runs the write and returns the FileProblem it throws.
        return ExpectError([&] { WriteWholeFile(path, within, bytes); });
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
        // Each test works on a dot-file, the kind of name a directory listing hides.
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

    // Builds the row's kind of entry at the path, then checks that FileExists and ReadWholeFile
    // agree on it.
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
            // A path below a regular file cannot exist; FileExists must answer false and not
            // throw.
            path += "/.htaccess";
        }

        QCOMPARE(FileExists(path), found);
        // Anything FileExists rejects reads as empty bytes without an error; an empty file is
        // found and also reads as empty.
        const QByteArray expected = found && kind != "empty" ? content : QByteArray();
        QCOMPARE(ReadWholeFile(path), expected);
    }

    // Malformed paths: empty, a name too long, a NUL that would cut the
    // path short at an existing file.
    void fileExistsNeverThrows()
    {
        QVERIFY(PutFile(htaccess_, "da"));
        // An empty path, a 5000-character name far over the system's name and path limits, and a
        // NUL that would cut the path back to the existing file must all read as absent.
        QVERIFY(!FileExists(QString()));
        QVERIFY(!FileExists(QString(5000, QChar(u'x'))));
        QVERIFY(!FileExists(htaccess_ + QChar(u'\0') + "x"));
        // Reading the NUL path throws instead of reading the file the cut path would name.
        QVERIFY_THROWS_EXCEPTION(FileProblem, ReadWholeFile(htaccess_ + QChar(u'\0') + "x"));
        // None of these calls may touch the real file.
        QCOMPARE(ReadBytes(htaccess_), "da");
    }

    void writeThenRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("ends with CR LF") << QByteArray("Options -Indexes\r\n");
        QTest::newRow("every byte value") << AllByteValues();
        QTest::newRow("BOM and umlauts") << QByteArray(
            "\xEF\xBB\xBF# Gr\xC3\xB6\xC3\x9F"
            "e \xE4\xF6\xFC\n");
    }

    void writeThenRead()
    {
        QFETCH(QByteArray, bytes);

        // The write creates the file where none existed.
        WriteWholeFile(htaccess_, dir_.path(), bytes);
        QCOMPARE(ReadBytes(htaccess_), bytes);
        QCOMPARE(ReadWholeFile(htaccess_), bytes);
        QVERIFY(FileExists(htaccess_));
        // The temporary file used to build the new one must be gone.
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void replaceLeavesExactlyNewBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        // 4 bytes over 4096 must leave no tail of the old content.
        QTest::newRow("shorter over longer") << QByteArray(4096, 'a') << QByteArray("kurz");
        QTest::newRow("empty over a file") << QByteArray("alt\r\n") << QByteArray();
        // 70000 bytes exceed any single small buffer, so the write goes through more than one
        // step.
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

    // What the new file keeps of the old one, written by root or by a member
    // of the old file's group (nobody, with www-data as its only group, as
    // a web editor shares a site with the server). Root gives the file back
    // to its owner; any other writer becomes its owner, as with any editor.
    // The mode stays with write for the owner added, set-ID bits included,
    // which a change of owner clears; ACLs and attributes stay by name and
    // value, and an ACL that the folder's default ACL gave the new file on
    // its own goes. A writer outside the group cannot give the file its
    // group: nothing is replaced. <none> marks what is not set.
    void replaceKeepsMetadata_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("acl");
        QTest::addColumn<QByteArray>("attribute");
        QTest::addColumn<bool>("defaultAclOnFolder");
        QTest::addColumn<int>("keptMode");
        QTest::addColumn<QByteArray>("keptAcl");
        QTest::addColumn<QByteArray>("keptAttribute");
        QTest::addColumn<QString>("refusal");

        const QByteArray none = "<none>";
        const QByteArray acl = "u::rw-,u:bin:rw-,g::rw-,g:adm:r--,m::rw-,o::r--";
        const QByteArray readOnlyAcl = "u::r--,u:bin:r--,g::r--,m::r--,o::r--";
        const QByteArray user = "user.seitenlotse";
        const QByteArray trusted = "trusted.seitenlotse";
        const QString notMember = "die Gruppe „www-data“ (Sie gehören dieser Gruppe nicht an)";
        // The seven rows below run once as root and once as a group member.
        for (const QString writer : {"root", "group member"}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(writer + ", " + name)) << writer;
            };
            // Columns: writer, mode, ACL, attribute, default ACL on the folder, then the expected
            // mode, ACL and attribute, and the expected refusal text, empty where the replace
            // succeeds.
            row("shared file") << 0664 << none << none << false << 0664 << none << none << "";
            row("file closed to others")
                << 0660 << none << none << false << 0660 << none << none << "";
            row("set-group-ID file")
                << 02775 << none << none << false << 02775 << none << none << "";
            // Write for the owner is added: 0444 turns into 0644.
            row("read-only file") << 0444 << none << none << false << 0644 << none << none << "";
            row("ACL and user attribute")
                << 0664 << acl << user << false << 0664 << acl << user << "";
            // Only the owner entry gains write: u::r-- turns into u::rw-, the other entries stay
            // as they were.
            row("read-only file with an ACL")
                << 0444 << readOnlyAcl << none << false << 0644
                << QByteArray("u::rw-,u:bin:r--,g::r--,m::r--,o::r--") << none << "";
            // The folder's default ACL would give the new file an ACL of its own; the expected
            // result has none.
            row("no ACL in a folder with a default ACL")
                << 0640 << none << none << true << 0640 << none << none << "";
        }
        // Only root sees trusted attributes: anybody else loses them unseen.
        QTest::newRow("root, trusted attribute")
            << "root" << 0664 << none << trusted << false << 0664 << none << trusted << "";
        QTest::newRow("group member, trusted attribute")
            << "group member" << 0664 << none << trusted << false << 0664 << none << none << "";
        // The outsider may write in the folder but cannot give the new file the group WwwData(),
        // so the replace is refused.
        QTest::newRow("writer outside the group")
            << "outsider" << 0666 << none << none << false << 0666 << none << none << notMember;
        QTest::newRow("writer outside the group, ACL")
            << "outsider" << 0666 << QByteArray("u::rw-,u:bin:rw-,g::rw-,m::rw-,o::rw-") << none
            << false << 0666 << QByteArray("u::rw-,u:bin:rw-,g::rw-,m::rw-,o::rw-") << none
            << notMember;
    }

    // Sets up an old file of Daemon() and WwwData(), writes "neu" over it as the row's writer,
    // then compares owner, group, mode, ACL and attribute against the row.
    void replaceKeepsMetadata()
    {
        QFETCH(QString, writer);
        QFETCH(int, mode);
        QFETCH(QByteArray, acl);
        QFETCH(QByteArray, attribute);
        QFETCH(bool, defaultAclOnFolder);
        QFETCH(int, keptMode);
        QFETCH(QByteArray, keptAcl);
        QFETCH(QByteArray, keptAttribute);
        QFETCH(QString, refusal);
        if (::geteuid() != 0)
            QSKIP("only root can set up a file of another user and group");

        const QByteArray none = "<none>";
        QVERIFY(PutFile(htaccess_, "alt"));
        ChangeOwner(htaccess_, Daemon(), WwwData());
        ChangeOwner(dir_.path(), 0, WwwData());
        // An outsider has no group right on the folder and needs the world write bit to create its
        // new file there.
        ChangeMode(dir_.path(), writer == "outsider" ? 0777 : 0775);
        const QByteArray encoded = QFile::encodeName(htaccess_);
        if (attribute != none
            && ::setxattr(encoded.constData(), attribute.constData(), "Wert", 4, 0) != 0) {
            if (errno == ENOTSUP)
                QSKIP("the test folder's file system keeps no extended attributes");
            QFAIL(qPrintable(qt_error_string(errno)));
        }
        if (acl != none)
            SetAcl(htaccess_, ACL_TYPE_ACCESS, acl);
        ChangeMode(htaccess_, static_cast<mode_t>(mode));
        // Set after the file's own ACL, so only the file created by the write could inherit it.
        if (defaultAclOnFolder)
            SetAcl(dir_.path(), ACL_TYPE_DEFAULT, "u::rwx,u:bin:rwx,g::rwx,m::rwx,o::r-x");
        const QByteArray oldAcl = AclOf(htaccess_);
        // The inode before the write tells a refused replace, which must keep the same file, from
        // a completed one.
        const struct stat before = StatusOf(htaccess_);

        QString error;
        try {
            std::optional<UnprivilegedScope> scope;
            if (writer != "root")
                scope.emplace(
                    QStringList{},
                    writer == "outsider" ? std::vector<gid_t>{} : std::vector<gid_t>{WwwData()});
            WriteWholeFile(htaccess_, dir_.path(), "neu");
        } catch (const FileProblem& failure) {
            error = failure.Description();
        }

        const struct stat status = StatusOf(htaccess_);
        if (!refusal.isEmpty()) {
            QVERIFY2(error.startsWith("Die Datei „" + htaccess_ + "“ wurde nicht ersetzt")
                         && error.contains(refusal),
                     qPrintable(error));
            QCOMPARE(ReadBytes(htaccess_), "alt");
            // Refused means the old file itself is still in place, not a copy with the old bytes.
            QCOMPARE(status.st_ino, before.st_ino);
        } else {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(ReadBytes(htaccess_), "neu");
            QCOMPARE(status.st_uid, writer == "root" ? Daemon() : Nobody);
        }
        QCOMPARE(status.st_gid, WwwData());
        // A refused write leaves the row's starting mode; a completed one must match keptMode.
        QCOMPARE(status.st_mode & 07777, static_cast<mode_t>(refusal.isEmpty() ? keptMode : mode));
        QCOMPARE(AclOf(htaccess_), keptAcl == none ? QByteArray() : AclText(keptAcl));
        if (!refusal.isEmpty())
            QCOMPARE(AclOf(htaccess_), oldAcl);
        if (attribute != none)
            QCOMPARE(AttributeOf(htaccess_, attribute.constData()),
                     keptAttribute == none ? QByteArray("<fehlt>") : QByteArray("Wert"));
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // Runs without root's privileges, for which a read-only file really is
    // not writable; the new file must be writable again.
    void replaceReadOnlyFile()
    {
        QVERIFY(PutFile(htaccess_, "alt"));
        ChangeMode(htaccess_, 0444);
        // The world-writable folder lets the unprivileged writer create the new file beside the
        // read-only one.
        ChangeMode(dir_.path(), 0777);
        try {
            const UnprivilegedScope unprivileged({dir_.path(), htaccess_});
            WriteWholeFile(htaccess_, dir_.path(), "neu");
        } catch (const FileProblem& error) {
            QFAIL(qPrintable(error.Description()));
        }
        QCOMPARE(ReadBytes(htaccess_), "neu");
        // 0444 with write for the owner added.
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

        // The link target expected for rows that stay inside and for rows that lead out.
        const QString inside = "web/echt/htaccess.txt";
        const QString outside = "draussen/passwd";
        // Each link is written as "name=target", names relative to the test folder; targets stay
        // relative unless they start with <tmp>.
        QTest::newRow("link to a file inside")
            << QStringList{"web/.htaccess=echt/htaccess.txt"} << "web" << inside << false;
        QTest::newRow("link out and back in")
            << QStringList{"web/.htaccess=../web/echt/htaccess.txt"} << "web" << inside << false;
        QTest::newRow("absolute link inside")
            << QStringList{"web/.htaccess=<tmp>/web/echt/htaccess.txt"} << "web" << inside << false;
        // Both the named root and the link target are spelled through the link verknuepft, which
        // points at web.
        QTest::newRow("absolute link inside, spelled through the root's link")
            << QStringList{"verknuepft=web", "web/.htaccess=<tmp>/verknuepft/echt/htaccess.txt"}
            << "verknuepft" << inside << false;
        QTest::newRow("absolute link inside, root reached through a link")
            << QStringList{"verknuepft=web", "web/.htaccess=<tmp>/web/echt/htaccess.txt"}
            << "verknuepft" << inside << false;
        QTest::newRow("folder on the way linked absolutely inside")
            << QStringList{"web/unter=<tmp>/web/echt", "web/.htaccess=unter/htaccess.txt"} << "web"
            << inside << false;
        QTest::newRow("chain of links inside")
            << QStringList{"web/.htaccess=zwischen", "web/zwischen=echt/htaccess.txt"} << "web"
            << inside << false;
        // A dangling link inside the folder is written through, creating its missing target.
        QTest::newRow("dangling link inside") << QStringList{"web/.htaccess=echt/neu.txt"} << "web"
                                              << "web/echt/neu.txt" << false;
        QTest::newRow("web root reached through a link")
            << QStringList{"verknuepft=web"} << "verknuepft"
            << "web/.htaccess" << false;
        QTest::newRow("link to a file outside")
            << QStringList{"web/.htaccess=../draussen/passwd"} << "web" << outside << true;
        QTest::newRow("absolute link outside")
            << QStringList{"web/.htaccess=<tmp>/draussen/passwd"} << "web" << outside << true;
        // A plain prefix test on the path text would count <tmp>/web2 as inside <tmp>/web; this
        // row must be refused.
        QTest::newRow("absolute link to the root's neighbour of a similar name")
            << QStringList{"web/.htaccess=<tmp>/web2/passwd"} << "web"
            << "web2/passwd" << true;
        QTest::newRow("chain leading out")
            << QStringList{"web/.htaccess=zwischen", "web/zwischen=../draussen/passwd"} << "web"
            << outside << true;
        // The link itself sits inside, but the folder it passes through lies outside.
        QTest::newRow("into a folder linked from outside")
            << QStringList{"web/unter=../draussen", "web/.htaccess=unter/passwd"} << "web"
            << outside << true;
        QTest::newRow("into a folder linked absolutely outside")
            << QStringList{"web/unter=<tmp>/draussen", "web/.htaccess=unter/passwd"} << "web"
            << outside << true;
        QTest::newRow("dangling link outside")
            << QStringList{"web/.htaccess=../draussen/neu"} << "web"
            << "draussen/neu" << true;
    }

    // Builds a folder web with a file inside, a folder draussen and a folder web2 with a file
    // each, adds the row's links, then writes through web/.htaccess or the named root and checks
    // where the bytes went.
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
        QVERIFY(PutFile(base.filePath("web2/passwd"), "geheim"));
        for (const QString& link : links) {
            // section(u'=', 1) keeps everything after the first equals sign, and <tmp> becomes the
            // absolute folder path.
            const QString to = link.section(u'=', 1).replace("<tmp>", dir_.path());
            QVERIFY(QFile::link(to, base.filePath(link.section(u'=', 0, 0))));
        }
        const QString folder = base.filePath(within);
        const QString path = folder + "/.htaccess";
        const QString targetPath = base.filePath(target);
        const QByteArray before = ReadBytes(targetPath);

        if (refused) {
            const FileProblem error = ExpectWriteError(path, folder, "neu");
            // A link leading out is refused with EPERM, shown in the text as "Fehler 1".
            QCOMPARE(error.Number(), EPERM);
            QCOMPARE(error.Description(),
                     "Die Datei „" + path + "“ konnte nicht geschrieben werden: Sie verweist auf „"
                         + targetPath + "“ außerhalb des Ordners „" + folder + "“ (Fehler 1). "
                         + LeadsOutRemedy);
            QCOMPARE(ReadBytes(targetPath), before);
            // The refused write must not even leave a temporary file beside the outside target.
            VerifyOnlyEntry(base.filePath("draussen"), "passwd");
        } else {
            WriteWholeFile(path, folder, "neu");
            QCOMPARE(ReadBytes(targetPath), "neu");
        }
        // Rows that end elsewhere must leave the inside file untouched.
        if (target != "web/echt/htaccess.txt")
            QCOMPARE(ReadBytes(base.filePath("web/echt/htaccess.txt")), "alt");
        // Writing replaces the file a link leads to, never the link itself.
        for (const QString& link : links)
            QVERIFY(QFileInfo(base.filePath(link.section(u'=', 0, 0))).isSymLink());
    }

    void missingFileIsCreated()
    {
        WriteWholeFile(htaccess_, dir_.path(), "neu");
        QCOMPARE(ReadBytes(htaccess_), "neu");
    }

    // What is no regular file is never read or overwritten, and judging it
    // never blocks: a FIFO without a writer, a device, a link to either, a
    // folder, links in a circle and chains longer than the system's 40.
    // An alarm ends the test if a lookup waits.
    void refusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");

        // FIFOs and devices share one reason, with EINVAL, shown as error 22.
        const QString special =
            "An ihrer Stelle steht keine gewöhnliche Datei, sondern etwa eine "
            "Pipe oder ein Gerät (Fehler 22)";
        const QString loop = "Zu viele Ebenen symbolischer Verknüpfungen (Fehler 40)";
        QTest::newRow("folder") << "folder" << EISDIR
                                << "An ihrer Stelle steht ein Ordner (Fehler 21)";
        QTest::newRow("FIFO") << "fifo" << EINVAL << special;
        QTest::newRow("link to a FIFO") << "link to fifo" << EINVAL << special;
        QTest::newRow("device") << "device" << EINVAL << special;
        QTest::newRow("link to a device") << "link to device" << EINVAL << special;
        QTest::newRow("links in a circle") << "circle" << ELOOP << loop;
        // One link more than the 40 the system follows in one lookup.
        QTest::newRow("41 links in a row") << "chain of 41" << ELOOP << loop;
        // Folders a and b point at each other, so the lookup of a/htaccess.txt never ends.
        QTest::newRow("folder on the way linked in a circle") << "folder circle" << ELOOP << loop;
    }

    void refusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, reason);

        const QDir base(dir_.path());
        const QByteArray fifo = QFile::encodeName(dir_.filePath("rohr"));
        const QByteArray device = QFile::encodeName(dir_.filePath("geraet"));
        if (kind == "folder") {
            // The folder holds an entry, so that the check at the end can see it was left in
            // place.
            QVERIFY(base.mkpath(".htaccess/innen"));
        } else if (kind.endsWith("fifo")) {
            QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
            // The link is made first; for a plain FIFO the rename then puts the FIFO itself at the
            // path, replacing the link.
            QVERIFY(QFile::link("rohr", htaccess_));
            if (kind == "fifo")
                QCOMPARE(::rename(fifo.constData(), QFile::encodeName(htaccess_).constData()), 0);
        } else if (kind.endsWith("device")) {
            // Only root may make the node; others skip the device rows.
            if (::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("only root makes a device node");
            QVERIFY(QFile::link("geraet", htaccess_));
            if (kind == "device")
                QCOMPARE(::rename(device.constData(), QFile::encodeName(htaccess_).constData()), 0);
        } else if (kind == "circle") {
            QVERIFY(QFile::link("zwei", htaccess_));
            QVERIFY(QFile::link(".htaccess", dir_.filePath("zwei")));
        } else if (kind == "chain of 41") {
            MakeChain(41);
        } else if (kind == "folder circle") {
            QVERIFY(QFile::link("b", dir_.filePath("a")));
            QVERIFY(QFile::link("a", dir_.filePath("b")));
            QVERIFY(QFile::link("a/htaccess.txt", htaccess_));
        }
        // The folder's entries before the write, which must be the same afterwards.
        const QStringList entries = EntriesOf(dir_.path());

        ::alarm(30);
        const FileProblem error = ExpectWriteError(htaccess_, "neu");
        const bool found = FileExists(htaccess_);
        // A read follows links freely; too many are its own error.
        const QByteArray read = number == ELOOP ? QByteArray() : ReadWholeFile(htaccess_);
        ::alarm(0);

        // Each error must carry the number, the path as given, and the German text with reason and
        // number.
        QCOMPARE(error.Number(), number);
        QCOMPARE(error.Path(), htaccess_);
        QVERIFY2(error.Description().startsWith(
                     QString("Die Datei „%1“ konnte nicht geschrieben werden: %2. ")
                         .arg(htaccess_, reason)),
                 qPrintable(error.Description()));
        QVERIFY(!found);
        QCOMPARE(read, QByteArray());
        // No temporary file and no change to any link or node.
        QCOMPARE(EntriesOf(dir_.path()), entries);
        if (kind == "folder")
            QVERIFY(QFileInfo(dir_.filePath(".htaccess/innen")).isDir());
    }

    // The system follows 40 links in one lookup; so does the replace.
    void fortyLinksAreFollowed()
    {
        // Exactly as many links as one lookup allows.
        MakeChain(40);
        WriteWholeFile(htaccess_, dir_.path(), "neu");
        QCOMPARE(ReadBytes(dir_.filePath("ziel")), "neu");
        // The write goes through all 40 links to ziel, and .htaccess stays a link.
        QVERIFY(QFileInfo(htaccess_).isSymLink());
    }

    // The steps a streaming caller takes: the file is judged before a byte
    // is read, the old bytes come in pieces, the new ones go in pieces, and
    // only Commit replaces; a replace dropped before it leaves everything
    // as it was.
    void replaceStepByStep()
    {
        QVERIFY(PutFile(htaccess_, "Zeile 1\r\nZeile 2\r\n"));
        {
            // Opened without a way back, so no undo is kept.
            FileReplace unfinished(htaccess_, dir_.path());
            QVERIFY(unfinished.HasOldFile());
            // Seven bytes are exactly "Zeile 1", the first line without its CR LF.
            QByteArray buffer(7, Qt::Uninitialized);
            QCOMPARE(unfinished.ReadPiece(buffer), "Zeile 1");
            unfinished.Write("halb");
        }
        QCOMPARE(ReadBytes(htaccess_), "Zeile 1\r\nZeile 2\r\n");
        VerifyOnlyEntry(dir_.path(), ".htaccess");

        FileReplace replace(htaccess_, dir_.path());
        QByteArray old;
        QByteArray buffer(4, Qt::Uninitialized);
        // With a 4-byte buffer the 18 old bytes come in pieces of at most 4, and an empty piece
        // ends the loop.
        for (QByteArrayView piece = replace.ReadPiece(buffer); !piece.isEmpty();
             piece = replace.ReadPiece(buffer)) {
            old += piece;
            replace.Write(piece.toByteArray().toUpper());
        }
        QCOMPARE(old, "Zeile 1\r\nZeile 2\r\n");
        // Before Commit the old file still holds its bytes, although every new piece is already
        // written.
        QCOMPARE(ReadBytes(htaccess_), old);
        replace.Commit();
        QCOMPARE(ReadBytes(htaccess_), "ZEILE 1\r\nZEILE 2\r\n");
        VerifyOnlyEntry(dir_.path(), ".htaccess");

        QVERIFY(QFile::remove(htaccess_));
        FileReplace fresh(htaccess_, dir_.path());
        QVERIFY(!fresh.HasOldFile());
        // With no old file there is nothing to read, and Commit with nothing written creates an
        // empty file.
        QVERIFY(fresh.ReadPiece(buffer).isEmpty());
        fresh.Commit();
        QCOMPARE(ReadBytes(htaccess_), QByteArray());
    }

    // Every error number a replace can meet reads in German, with what to
    // do; any other reads as a number, never in the system's English.
    void errorTexts_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");

        // Each listed number reads as its German reason followed by "(Fehler N)".
        const std::pair<int, const char*> reasons[] = {
            {EACCES, "Keine Berechtigung"},
            {EPERM, "Vorgang nicht zulässig"},
            {ENOENT, "Datei oder Ordner nicht gefunden"},
            {ENOTDIR, "Ein Teil des Pfades ist kein Ordner"},
            {EISDIR, "Ist ein Ordner"},
            {ENOSPC, "Kein Platz mehr auf dem Datenträger"},
            {EDQUOT, "Speicherplatzkontingent überschritten"},
            {EFBIG, "Datei zu groß"},
            {EROFS, "Das Dateisystem ist nur lesbar"},
            {EIO, "Ein-/Ausgabefehler"},
            {EBUSY, "Gerät oder Ressource belegt"},
            {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen"},
            {ENAMETOOLONG, "Dateiname zu lang"},
            {EMFILE, "Zu viele offene Dateien"},
            {EINVAL, "Ungültiges Argument"},
            {ESTALE, "Veralteter Verweis auf eine Datei im Netzlaufwerk"},
            {EXDEV, "Verweis über die Grenze eines Dateisystems hinweg"},
            {EAGAIN, "Vorübergehend nicht verfügbar"},
            {ETXTBSY, "Die Datei wird gerade ausgeführt"},
            {EOPNOTSUPP, "Vom Dateisystem nicht unterstützt"},
            {ENODATA, "Das Attribut ist nicht (mehr) vorhanden"},
            {ERANGE, "Wert außerhalb des zulässigen Bereichs"},
            {E2BIG, "Die Liste der Attribute ist zu lang"},
            {ENOMEM, "Nicht genügend Arbeitsspeicher"},
            {EINTR, "Der Vorgang wurde unterbrochen"},
            {EMLINK, "Zu viele Verweise auf Datei oder Ordner"},
            {EEXIST, "Die Datei ist bereits vorhanden"},
            {ENFILE, "Zu viele offene Dateien im System"},
            {ENXIO, "Gerät oder Adresse nicht vorhanden"},
            {ETIMEDOUT, "Zeitüberschreitung"},
            {ENOLCK, "Keine Dateisperren verfügbar"},
        };
        // strerrorname_np gives the symbolic name of each number, such as EACCES, as the row name.
        for (const auto& [number, reason] : reasons)
            QTest::addRow("%s", ::strerrorname_np(number))
                << number << QString("%1 (Fehler %2)").arg(QString::fromUtf8(reason)).arg(number);
        // Numbers outside the list read only as "Systemfehler Nr." and the number.
        QTest::newRow("unlisted: ENOTCONN")
            << ENOTCONN << QString("Systemfehler Nr. %1").arg(ENOTCONN);
        QTest::newRow("unlisted: EPROTO") << EPROTO << QString("Systemfehler Nr. %1").arg(EPROTO);
        // A number no system error has still gets the same form.
        QTest::newRow("no system number") << 4711 << "Systemfehler Nr. 4711";
    }

    void errorTexts()
    {
        QFETCH(int, number);
        QFETCH(QString, reason);

        const SystemErrorText text = TextOfSystemError(number);
        QCOMPARE(text.reason, reason);
        // The system's own message for the number must not show up in the reason, in any case of
        // letters.
        QVERIFY(
            !text.reason.contains(QString::fromLocal8Bit(::strerror(number)), Qt::CaseInsensitive));
        // Every remedy, listed or not, starts with "Bitte" or "Vielleicht" and ends with a full
        // stop.
        QVERIFY2(text.remedy.startsWith("Bitte") || text.remedy.startsWith("Vielleicht"),
                 qPrintable(text.remedy));
        QVERIFY(text.remedy.endsWith(u'.'));
    }

    // A write that stops partway (a full medium, a file size limit) must
    // leave the old file as it was: whether the failure shows on the write
    // itself or only when the buffer is flushed.
    void partialWriteKeepsOldFile_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("size");

        // A single 1 MiB write passes the 64 KiB limit during the write itself.
        QTest::newRow("large write") << 65536 << (1 << 20);
        // 1000 bytes over a 100-byte limit may only fail once the buffer is flushed.
        QTest::newRow("buffered write") << 100 << 1000;
    }

    void partialWriteKeepsOldFile()
    {
        QFETCH(int, limit);
        QFETCH(int, size);

        const QByteArray old("Options -Indexes\r\nErrorDocument 404 /alt.htm");
        QVERIFY(PutFile(htaccess_, old));
        // Declared outside the block, so the file size limit is lifted before the checks below
        // write or read anything.
        FileProblem error(0, {}, {});
        {
            const FileSizeLimit sizeLimit(static_cast<rlim_t>(limit));
            error = ExpectWriteError(htaccess_, QByteArray(size, 'x'));
        }
        QCOMPARE(error.Number(), EFBIG);
        QCOMPARE(
            error.Description(),
            QString("Die Datei „%1“ konnte nicht geschrieben werden: Datei zu groß (Fehler %2). "
                    "Bitte die Grenze für die Dateigröße anheben lassen und es erneut versuchen.")
                .arg(htaccess_)
                .arg(EFBIG));
        QCOMPARE(ReadBytes(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    void failingProducerKeepsOldFile()
    {
        const QByteArray old("Options -Indexes\r\n");
        QVERIFY(PutFile(htaccess_, old));
        // Hands 100000 bytes to the sink, then throws as if memory ran out.
        const auto failHalfway = [](const ByteSink& sink) {
            sink(QByteArray(100000, 'x'));
            throw std::bad_alloc();
        };
        // The producer's own exception passes out of WriteWholeFile unchanged, not as a
        // FileProblem.
        QVERIFY_THROWS_EXCEPTION(std::bad_alloc,
                                 WriteWholeFile(htaccess_, dir_.path(), failHalfway));
        QCOMPARE(ReadBytes(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // The new file is made in the folder, so a folder its user may not
    // write names the folder as the cause, even for a file the user may
    // write; a read-only file keeps its mode.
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
        // The folder loses write for everybody, while the file keeps the row's mode.
        ChangeMode(dir_.path(), 0555);
        FileProblem error(0, {}, {});
        {
            // The scope receives only the file's path, not the folder's.
            const UnprivilegedScope unprivileged({htaccess_});
            error = ExpectWriteError(htaccess_, "neu");
        }
        // Write is given back to the folder so that init and the temporary folder can remove its
        // content.
        ChangeMode(dir_.path(), 0700);
        // The folder, not the file, is named in the text, because the new version has to be
        // created in it.
        QCOMPARE(error.Number(), EACCES);
        QCOMPARE(error.Path(), htaccess_);
        QCOMPARE(
            error.Description(),
            QString("Im Ordner „%1“ kann keine neue Datei angelegt werden: Keine Berechtigung "
                    "(Fehler 13). Seitenlotse legt die neue Fassung dort als neue Datei an und "
                    "ersetzt damit die alte. Bitte Schreibrecht für diesen Ordner geben und es "
                    "erneut versuchen.")
                .arg(dir_.path()));
        QCOMPARE(ReadBytes(htaccess_), old);
        // The refused write leaves even a read-only mode as it was.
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
        // The old file belongs to Daemon() and no group, so the unprivileged writer is not its
        // owner.
        ChangeOwner(htaccess_, Daemon(), UnprivilegedScope::NoGroup);
        ChangeMode(htaccess_, 0666);
        // The sticky bit lets only a file's owner replace it, even in a world-writable folder.
        ChangeMode(dir_.path(), 01777);
        FileProblem error(0, {}, {});
        {
            const UnprivilegedScope unprivileged;
            // Creating and filling the new file work; only the rename fails, with EPERM.
            error = ExpectWriteError(htaccess_, "neu");
        }
        QCOMPARE(error.Description(),
                 "Die Datei „" + htaccess_
                     + "“ konnte nicht geschrieben werden: Vorgang nicht zulässig (Fehler 1). Bitte als "
                       "Besitzer der Datei oder als root erneut versuchen.");
        QCOMPARE(ReadBytes(htaccess_), old);
        VerifyOnlyEntry(dir_.path(), ".htaccess");
    }

    // The error text shows the path as it is, whatever it holds.
    void errorTextNamesThePath_data()
    {
        QTest::addColumn<QString>("folder");

        // Percent signs in the path must not be read as placeholders when the error text is built.
        QTest::newRow("escape in a page address") << "seite%3Fid=1";
        QTest::newRow("placeholders") << "%1%2%3%4";
        QTest::newRow("placeholders among text") << "a%1b%9c";
    }

    void errorTextNamesThePath()
    {
        QFETCH(QString, folder);

        const QDir base(dir_.path());
        // A folder named .htaccess, with an entry inside, gives the "is a folder" error under this
        // name.
        QVERIFY(base.mkpath(folder + "/.htaccess/innen"));
        QVERIFY(base.mkpath(folder + "-draussen"));
        const QString within = base.filePath(folder);
        const QString path = within + "/.htaccess";
        const QString link = within + "/verknuepft";
        const QString outside = within + "-draussen/passwd";
        // An absolute link to a file beside the named root, whose name starts with the folder's
        // own name.
        QVERIFY(QFile::link(outside, link));

        // Both texts must carry the path, the link target and the folder exactly as given, percent
        // signs included.
        QCOMPARE(ExpectWriteError(path, within, "neu").Description(),
                 "Die Datei „" + path
                     + "“ konnte nicht geschrieben werden: An ihrer Stelle steht ein Ordner (Fehler 21). "
                       "Bitte den Ordner umbenennen oder entfernen und es erneut versuchen.");
        QCOMPARE(ExpectWriteError(link, within, "neu").Description(),
                 "Die Datei „" + link + "“ konnte nicht geschrieben werden: Sie verweist auf „"
                     + outside + "“ außerhalb des Ordners „" + within + "“ (Fehler 1). "
                     + LeadsOutRemedy);
    }

    void vanishedFolder()
    {
        const QString path = dir_.filePath("weg/.htaccess");
        // Reading a path in a missing folder gives empty bytes, not an error.
        QCOMPARE(ReadWholeFile(path), QByteArray());
        const FileProblem error = ExpectWriteError(path, "neu");
        QCOMPARE(error.Number(), ENOENT);
        QVERIFY2(error.Description().contains(path), qPrintable(error.Description()));
        // The failed write creates no folder on the way.
        QVERIFY(!QFileInfo::exists(dir_.filePath("weg")));
    }

    void unreadableFile()
    {
        QVERIFY(PutFile(htaccess_, "geheim"));
        // No read right for anybody; the unprivileged reader is refused, as root would not be.
        ChangeMode(htaccess_, 0000);
        // The folder stays open, so only the file's own mode can stop the read.
        ChangeMode(dir_.path(), 0755);
        try {
            const UnprivilegedScope unprivileged;
            ReadWholeFile(htaccess_);
            QFAIL("reading an unreadable file gave no error");
        } catch (const FileProblem& error) {
            // A refused read is reported with EACCES, error 13, and the read remedy.
            QCOMPARE(error.Number(), EACCES);
            QCOMPARE(
                error.Description(),
                QString("Die Datei „%1“ konnte nicht gelesen werden: Keine Berechtigung "
                        "(Fehler 13). Bitte die Zugriffsrechte prüfen und es erneut versuchen.")
                    .arg(htaccess_));
        }
    }
};

// Builds main with a QCoreApplication for this class; the moc include supplies the meta code for
// the Q_OBJECT class declared in this .cpp file.
QTEST_GUILESS_MAIN(WholeFileTest)
#include "tst_WholeFile.moc"
