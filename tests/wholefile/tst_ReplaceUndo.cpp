/*
 * Checks the undo that a kept replace hands back: the old file must come back exactly, or, where
 * there was none, the written file must go, and any change made after the replace must stop the
 * undo. Each case runs in a temporary folder that init empties before every test row, writes
 * NewText over .htaccess through Replace, then calls Undo on the returned ReplaceUndo. The
 * root-only data test covers bytes, mode, owner, group, ACL and a user attribute for two writers.
 * The refusal test alters the written file in one of five ways and expects a Refusal whose German
 * text names the change, with the file left as changed.
 */
#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "tests/support/PosixFileFacts.h"
#include "tests/support/UnprivilegedScope.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <vector>

using namespace QUASTSAMMLUNG;

namespace {

// 46 bytes: 18 for the first line and 28 for the second, both with CR LF; the "size" refusal row
// relies on this count.
const QByteArray NewText("Options -Indexes\r\nErrorDocument 404 /neu.htm\r\n");

// Sets the file's time of last change, as a program that keeps it does.
void SetModified(const QString& path, const timespec& modified)
{
    // The first entry is the access time, which UTIME_OMIT leaves untouched; the second sets the
    // modification time, and flags of 0 make utimensat follow a link at the path.
    const timespec times[2] = {{0, UTIME_OMIT}, modified};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

}  // namespace

// The way back from a replace: what the old file was comes back exactly,
// and nothing is put back over a file that someone changed since.
class ReplaceUndoTest : public QObject {
    Q_OBJECT

private:
    // One folder for the whole class; init clears and recreates it before each test row.
    QTemporaryDir dir_;
    // Full path of .htaccess inside dir_, set anew in init.
    QString htaccess_;

    // Replaces the file by NewText, keeping the way back.
    ReplaceUndo Replace()
    {
        // WayBack::Keep asks the replace to keep what Undo needs; the undo is taken only after
        // Commit has put NewText in place, so a failing Write or Commit throws before any undo
        // exists.
        FileReplace replace(htaccess_, dir_.path(), WayBack::Keep);
        replace.Write(NewText);
        replace.Commit();
        return replace.TakeWayBack();
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        // removeRecursively also removes the folder itself, so mkpath must recreate it; each row
        // then starts with an empty folder.
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
        htaccess_ = dir_.filePath(".htaccess");
    }

    // The old file of daemon and group www-data comes back with its bytes,
    // its mode as it was (the read-only mark too, which the replace lifted),
    // its ACL and attributes; root gives it back to its owner, a member of
    // the group as whom it was replaced and put back becomes its owner, as
    // with any editor. <none> marks what is not set.
    void undoPutsTheOldFileBack_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("acl");
        QTest::addColumn<QByteArray>("attribute");

