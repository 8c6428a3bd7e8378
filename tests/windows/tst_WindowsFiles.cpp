/*
 * Windows-only Qt tests for how the .htaccess writer and its file helpers treat Windows file
 * attributes, symbolic links, paths beyond MAX_PATH and the undo of a rewrite. Each test function
 * starts from an emptied temporary web root prepared by init, writes a starting .htaccess with
 * OldText, sets attribute marks through raw Win32 calls and then runs the code under test.
 * Afterwards the bytes, the attributes and the folder listing are compared, so that leftover
 * temporary or backup files also fail a test. Rows that need a long path first move root_ deep
 * into the temporary folder.
 */
#include "core/HtaccessFile.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FixtureFiles.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <qt_windows.h>

using namespace QUASTSAMMLUNG;

namespace {

// Starting .htaccess content with CRLF line ends; tests compare against it byte for byte to prove
// a file was left untouched.
const QByteArray OldText("Options -Indexes\r\nErrorDocument 404 /alt.htm\r\n");

// Qt takes long paths for its own calls; the test's own Win32 calls need the
// \\?\ form for them.
std::wstring Win32(const QString& path)
{
    return (QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(QDir::cleanPath(path)))
        .toStdWString();
}

// Returns INVALID_FILE_ATTRIBUTES when the path cannot be queried, which the symbolic-link test
// uses to detect a link that was never made.
DWORD AttributesOf(const QString& path)
{
    return GetFileAttributesW(Win32(path).c_str());
}

// Replaces the whole attribute set rather than adding bits. On failure, the Windows error text
// becomes the failure message.
void SetAttributes(const QString& path, DWORD attributes)
{
    QVERIFY2(SetFileAttributesW(Win32(path).c_str(), attributes),
             qPrintable(qt_error_string(static_cast<int>(GetLastError()))));
}

}  // namespace

class WindowsFilesTest : public QObject {
    Q_OBJECT

private:
    // Shared by all test functions; init empties and recreates it before each one.
    QTemporaryDir dir_;
    // Native path with a trailing separator, so file names are appended directly, as in root_ +
    // ".htaccess".
    QString root_;

    // The rewrite to the page 404.htm in the web root, which it requires.
    void RewriteToPage()
    {
        // The page is created first because the rewrite requires it to exist in the web root.
        QVERIFY(PutFile(root_ + "404.htm", "Fehlerseite"));
        WriteHtaccess(root_, QStringLiteral("\\404.htm"));
    }

    // Expects the rewrite to throw FileProblem with ERROR_ACCESS_DENIED and a description
    // containing reason. It then checks that the bytes and attributes of path are unchanged.
    void VerifyRefusedUntouched(const QString& path, DWORD attributes, const QString& reason)
    {
        try {
            RewriteToPage();
            QFAIL("a file the file test does not see was written");
        } catch (const FileProblem& error) {
            QCOMPARE(error.Number(), static_cast<int>(ERROR_ACCESS_DENIED));
            QVERIFY2(error.Description().contains(reason), qPrintable(error.Description()));
        }
        QCOMPARE(ReadBytes(path), OldText);
        QCOMPARE(AttributesOf(path), attributes);
        // Listing with Hidden and System so that leftovers carrying those marks are found too;
        // exactly one .htaccess* entry means no temporary or backup file remained.
        QCOMPARE(QDir(QFileInfo(path).path())
                     .entryList({".htaccess*"}, QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{".htaccess"});
    }

    // A web root nested deep enough that its .htaccess lies beyond MAX_PATH.
    void MoveRootBeyondMaxPath()
    {
        QString folder = dir_.path();
        // Appends 41-character segments named a, b, c and so on until the path reaches MAX_PATH +
        // 20. A 30-character temp path grows 71, 112, 153, 194, 235, 276, 317, which takes seven
        // segments.
        for (char letter = 'a'; folder.size() < MAX_PATH + 20; ++letter)
            folder += QLatin1Char('/') + QString(40, QLatin1Char(letter));
        QVERIFY(QDir().mkpath(folder));
        root_ = QDir::toNativeSeparators(folder) + QDir::separator();
        // The trailing separator is counted here, so the web root itself already exceeds MAX_PATH.
        QVERIFY(root_.size() > MAX_PATH);
    }

private slots:
    // Qt runs init before each test function and each data row, so no row sees files from an
    // earlier one.
    void init()
    {
        QVERIFY(dir_.isValid());
        QDir(dir_.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir_.path()));
        root_ = QDir::toNativeSeparators(dir_.path()) + QDir::separator();
    }

