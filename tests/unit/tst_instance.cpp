// One clock per user: a second start reaches the first over its socket, a dead clock's socket is
// taken over, and nothing else at that path is touched.
#include "platform/instance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace mivora;

// Plays several starts of the clock inside one process, each a SingleInstance on a socket path in
// its own temporary directory. Claim() returns true to the instance that may run and false to one
// that found another listening, which then emits AnnounceRequested. Plain sockets, made through
// AddressOf() and Connect(), take the part of a slow client and of a clock that was killed.
class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStartAsksTheFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        SingleInstance first(path);
        QVERIFY(first.Claim());
        QSignalSpy asked(&first, &SingleInstance::AnnounceRequested);
        struct stat st {};
        // lstat does not follow a symbolic link, so the entry at the path itself has to be the
        // socket.
        QCOMPARE(lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        // 077 covers the permission bits of group and others; all of them must be off.
        QCOMPARE(st.st_mode & 077, 0u); // user-only

        for (int start = 1; start <= 2; ++start) {
            SingleInstance second(path);
            QVERIFY(!second.Claim());
            // Both instances live in this thread, and the first may hear of the request only when
            // events are processed, so the count is waited for. It rises by one per start.
            QTRY_COMPARE(asked.count(), start);
        }
    }

    void requestSentInPieces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s"));
        SingleInstance first(path);
        QVERIFY(first.Claim());
        QSignalSpy asked(&first, &SingleInstance::AnnounceRequested);
        const int fd = Connect(path);
        QVERIFY(fd >= 0);
        QCOMPARE(write(fd, "anno", 4), 4);
        // The wait runs the event loop so that the first piece can be read by itself. Without it
        // both pieces could arrive together and the split would not be tested.
        QTest::qWait(50);
        QCOMPARE(asked.count(), 0);
        // A stream socket keeps no message boundaries; the request is complete only with its
        // newline, and the two pieces count as one.
        QCOMPARE(write(fd, "unce\n", 5), 5);
        QTRY_COMPARE(asked.count(), 1);
        close(fd);
    }

    void deadClocksSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        {
            // A socket file with nobody listening, as a clock that was killed leaves it.
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un a = AddressOf(path);
            // bind creates the file, and without listen a connection to it is refused. Closing the
            // descriptor leaves the file in place.
            QCOMPARE(bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
            close(fd);
        }
        SingleInstance clock(path);
        QVERIFY(clock.Claim());
        SingleInstance second(path);
        // Shows that the clock did more than start: it listens at the path again, so a later start
        // finds it.
        QVERIFY(!second.Claim());
    }

    void otherFileAtThePathIsKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        {
            // The block ends the clock before the file is read, so its cleanup is covered as well
            // as its start.
            SingleInstance clock(path);
            QVERIFY(clock.Claim()); // runs, without a socket for later starts
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine"));
    }

    void socketGoesWithTheClock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        {
            SingleInstance clock(path);
            QVERIFY(clock.Claim());
            QVERIFY(QFileInfo::exists(path));
        }
        // The destructor has to remove the socket file, and the path can then be claimed again.
        QVERIFY(!QFileInfo::exists(path));
        SingleInstance next(path);
        QVERIFY(next.Claim());
    }

private:
    static sockaddr_un AddressOf(const QString& path)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, QFile::encodeName(path).constData());
        return a;
    }

    static int Connect(const QString& path)
    {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = AddressOf(path);
        // The leading :: picks the system call; inside this class a plain connect would mean
        // QObject::connect.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
