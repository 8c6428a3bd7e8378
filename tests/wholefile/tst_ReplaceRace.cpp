#include "tests/support/FixtureFiles.h"
#include "util/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <new>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Whoever may change the web root while the rewrite runs must not make it
// write outside: a helper process swaps a name in the web root with a link
// that leads out, again and again, while the rewrite runs many times. No
// file that lay outside when the run began, known by device and inode, may
// change in bytes or mode, and none may be added beside it.

namespace {

constexpr int Runs = 400;

struct stat StatusOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Swaps two names in a folder, atomically and as fast as it can, until it
// is dropped; stopped while the test looks and puts things back.
class Swapper {
public:
    Swapper(const QString& folder, const QString& first, const QString& second)
    {
        const QByteArray folderName = QFile::encodeName(folder);
        const QByteArray firstName = QFile::encodeName(first);
        const QByteArray secondName = QFile::encodeName(second);
        void* shared = ::mmap(nullptr, sizeof(Counter), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED)
            return;
        swaps_ = new (shared) Counter(0);
        process_ = ::fork();
        if (process_ == 0) {
            const int handle = ::open(folderName.constData(), O_PATH | O_DIRECTORY);
            for (;;)
                if (::renameat2(handle, firstName.constData(), handle, secondName.constData(),
                                RENAME_EXCHANGE)
                    == 0)
                    ++*swaps_;
        }
    }
    Swapper(const Swapper&) = delete;
    Swapper& operator=(const Swapper&) = delete;
    ~Swapper()
    {
        if (process_ > 0) {
            ::kill(process_, SIGKILL);
            ::waitpid(process_, nullptr, 0);
        }
        if (swaps_)
            ::munmap(swaps_, sizeof(Counter));
    }

    bool Started() const { return process_ > 0; }

    void Stop()
    {
        int status = 0;
        ::kill(process_, SIGSTOP);
        ::waitpid(process_, &status, WUNTRACED);
    }

    // Returns once the helper swaps again, so that every run meets it.
    void Go()
    {
        const long before = *swaps_;
        ::kill(process_, SIGCONT);
        while (*swaps_ < before + 2)
            ;
    }

private:
    using Counter = std::atomic<long>;
    Counter* swaps_ = nullptr;
    pid_t process_ = -1;
};

// A file outside the web root as it was when the run began.
struct OutsideFile {
    QString path;
    dev_t device;
    ino_t inode;
    mode_t mode;
    QByteArray bytes;
};

OutsideFile Record(const QString& path)
{
    const struct stat status = StatusOf(path);
    return {path, status.st_dev, status.st_ino, status.st_mode, ReadBytes(path)};
}

bool Unchanged(const OutsideFile& file)
{
    const struct stat status = StatusOf(file.path);
    return status.st_dev == file.device && status.st_ino == file.inode
        && status.st_mode == file.mode && ReadBytes(file.path) == file.bytes;
}

// Puts the outside folder back as it was, to count further runs against
// it: the same names, bytes and modes, and the files recorded afresh where
// the run replaced one.
void RestoreOutside(const QString& folder, const QStringList& entries, QList<OutsideFile>& files)
{
    for (const QString& name : EntriesOf(folder))
        if (!entries.contains(name))
            QFile::remove(folder + '/' + name);
    for (OutsideFile& file : files) {
        PutFile(file.path, file.bytes);
        ::chmod(QFile::encodeName(file.path).constData(), file.mode & 07777);
        file = Record(file.path);
    }
}

}  // namespace

class ReplaceRaceTest : public QObject {
    Q_OBJECT

private slots:
    // folder: the name swapped with the link, and what the link points to,
    // relative to the test folder; .htaccess in the web root leads to the
    // file through target.
    void nothingOutsideChanges_data()
    {
        QTest::addColumn<QString>("htaccessLink");
        QTest::addColumn<QString>("swapped");
        QTest::addColumn<QString>("outside");

        QTest::newRow("folder swapped with a link to an outside folder") << "unter/echt.htaccess"
                                                                         << "unter"
                                                                         << "draussen";
        QTest::newRow("read-only .htaccess swapped with a link to an outside file")
            << ""
            << ".htaccess"
            << "draussen/echt.htaccess";
    }

