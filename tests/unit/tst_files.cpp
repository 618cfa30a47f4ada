// SPDX-License-Identifier: GPL-3.0-or-later
// The one write that every save goes through, killed halfway: a child process replaces a file
// again and again, each time with the other of two contents, and is killed with SIGKILL at a
// random moment; the file is then always one of the two, whole.
#include "base/files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace mivora;

class TestFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedWriteLeavesTheOldFileOrTheNew() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Alarm.REc"));
        // Large enough that a write takes a while, so that kills land inside one.
        const QByteArray a(512 * 1024, 'a');
        const QByteArray b = QByteArray(300 * 1024, 'b') + QByteArray(100, '\0');
        QCOMPARE(WriteFileAtomically(path, a), 0);
        const quint32 seed = QRandomGenerator::global()->generate();
        QRandomGenerator random(seed);
        int sawA = 0, sawB = 0;
        for (int round = 0; round < 200; ++round) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                for (int i = 0;; ++i)
                    if (WriteFileAtomically(path, i % 2 ? a : b) != 0)
                        _exit(1);
            }
            usleep(useconds_t(random.bounded(20000)));
            kill(child, SIGKILL);
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            QVERIFY2(WIFSIGNALED(status), "the child's writes failed");
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray now = f.readAll();
            QVERIFY2(
                now == a || now == b,
                qPrintable(
                    QStringLiteral("round %1 (seed %2): %3 bytes").arg(round).arg(seed).arg(now.size())));
            ++(now == a ? sawA : sawB);
        }
        // Both turn up, so the kills did land between and inside the writes.
        QVERIFY(sawA > 0 && sawB > 0);
        qInfo("200 kills: the old-or-new file was %d times the first content, %d times the second", sawA,
              sawB);
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