        const QByteArray none = "<none>";
        const QByteArray text = "Options -Indexes\r\nErrorDocument 404 /alt.htm";
        // Every file kind below runs once as root and once as an unprivileged member of the file's
        // group, and the row name carries the writer.
        for (const QString writer : {"root", "group member"}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(writer + ", " + name)) << writer;
            };
            row("shared file") << text << 0664 << none << none;
            row("read-only file") << text << 0444 << none << none;
            row("set-group-ID file") << text << 02775 << none << none;
            row("ACL and user attribute")
                << text << 0664 << QByteArray("u::rw-,u:bin:rw-,g::rw-,g:adm:r--,m::rw-,o::r--")
                << QByteArray("user.seitenlotse");
            row("read-only file with an ACL")
                << text << 0444 << QByteArray("u::r--,u:bin:r--,g::r--,m::r--,o::r--") << none;
        }
        QTest::newRow("every byte value, a MiB and more")
            << "root" << AllByteValues().repeated(4200) << 0644 << none << none;
        QTest::newRow("empty file") << "root" << QByteArray() << 0640 << none << none;
    }

    // Sets up the old file as root, replaces and undoes it as the row's writer, then compares
    // every kept property with the setup.
    void undoPutsTheOldFileBack()
    {
        QFETCH(QString, writer);
        QFETCH(QByteArray, bytes);
        QFETCH(int, mode);
        QFETCH(QByteArray, acl);
        QFETCH(QByteArray, attribute);
        if (::geteuid() != 0)
            QSKIP("only root can set up a file of another user and group");

        const QByteArray none = "<none>";
        QVERIFY(PutFile(htaccess_, bytes));
        // The file belongs to Daemon() and WwwData(); the folder belongs to root with group
        // WwwData() and mode 0775, so a group member may create the new file beside it.
        ChangeOwner(htaccess_, Daemon(), WwwData());
        ChangeOwner(dir_.path(), 0, WwwData());
        ChangeMode(dir_.path(), 0775);
        // The attribute and the ACL go on before the mode, so that the mode set last is the one
        // the row expects.
        if (attribute != none
            && ::setxattr(QFile::encodeName(htaccess_).constData(), attribute.constData(), "Wert",
                          4, 0)
                != 0) {
            if (errno == ENOTSUP)
                QSKIP("the test folder's file system keeps no extended attributes");
            QFAIL(qPrintable(qt_error_string(errno)));
        }
        if (acl != none)
            SetAcl(htaccess_, ACL_TYPE_ACCESS, acl);
        ChangeMode(htaccess_, static_cast<mode_t>(mode));
        // Read after the chmod, which on a file with an extended ACL rewrites its mask, so oldAcl
        // is what Undo must bring back.
        const QByteArray oldAcl = AclOf(htaccess_);

        try {
            std::optional<UnprivilegedScope> scope;
            // The group member runs with no paths handed over and WwwData() as its group.
            if (writer != "root")
                scope.emplace(QStringList{}, std::vector<gid_t>{WwwData()});
            ReplaceUndo undo = Replace();
            QVERIFY(undo.Offered());
            QVERIFY(undo.HadOldFile());
            QCOMPARE(ReadBytes(htaccess_), NewText);
            // The replace lifts the owner's write bit: a 0444 row reads 0644 here, and Undo must
            // bring back the 0444.
            QCOMPARE(ModeOf(htaccess_), static_cast<mode_t>(mode) | S_IWUSR);
            undo.Undo();
            // Once used, the undo is no longer offered.
            QVERIFY(!undo.Offered());
        } catch (const FileProblem& error) {
            QFAIL(qPrintable(error.Description()));
        }

        QCOMPARE(ReadBytes(htaccess_), bytes);
        const struct stat status = StatusOf(htaccess_);
        QCOMPARE(status.st_mode & 07777, static_cast<mode_t>(mode));
        // Root gives the file back to Daemon(); the group member becomes its owner, just as with
        // the replace itself.
        QCOMPARE(status.st_uid, writer == "root" ? Daemon() : UnprivilegedScope::Nobody);
        QCOMPARE(status.st_gid, WwwData());
        QCOMPARE(AclOf(htaccess_), oldAcl);
        if (attribute != none)
            QCOMPARE(AttributeOf(htaccess_, attribute.constData()), QByteArray("Wert"));
        // No temporary or saved copy may be left beside the restored file.
        QCOMPARE(EntriesOf(dir_.path()), QStringList{".htaccess"});
    }

    // Where there was no file, the way back removes the one written.
    void undoRemovesTheFileThatWasNotThere()
    {
        ReplaceUndo undo = Replace();
        QVERIFY(undo.Offered());
        // With no old file the undo is still offered, and taking it deletes what Replace wrote.
        QVERIFY(!undo.HadOldFile());
        QCOMPARE(ReadBytes(htaccess_), NewText);
        undo.Undo();
        QVERIFY(!QFile::exists(htaccess_));
        QCOMPARE(EntriesOf(dir_.path()), QStringList());
    }

    // After the replace someone else changes the file; each change alone
    // closes the way back, and the file stays as they left it.
    void undoRefusedAfterAnOutsideChange_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");

        // Each change runs with an old file present and again with none, when Undo would delete
        // instead of restore.
        for (const bool oldFile : {true, false}) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QString(name) + (oldFile ? "" : ", no old file")))
                    << oldFile << QString(name);
            };
            row("bytes, same size and time") << "Ihr Inhalt wurde inzwischen geändert.";
            row("size") << "Sie ist inzwischen 50 statt 46 Bytes groß.";
            row("saved again alike") << "Sie wurde inzwischen erneut gespeichert.";
            row("replaced by a copy") << "An ihrer Stelle steht inzwischen eine andere Datei.";
            row("removed") << "Sie wurde inzwischen entfernt oder umbenannt.";
        }
    }

    void undoRefusedAfterAnOutsideChange()
    {
        QFETCH(bool, oldFile);
        QFETCH(QString, change);
        QFETCH(QString, reason);

        const QByteArray oldText = "ErrorDocument 404 /alt.htm\r\n";
        if (oldFile)
            QVERIFY(PutFile(htaccess_, oldText));
        ReplaceUndo undo = Replace();
        // The state right after the replace, whose modification time the changes below copy back.
        const struct stat written = StatusOf(htaccess_);

        QByteArray changed = NewText;
        // The same-length edit is written in place without truncation, so inode and size stay;
        // restoring the time leaves only the bytes different.
        if (change == "bytes, same size and time") {
            changed.replace("neu", "NEU");
            QFile file(htaccess_);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(changed), changed.size());
            file.close();
            SetModified(htaccess_, written.st_mtim);
        } else if (change == "size") {
            // Four bytes more turn the 46 bytes of NewText into 50, the sizes the expected reason
            // names.
            changed += "# x\n";
            QVERIFY(PutFile(htaccess_, changed));
        } else if (change == "saved again alike") {
            // Bytes stay as written; only the time moves on by one second.
            SetModified(htaccess_, {written.st_mtim.tv_sec + 1, written.st_mtim.tv_nsec});
        } else if (change == "replaced by a copy") {
            const QString copy = dir_.filePath("kopie");
            QVERIFY(PutFile(copy, NewText));
            SetModified(copy, written.st_mtim);
            QCOMPARE(::rename(QFile::encodeName(copy).constData(),
                              QFile::encodeName(htaccess_).constData()),
                     0);
        } else if (change == "removed") {
            QVERIFY(QFile::remove(htaccess_));
        }

        // ExpectError runs Undo and returns the Refusal it throws.
        const Refusal refusal = ExpectError<Refusal>([&] { undo.Undo(); });
        QCOMPARE(refusal.Description(),
                 "Die Datei „" + htaccess_ + "“ wurde nicht zurückgesetzt: " + reason
                     + " Seitenlotse setzt sie nur zurück, solange sie genau so ist, wie "
                       "Seitenlotse sie geschrieben hat, damit keine spätere Änderung verloren "
                       "geht. Sie bleibt, wie sie jetzt ist.");
        // After a removal nothing is put back: the folder stays empty even for a row with an old
        // file.
        if (change == "removed") {
            QCOMPARE(EntriesOf(dir_.path()), QStringList());
        } else {
            // The change stays: for "saved again alike" changed still equals NewText, for the
            // others it holds the outside edit.
            QCOMPARE(ReadBytes(htaccess_), changed);
            QCOMPARE(EntriesOf(dir_.path()), QStringList{".htaccess"});
        }
    }
};

// Builds a main function with a QCoreApplication for this test class; the moc include supplies the
// meta code for a Q_OBJECT class declared in a .cpp file.
QTEST_GUILESS_MAIN(ReplaceUndoTest)
#include "tst_ReplaceUndo.moc"