    // Hidden and system files stay out of the file test, so they are
    // neither read nor replaced; also beyond MAX_PATH.
    void hiddenOrSystemRefused_data()
    {
        QTest::addColumn<DWORD>("mark");
        QTest::addColumn<bool>("longPath");

        QTest::newRow("hidden") << DWORD(FILE_ATTRIBUTE_HIDDEN) << false;
        QTest::newRow("system") << DWORD(FILE_ATTRIBUTE_SYSTEM) << false;
        QTest::newRow("hidden, system and read-only")
            << DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY)
            << false;
        QTest::newRow("hidden beyond MAX_PATH") << DWORD(FILE_ATTRIBUTE_HIDDEN) << true;
    }

    void hiddenOrSystemRefused()
    {
        QFETCH(DWORD, mark);
        QFETCH(bool, longPath);

        if (longPath)
            MoveRootBeyondMaxPath();
        const QString htaccess = root_ + ".htaccess";
        QVERIFY(PutFile(htaccess, OldText));
        SetAttributes(htaccess, mark);
        // Read back after setting, so the comparison uses what Windows actually stored.
        const DWORD attributes = AttributesOf(htaccess);

        // A hidden or system file is reported as absent and reads as empty, before the rewrite is
        // even tried.
        QVERIFY(!FileExists(htaccess));
        QCOMPARE(ReadWholeFile(htaccess), QByteArray());
        VerifyRefusedUntouched(htaccess, attributes, "versteckt oder eine Systemdatei");
    }

    // A dot starts a name on Windows, it marks nothing.
    void dotFileIsAFile()
    {
        const QString htaccess = root_ + ".htaccess";
        QVERIFY(PutFile(htaccess, OldText));
        // A freshly written dot file carries neither mark, so the name alone must not cause a
        // refusal.
        QCOMPARE(AttributesOf(htaccess) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                 DWORD(0));
        QVERIFY(FileExists(htaccess));
        QCOMPARE(ReadWholeFile(htaccess), OldText);
    }

    // Windows will not rename over a read-only file, so the mark is lifted
    // through the old file's handle; the new file is writable.
    void readOnlyReplaced_data()
    {
        QTest::addColumn<bool>("longPath");

        QTest::newRow("short path") << false;
        QTest::newRow("beyond MAX_PATH") << true;
    }

    void readOnlyReplaced()
    {
        QFETCH(bool, longPath);

        if (longPath)
            MoveRootBeyondMaxPath();
        const QString htaccess = root_ + ".htaccess";
        QVERIFY(PutFile(htaccess, OldText));
        SetAttributes(htaccess, FILE_ATTRIBUTE_READONLY);

        try {
            RewriteToPage();
        } catch (const FileProblem& error) {
            QFAIL(qPrintable(error.Description()));
        }

        const QByteArray written = ReadWholeFile(htaccess);
        // The Options line survives, the 404 target is replaced and the old target is gone; the
        // file content is the failure message.
        QVERIFY2(written.startsWith("Options -Indexes\r\n")
                     && written.contains("ErrorDocument 404 /404.htm")
                     && !written.contains("alt.htm"),
                 written.constData());
        // Both read paths must agree on the new bytes.
        QCOMPARE(ReadBytes(htaccess), written);
        QCOMPARE(AttributesOf(htaccess) & FILE_ATTRIBUTE_READONLY, DWORD(0));
        QFile writable(htaccess);
        // Opening for append proves that the replacement carries no read-only mark.
        QVERIFY2(writable.open(QIODevice::Append), qPrintable(writable.errorString()));
    }

    // A failed replace leaves the old file as it was, read-only mark included.
    void readOnlyMarkBackAfterFailure_data()
    {
        QTest::addColumn<bool>("holdOpen");

        QTest::newRow("content cannot be produced") << false;
        QTest::newRow("file held open by another program") << true;
    }

    void readOnlyMarkBackAfterFailure()
    {
        QFETCH(bool, holdOpen);

        const QString htaccess = root_ + ".htaccess";
        QVERIFY(PutFile(htaccess, OldText));
        // ARCHIVE is set with READONLY so the final comparison covers more than the one restored
        // bit.
        SetAttributes(htaccess, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
        const DWORD attributes = AttributesOf(htaccess);

        // Share mode 0 denies every other open of the file, including the replacement.
        if (holdOpen) {
            // No sharing at all: Windows refuses to replace the file.
            const HANDLE held = CreateFileW(Win32(htaccess).c_str(), GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
            QVERIFY(held != INVALID_HANDLE_VALUE);
            bool failed = false;
            try {
                WriteWholeFile(htaccess, root_, QByteArray("neu"));
            } catch (const FileProblem& error) {
                failed = true;
                QCOMPARE(error.Path(), htaccess);
            }
            // The handle is closed before a skip or the later reads, which would otherwise be
            // refused by the same lock.
            CloseHandle(held);
            if (!failed)
                QSKIP("this system replaces a file that another program holds open");
        } else {
            // Writes 100000 bytes to the sink and then throws, so the failure comes after partial
            // output.
            const auto failHalfway = [](const ByteSink& sink) {
                sink(QByteArray(100000, 'x'));
                throw std::bad_alloc();
            };
            // The bad_alloc must reach the caller as it was thrown, not converted into a
            // FileProblem.
            QVERIFY_THROWS_EXCEPTION(std::bad_alloc, WriteWholeFile(htaccess, root_, failHalfway));
        }

        QCOMPARE(ReadBytes(htaccess), OldText);
        QCOMPARE(AttributesOf(htaccess), attributes);
        // Only .htaccess remains in the root, so the partly written temporary file was removed.
        QCOMPARE(EntriesOf(dir_.path()), QStringList{".htaccess"});
    }

    // A symbolic link counts by what it leads to: a hidden target is refused,
    // a read-only one is replaced and the link stays a link.
    void symbolicLinkTestedByTarget_data()
    {
        QTest::addColumn<DWORD>("targetMark");
        QTest::addColumn<bool>("replaced");

        QTest::newRow("to a plain file") << DWORD(FILE_ATTRIBUTE_ARCHIVE) << true;
        QTest::newRow("to a read-only file") << DWORD(FILE_ATTRIBUTE_READONLY) << true;
        QTest::newRow("to a hidden file") << DWORD(FILE_ATTRIBUTE_HIDDEN) << false;
        QTest::newRow("to a system file") << DWORD(FILE_ATTRIBUTE_SYSTEM) << false;
    }

    void symbolicLinkTestedByTarget()
    {
        QFETCH(DWORD, targetMark);
        QFETCH(bool, replaced);

        QVERIFY(QDir(dir_.path()).mkdir("echt"));
        const QString target = root_ + "echt\\htaccess.txt";
        const QString htaccess = root_ + ".htaccess";
        QVERIFY(PutFile(target, OldText));
        // Wine 8 reports success and makes no link.
        const bool made = CreateSymbolicLinkW(Win32(htaccess).c_str(), Win32(target).c_str(),
                                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        if (!made || AttributesOf(htaccess) == INVALID_FILE_ATTRIBUTES)
            QSKIP("this system or user makes no symbolic links");
        QVERIFY(AttributesOf(htaccess) & FILE_ATTRIBUTE_REPARSE_POINT);
        SetAttributes(target, targetMark);
        // Read after the target's mark is set, so the expected value is what the link path reports
        // at that moment.
        const DWORD linkAttributes = AttributesOf(htaccess);

        QCOMPARE(FileExists(htaccess), replaced);
        if (!replaced) {
            VerifyRefusedUntouched(htaccess, linkAttributes, "versteckt oder eine Systemdatei");
            // A refusal must not clear the target's mark either.
            QCOMPARE(AttributesOf(target), targetMark);
            return;
        }
        try {
            RewriteToPage();
        } catch (const FileProblem& error) {
            QFAIL(qPrintable(error.Description()));
        }
        // The link is still a reparse point after the rewrite, and the new content and the cleared
        // read-only mark are found on the target.
        QVERIFY(AttributesOf(htaccess) & FILE_ATTRIBUTE_REPARSE_POINT);
        QVERIFY(ReadBytes(target).contains("ErrorDocument 404 /404.htm"));
        QCOMPARE(AttributesOf(target) & FILE_ATTRIBUTE_READONLY, DWORD(0));
    }

    // Windows keeps no data of a file renamed over, so while the way back
    // is open the old file has a second name beside the new one (a hard
    // link), which goes with the way back. Undo puts the old bytes and the
    // read-only mark back, also beyond MAX_PATH; where there was no file,
    // it removes the new one; after a change by someone else it refuses.
    void wayBack_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<DWORD>("mark");
        QTest::addColumn<bool>("longPath");
        // The "changed, undo" row edits the file after the rewrite, so Undo must refuse.
        QTest::addColumn<QString>("step");  // "undo", "changed, undo", "close"

        QTest::newRow("read-only file back")
            << true << DWORD(FILE_ATTRIBUTE_READONLY) << false << "undo";
        QTest::newRow("read-only file back beyond MAX_PATH")
            << true << DWORD(FILE_ATTRIBUTE_READONLY) << true << "undo";
        QTest::newRow("plain file back")
            << true << DWORD(FILE_ATTRIBUTE_ARCHIVE) << false << "undo";
        // With no old file the mark is 0 and nothing is kept beside the new file.
        QTest::newRow("new file removed") << false << DWORD(0) << false << "undo";
        QTest::newRow("new file removed beyond MAX_PATH") << false << DWORD(0) << true << "undo";
        QTest::newRow("refused after a change")
            << true << DWORD(FILE_ATTRIBUTE_ARCHIVE) << false << "changed, undo";
        QTest::newRow("closed without undo")
            << true << DWORD(FILE_ATTRIBUTE_READONLY) << false << "close";
    }

    void wayBack()
    {
        QFETCH(bool, oldFile);
        QFETCH(DWORD, mark);
        QFETCH(bool, longPath);
        QFETCH(QString, step);

        if (longPath)
            MoveRootBeyondMaxPath();
        const QString htaccess = root_ + ".htaccess";
        if (oldFile) {
            QVERIFY(PutFile(htaccess, OldText));
            SetAttributes(htaccess, mark);
        }
        QVERIFY(PutFile(root_ + "404.htm", "Fehlerseite"));
        // Line appended to imitate an edit made by someone else between the rewrite and the undo.
        const QByteArray changed = "# bearbeitet\r\n";
        QByteArray newText;
        {
            // Scoped so that written is destroyed at the closing brace. The "close" row checks
            // what that destruction alone does.
            HtaccessWrite written = WriteHtaccessUndoable(root_, QStringLiteral("\\404.htm"));
            QVERIFY2(written.undo.Offered(), qPrintable(written.undo.WhyNotOffered()));
            // The change reports a lifted mark exactly when the old file was read-only.
            QCOMPARE(written.change.readOnlyMarkLifted, (mark & FILE_ATTRIBUTE_READONLY) != 0);
            newText = ReadBytes(htaccess);
            QVERIFY(newText.endsWith("ErrorDocument 404 /404.htm\r\n"));
            QCOMPARE(AttributesOf(htaccess) & FILE_ATTRIBUTE_READONLY, DWORD(0));
            const QStringList kept = QDir(root_).entryList(
                {".htaccess.alt-*"}, QDir::Files | QDir::Hidden | QDir::System);
            // One .htaccess.alt-* name, the second name of the old file, exists only while there
            // was an old file.
            QCOMPARE(kept.size(), oldFile ? 1 : 0);
            if (step == "changed, undo") {
                // Rewrites the file with the edited text, which makes it differ from what the
                // rewrite produced.
                QVERIFY(PutFile(htaccess, newText + changed));
                const Refusal refusal = ExpectError<Refusal>([&] { written.undo.Undo(); });
                QVERIFY2(refusal.Description().contains("wurde nicht zurückgesetzt"),
                         qPrintable(refusal.Description()));
            } else if (step == "undo") {
                written.undo.Undo();
            }
        }

        const QStringList entries{".htaccess", "404.htm"};
        if (step == "close") {
            // Destruction without Undo keeps the new text.
            QCOMPARE(ReadBytes(htaccess), newText);
        } else if (step == "changed, undo") {
            QCOMPARE(ReadBytes(htaccess), newText + changed);
        } else if (oldFile) {
            QCOMPARE(ReadBytes(htaccess), OldText);
            QCOMPARE(AttributesOf(htaccess) & FILE_ATTRIBUTE_READONLY,
                     mark & FILE_ATTRIBUTE_READONLY);
        } else {
            // Undo with no old file deletes the new one, leaving only the page.
            QVERIFY(!QFile::exists(htaccess));
            QCOMPARE(EntriesOf(root_), QStringList{"404.htm"});
            return;
        }
        // Besides the page, only .htaccess remains, so the .htaccess.alt-* name is gone after
        // undo, refusal or destruction alike.
        QCOMPARE(EntriesOf(root_), entries);
    }
};

// Generates main without a GUI application object; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(WindowsFilesTest)
#include "tst_WindowsFiles.moc"
