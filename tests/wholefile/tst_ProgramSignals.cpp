#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

// A write past the file size limit (ulimit -f) must reach the user as an
// error, not end the program by SIGXFSZ: the real program, started here,
// must ignore the signal, as the kernel reports it.
class ProgramSignalsTest : public QObject {
    Q_OBJECT

private:
    static quint64 IgnoredSignals(qint64 processId)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(processId));
        if (!status.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray key("SigIgn:");
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().toULongLong(nullptr, 16);
        return 0;
    }

private slots:
    void programIgnoresFileSizeSignal()
    {
        // An ignored signal stays ignored across exec: start from the default.
        std::signal(SIGXFSZ, SIG_DFL);
        QProcess program;
        program.setProgram(QStringLiteral(SEITENLOTSE_PROGRAM));
        program.start();
        QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
        const quint64 fileSizeSignal = quint64{1} << (SIGXFSZ - 1);
        QTRY_VERIFY_WITH_TIMEOUT(IgnoredSignals(program.processId()) & fileSizeSignal, 20000);
        program.kill();
        QVERIFY(program.waitForFinished());
    }
};

QTEST_GUILESS_MAIN(ProgramSignalsTest)
#include "tst_ProgramSignals.moc"
