/*
 * Runs an apache2 process for tests. Start writes a configuration into the given folder, launches
 * apache2 in the foreground and polls its port until it accepts connections; Get sends one raw
 * HTTP/1.0 request for a chosen virtual host and splits the answer into status and body; Stop,
 * also called by the destructor, ends the process. Start sets folder_ and port_, which Config, Get
 * and ErrorLog read, so those need a Start first. MakeReadableForAll prepares the document root
 * for workers that no longer run as root.
 */
#pragma once

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <unistd.h>

// Debian's apache2 started by a test on a free loopback port, with a
// configuration of its own: one name-based virtual host per site, each
// serving documentRoot/<host>, .htaccess allowed everything. As root, its
// workers run as nobody.
class ApacheServer {
public:
    struct Response {
        int status = 0;
        QByteArray body;
    };

    // modules: more modules to load, as "rewrite" for mod_rewrite.
    bool Start(const QString& folder, const QString& documentRoot, const QList<QByteArray>& hosts,
               const QList<QByteArray>& modules, QString* why)
    {
        // Ends any earlier server, so process_ can be started again.
        Stop();
        folder_ = folder;
        // Picked before the configuration is written, since Listen and every VirtualHost use it.
        port_ = FreeLoopbackPort();
        const QString config = folder + "/httpd.conf";
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(Config(documentRoot, hosts, modules)) < 0) {
            *why = "cannot write " + config;
            return false;
        }
        file.close();

        // Merged channels let the readAll below report apache2's error output as well.
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // Apache stops by signalling its whole process group: it gets one of
        // its own, so the signal does not reach this test.
        process_.setChildProcessModifier([] { ::setsid(); });
        // -DFOREGROUND keeps apache2 attached, so QProcess tracks the server itself.
        process_.start("/usr/sbin/apache2", {"-f", config, "-DFOREGROUND"});
        if (!process_.waitForStarted(5000)) {
            *why = "apache2 did not start: " + process_.errorString();
            return false;
        }
        // Up to 100 probes, each waiting up to 100 ms to connect plus 50 ms between, about 15 s in
        // all.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // A process that has already ended usually means a bad configuration; its output and
            // the error log go into why.
            if (process_.state() != QProcess::Running) {
                *why = "apache2 ended: " + process_.readAll() + ErrorLog();
                return false;
            }
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            if (probe.waitForConnected(100))
                return true;
            QTest::qWait(50);
        }
        *why = "apache2 does not answer on port " + QString::number(port_) + ErrorLog();
        return false;
    }

    // Another program may take the free port before Apache binds it.
    bool StartWithRetries(const QString& folder, const QString& documentRoot,
                          const QList<QByteArray>& hosts, const QList<QByteArray>& modules,
                          QString* why)
    {
        // Each try goes through Start, which stops the earlier attempt and picks a new port; why
        // keeps the last failure.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (Start(folder, documentRoot, hosts, modules, why))
                return true;
        return false;
    }

    // Stops the server by the process id that was started.
    void Stop()
    {
        // Nothing to do if the server was never started or has already ended.
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        // Killed if it has not ended within 10 s of the terminate request.
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(5000);
    }

    ~ApacheServer() { Stop(); }

    Response Get(const QByteArray& host, const QByteArray& urlPath) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port_);
        // A Response with status 0 stands for no connection or no readable answer.
        if (!socket.waitForConnected(5000))
            return {};
        // Connection: close makes the server close the socket after its answer, which ends the
        // read loop below.
        socket.write("GET " + urlPath + " HTTP/1.0\r\nHost: " + host
                     + "\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // Reads until the socket closes or stays silent for 5 s; the readAll after the loop takes
        // anything still buffered.
        while (socket.waitForReadyRead(5000))
            answer += socket.readAll();
        answer += socket.readAll();
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        if (!answer.startsWith("HTTP/") || headerEnd < 0)
            return {};
        // The status is the three characters after the first space, as 404 from "HTTP/1.1 404 Not
        // Found"; the body is all that follows the blank line, and the headers are dropped.
        return {answer.mid(answer.indexOf(' ') + 1, 3).toInt(), answer.mid(headerEnd + 4)};
    }

    QString ErrorLog() const
    {
        QFile log(folder_ + "/error.log");
        // Empty when there is no log; otherwise starts with a newline so it can be appended to a
        // message.
        return log.open(QIODevice::ReadOnly) ? "\n" + QString::fromLocal8Bit(log.readAll())
                                             : QString();
    }

private:
    static quint16 FreeLoopbackPort()
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port; the server closes on return, leaving the port
        // free, though not reserved.
        server.listen(QHostAddress::LocalHost, 0);
        return server.serverPort();
    }

    QByteArray Config(const QString& documentRoot, const QList<QByteArray>& hosts,
                      const QList<QByteArray>& modules) const
    {
        const QByteArray modulesDir = "/usr/lib/apache2/modules/";
        const QByteArray folder = QFile::encodeName(folder_);
        const QByteArray listen = "127.0.0.1:" + QByteArray::number(port_);
        // Server root, runtime files, pid file and error log all live in the test folder.
        QByteArray config =
            "ServerRoot \"" + folder + "\"\n"
            "DefaultRuntimeDir \"" + folder + "\"\n"
            "PidFile \"" + folder + "/httpd.pid\"\n"
            "ErrorLog \"" + folder + "/error.log\"\n"
            "LogLevel warn\n"
            "ServerName 127.0.0.1\n"
            "Listen " + listen + "\n"
            "LoadModule mpm_prefork_module " + modulesDir + "mod_mpm_prefork.so\n"
            "LoadModule authz_core_module " + modulesDir + "mod_authz_core.so\n"
            "LoadModule dir_module " + modulesDir + "mod_dir.so\n";
        for (const QByteArray& module : modules)
            config += "LoadModule " + module + "_module " + modulesDir + "mod_" + module + ".so\n";
        // Keeps prefork down to one or two workers.
        config += "StartServers 1\nMinSpareServers 1\nMaxSpareServers 2\n";
        // User and Group are written only when the test runs as root.
        if (::geteuid() == 0)
            config += "User #65534\nGroup #65534\n";
        // One Directory block covers every site below the document root, allowing any .htaccess
        // override and granting access.
        config += "<Directory \"" + QFile::encodeName(documentRoot) + "\">\n"
                  "    AllowOverride All\n    Require all granted\n</Directory>\n";
        for (const QByteArray& host : hosts)
            config += "<VirtualHost " + listen + ">\n    ServerName " + host
                + "\n    DocumentRoot \"" + QFile::encodeName(documentRoot + '/' + host)
                + "\"\n</VirtualHost>\n";
        return config;
    }

    QString folder_;
    quint16 port_ = 0;
    QProcess process_;
};

// The server drops root and reads as nobody: every file of the folder
// readable, every subfolder searchable, for everyone.
inline void MakeReadableForAll(const QString& folder)
{
    // The folder itself as well, since the iterator lists only the entries below it.
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFile::Permissions extra =
            it.fileInfo().isDir() ? QFile::ReadOther | QFile::ExeOther : QFile::ReadOther;
        QFile::setPermissions(path, QFile::permissions(path) | extra);
    }
}
