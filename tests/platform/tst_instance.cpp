// SPDX-License-Identifier: GPL-3.0-or-later
// One clock per user: a second start reaches the first over its socket, a dead clock's socket is
// taken over, nothing else at that path is touched, the socket is the user's alone, and callers
// that send junk or hang on cannot keep a real start out.
#include "platform/instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace mivora;

class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondStartAsksTheFirst() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        SingleInstance first(path);
        QVERIFY(first.Claim());
        QSignalSpy asked(&first, &SingleInstance::AnnounceRequested);
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 077, 0u); // user-only

        for (int start = 1; start <= 2; ++start) {
            SingleInstance second(path);
            QVERIFY(!second.Claim());
            QTRY_COMPARE(asked.count(), start);
        }
    }

    void requestSentInPieces() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s"));
        SingleInstance first(path);
        QVERIFY(first.Claim());
        QSignalSpy asked(&first, &SingleInstance::AnnounceRequested);
        const int fd = Connect(path);
        QVERIFY(fd >= 0);
        QCOMPARE(write(fd, "anno", 4), 4);
        QTest::qWait(50);
        QCOMPARE(asked.count(), 0);
        QCOMPARE(write(fd, "unce\n", 5), 5);
        QTRY_COMPARE(asked.count(), 1);
        close(fd);
    }

    void deadClocksSocketIsTakenOver() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        {
            // A socket file with nobody listening, as a clock that was killed leaves it.
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un a = AddressOf(path);
            QCOMPARE(bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
            close(fd);
        }
        SingleInstance clock(path);
        QVERIFY(clock.Claim());
        SingleInstance second(path);
        QVERIFY(!second.Claim());
    }

    void otherFileAtThePathIsKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
        file.close();
        {
            SingleInstance clock(path);
            QVERIFY(clock.Claim()); // runs, without a socket for later starts
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("mine"));
    }

    void socketGoesWithTheClock() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.socket"));
        {
            SingleInstance clock(path);
            QVERIFY(clock.Claim());
            QVERIFY(QFileInfo::exists(path));
        }
        QVERIFY(!QFileInfo::exists(path));
        SingleInstance next(path);
        QVERIFY(next.Claim());
    }

    // Without a runtime folder the socket goes into a folder of the user's own; one that somebody
    // else made first is not used.
    void folderOnlyTheUserCanEnter_data() {
        QTest::addColumn<QByteArray>("runtime"); // "private", "open" or "" (none)
        QTest::addColumn<int>("existingOwner");  // the owner of a "mivora-UID" made before, -1: none
        QTest::addColumn<bool>("used");
        QTest::newRow("no runtime folder") << QByteArray() << -1 << true;
        QTest::newRow("a runtime folder others may enter") << QByteArray("open") << -1 << true;
        QTest::newRow("a folder of the user's own from an earlier run")
            << QByteArray() << int(getuid()) << true;
        QTest::newRow("a folder another user made") << QByteArray() << 65534 << false;
    }
    void folderOnlyTheUserCanEnter() {
        QFETCH(QByteArray, runtime);
        QFETCH(int, existingOwner);
        QFETCH(bool, used);
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("mivora-%1").arg(getuid()));
        const QByteArray native = QFile::encodeName(folder);
        if (existingOwner >= 0) {
            QCOMPARE(mkdir(native.constData(), 0700), 0);
            if (uid_t(existingOwner) != getuid() &&
                chown(native.constData(), uid_t(existingOwner), gid_t(-1)) != 0)
                QSKIP("changing a folder's owner needs root");
        }
        const QString runtimeFolder = tmp.filePath(QStringLiteral("run"));
        QVERIFY(QDir().mkpath(runtimeFolder));
        chmod(QFile::encodeName(runtimeFolder).constData(), 0755);
        const EnvironmentOverride env(
            {{"XDG_RUNTIME_DIR", runtime.isEmpty() ? QByteArray() : runtimeFolder.toUtf8()},
             {"TMPDIR", tmp.path().toUtf8()}});
        SingleInstance clock;
        QCOMPARE(clock.Path(), used ? folder + QStringLiteral("/mivora.socket") : QString());
        QVERIFY(clock.Claim());
        if (used) {
            struct stat st {};
            QCOMPARE(lstat(native.constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0700u);
            SingleInstance second;
            QVERIFY(!second.Claim());
        } else {
            QVERIFY(QDir(folder).isEmpty());
        }
    }

    // A caller that never finishes its line, or sends junk, neither delays a real start nor stays
    // connected; a crowd of idle callers makes room for it.
    void callersThatHangOnOrSendJunk() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s"));
        SingleInstance first(path);
        QVERIFY(first.Claim());
        QSignalSpy asked(&first, &SingleInstance::AnnounceRequested);

        const int stalled = Connect(path);
        QVERIFY(stalled >= 0);
        QCOMPARE(write(stalled, "ann", 3), 3);
        const int junk = Connect(path);
        QVERIFY(junk >= 0);
        const QByteArray noise(4096, '\xff');
        QVERIFY(send(junk, noise.constData(), size_t(noise.size()), MSG_NOSIGNAL | MSG_DONTWAIT) > 0);
        std::vector<int> idle;
        for (int i = 0; i < 20; ++i) {
            idle.push_back(Connect(path));
            QTest::qWait(5); // the clock accepts them from its event loop, as a separate clock would
        }
        QTest::qWait(50);

        QElapsedTimer took;
        took.start();
        SingleInstance second(path);
        QVERIFY(!second.Claim());
        QVERIFY(took.elapsed() < 500);
        QTRY_COMPARE(asked.count(), 1);

        // The clock lets go of them: each reads as closed from the far end.
        QTRY_VERIFY_WITH_TIMEOUT(ClosedByPeer(stalled), 4000);
        QTRY_VERIFY(ClosedByPeer(junk));
        for (const int fd : idle)
            QTRY_VERIFY_WITH_TIMEOUT(ClosedByPeer(fd), 4000);
        for (const int fd : idle)
            close(fd);
        close(stalled);
        close(junk);
        QCOMPARE(asked.count(), 1);
    }

private:
    // Sets environment variables for one scope (an empty value unsets one) and puts them back.
    class EnvironmentOverride {
    public:
        explicit EnvironmentOverride(const QList<QPair<const char*, QByteArray>>& vars) {
            for (const auto& [name, value] : vars) {
                saved_.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
                if (value.isEmpty())
                    qunsetenv(name);
                else
                    qputenv(name, value);
            }
        }
        ~EnvironmentOverride() {
            for (const Saved& s : saved_) {
                if (s.set)
                    qputenv(s.name, s.value);
                else
                    qunsetenv(s.name);
            }
        }

    private:
        struct Saved {
            const char* name;
            QByteArray value;
            bool set;
        };
        QList<Saved> saved_;
    };

    // The far end has closed: a read gives end of file (or a reset) rather than "nothing yet".
    static bool ClosedByPeer(int fd) {
        QCoreApplication::processEvents();
        char c;
        const ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    static sockaddr_un AddressOf(const QString& path) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, QFile::encodeName(path).constData());
        return a;
    }

    static int Connect(const QString& path) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = AddressOf(path);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
