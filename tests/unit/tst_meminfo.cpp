// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/desktop.h"

#include <QTest>

using namespace mivora;

// Checks how FreeResourcesFromMeminfo turns the text of the kernel's meminfo into one percentage.
// Each row of freeResources_data goes through freeResources once. The answer expected is the lower
// of two shares, available memory and free swap, each taken of its own total.
class TestMeminfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freeResources_data() {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<int>("percent");
        // Memory gives 10080000 / 16000000 = 63 %, swap 1900000 / 2000000 = 95 %, so 63 wins.
        // MemFree and Buffers must not count once MemAvailable is there.
        QTest::newRow("memory lower than swap")
            << QByteArray(
                   "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:   10080000 kB\n"
                   "Buffers:          200000 kB\nSwapTotal:       2000000 kB\nSwapFree:        1900000 kB\n")
            << 63;
        QTest::newRow("swap lower than memory")
            << QByteArray("MemTotal: 1000 kB\nMemAvailable: 900 kB\nSwapTotal: 1000 kB\nSwapFree: 250 kB\n")
            << 25;
        // A swap total of 0 has no share to take: counted as 0 % it would pull the answer down
        // from 42 to 0.
        QTest::newRow("no swap configured counts memory alone")
            << QByteArray("MemTotal: 1000 kB\nMemAvailable: 420 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n") << 42;
        QTest::newRow("swap lines missing") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 420 kB\n") << 42;
        QTest::newRow("whole percent, rounded down")
            << QByteArray("MemTotal: 3 kB\nMemAvailable: 2 kB\n") << 66;
        // (100 + 50 + 150) / 1000 = 30 %.
        QTest::newRow("kernel without MemAvailable: free plus caches")
            << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n") << 30;
        QTest::newRow("all free") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 1000 kB\n") << 100;
        QTest::newRow("full swap")
            << QByteArray("MemTotal: 1000 kB\nMemAvailable: 1000 kB\nSwapTotal: 8 kB\nSwapFree: 0 kB\n") << 0;
        QTest::newRow("empty text") << QByteArray() << 0;
        // The unreadable MemTotal must not block the good one after it: 100 / 200 = 50 %.
        QTest::newRow("garbled numbers are skipped")
            << QByteArray("MemTotal: abc kB\nMemTotal: 200 kB\nMemAvailable: 100 kB\nnonsense\n") << 50;
    }
    void freeResources() {
        QFETCH(QByteArray, meminfo);
        QFETCH(int, percent);
        QCOMPARE(FreeResourcesFromMeminfo(meminfo), percent);
    }
};

QTEST_GUILESS_MAIN(TestMeminfo)
#include "tst_meminfo.moc"