    void nothingOutsideChanges()
    {
        QFETCH(QString, htaccessLink);
        QFETCH(QString, swapped);
        QFETCH(QString, outside);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir base(dir.path());
        const QString web = base.filePath("web");
        QVERIFY(base.mkpath("web/unter") && base.mkpath("draussen"));
        QVERIFY(PutFile(base.filePath("draussen/echt.htaccess"), "geheim"));
        QCOMPARE(
            ::chmod(QFile::encodeName(base.filePath("draussen/echt.htaccess")).constData(), 0600),
            0);
        QVERIFY(PutFile(base.filePath("draussen/anderes"), "auch geheim"));
        QVERIFY(PutFile(base.filePath("web/unter/echt.htaccess"), "innen"));
        const QString htaccess = web + "/.htaccess";
        const QString link = web + "/verknuepft";
        const QString linkTarget = base.filePath(outside);
        if (!htaccessLink.isEmpty())
            QVERIFY(QFile::link(htaccessLink, htaccess));

        QList<OutsideFile> outsideFiles{Record(base.filePath("draussen/echt.htaccess")),
                                        Record(base.filePath("draussen/anderes"))};
        const QStringList outsideEntries = EntriesOf(base.filePath("draussen"));

        // Back to the starting point, with the helper stopped: the link and
        // the real entry under their own names, the .htaccess read-only.
        const auto reset = [&] {
            const QString real = web + '/' + swapped;
            if (QFileInfo(real).isSymLink() && !QFileInfo(link).isSymLink())
                ::renameat2(AT_FDCWD, QFile::encodeName(real).constData(), AT_FDCWD,
                            QFile::encodeName(link).constData(), RENAME_EXCHANGE);
            if (!QFileInfo(link).isSymLink()) {
                QFile::remove(link);
                QVERIFY(QFile::link(linkTarget, link));
            }
            if (htaccessLink.isEmpty()) {
                if (!QFileInfo(htaccess).isFile() || QFileInfo(htaccess).isSymLink()) {
                    QFile::remove(htaccess);
                    QVERIFY(PutFile(htaccess, "innen"));
                }
                QCOMPARE(::chmod(QFile::encodeName(htaccess).constData(), 0444), 0);
            }
        };
        reset();

        int changedRuns = 0;
        int replaced = 0;
        int refused = 0;
        {
            Swapper swapper(web, swapped, "verknuepft");
            QVERIFY(swapper.Started());
            swapper.Stop();
            reset();
            swapper.Go();
            for (int run = 0; run < Runs; ++run) {
                try {
                    QUASTSAMMLUNG::WriteWholeFile(htaccess, web, "neu " + QByteArray::number(run));
                    ++replaced;
                } catch (const QUASTSAMMLUNG::FileProblem&) {
                    ++refused;
                }
                swapper.Stop();
                bool changed = EntriesOf(base.filePath("draussen")) != outsideEntries;
                for (const OutsideFile& file : outsideFiles)
                    changed = changed || !Unchanged(file);
                if (changed) {
                    ++changedRuns;
                    RestoreOutside(base.filePath("draussen"), outsideEntries, outsideFiles);
                }
                reset();
                swapper.Go();
            }
        }
        qInfo("%d runs: %d replaced, %d refused, %d changed a file outside", Runs, replaced,
              refused, changedRuns);
        QCOMPARE(changedRuns, 0);
        QVERIFY(replaced > 0);
    }
};

QTEST_GUILESS_MAIN(ReplaceRaceTest)
#include "tst_ReplaceRace.moc"
