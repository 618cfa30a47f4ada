// SPDX-License-Identifier: GPL-3.0-or-later
// A display that changes every moment tells screen readers at most once a second.
#include "controls/noticepacer.h"

#include <QTest>

using namespace mivora;

class TestNoticePacer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Changes at the given moments, each answered by a notice when the pacer says one is due;
    // the moments the notices go out.
    void notices_data() {
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<QList<int>>("told");
        QTest::newRow("the first at once") << QList<int>{500} << QList<int>{500};
        QTest::newRow("once a second, each at once")
            << QList<int>{0, 1000, 2000} << QList<int>{0, 1000, 2000};
        QTest::newRow("a burst: at once, then one at the second")
            << QList<int>{0, 100, 200, 300, 900} << QList<int>{0, 1000};
        QTest::newRow("after a quiet spell at once again")
            << QList<int>{0, 400, 5000} << QList<int>{0, 1000, 5000};
        QTest::newRow("ten a second for two seconds")
            << QList<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1500, 1900}
            << QList<int>{0, 1000, 2000};
    }
    void notices() {
        QFETCH(QList<int>, changes);
        QFETCH(QList<int>, told);
        NoticePacer pacer;
        QList<int> out;
        std::int64_t due = -1;
        for (const int at : changes) {
            if (due >= 0 && due <= at) {
                out << int(due);
                pacer.Told(due);
                due = -1;
            }
            const std::int64_t wait = pacer.Changed(at);
            if (wait == 0) {
                out << at;
                pacer.Told(at);
            } else if (wait > 0) {
                due = at + wait;
            }
        }
        if (due >= 0)
            out << int(due);
        QCOMPARE(out, told);
    }
};

QTEST_GUILESS_MAIN(TestNoticePacer)
#include "tst_noticepacer.moc"
