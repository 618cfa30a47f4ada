// SPDX-License-Identifier: GPL-3.0-or-later
// The order Tab reads a form's controls in, from their places alone.
#include "controls/readingorder.h"

#include <QTest>

using namespace mivora;

class TestReadingOrder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void order_data() {
        QTest::addColumn<QList<QRect>>("places");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("nothing") << QList<QRect>{} << QList<int>{};
        QTest::newRow("one") << QList<QRect>{{5, 5, 10, 10}} << QList<int>{0};
        // A check box, a list a little higher and a field a little lower: one line.
        QTest::newRow("a line of uneven tops")
            << QList<QRect>{{236, 8, 70, 21}, {10, 10, 110, 17}, {130, 11, 100, 15}} << QList<int>{1, 2, 0};
        QTest::newRow("two lines, given bottom first")
            << QList<QRect>{{150, 160, 130, 17}, {10, 160, 130, 17}, {236, 124, 70, 25}, {10, 126, 220, 21}}
            << QList<int>{3, 2, 1, 0};
        // OK, Cancel and Help beside a notebook that begins above them.
        QTest::newRow("a column of buttons beside a notebook")
            << QList<QRect>{{338, 30, 75, 25}, {338, 62, 75, 25}, {338, 94, 75, 25}, {4, 4, 328, 276}}
            << QList<int>{3, 0, 1, 2};
        // A group box that begins above the first of a column of check boxes to its left.
        QTest::newRow("a column of check boxes beside a group")
            << QList<QRect>{{150, 6, 160, 150}, {10, 10, 140, 17}, {10, 34, 140, 17}, {10, 58, 140, 17}}
            << QList<int>{1, 2, 3, 0};
        // Buttons above a list and beside the box of a block of fields: the top line first.
        QTest::newRow("a line of buttons over two blocks") << QList<QRect>{{205, 52, 69, 27},
                                                                           {6, 3, 77, 29},
                                                                           {85, 3, 82, 29},
                                                                           {16, 36, 181, 161},
                                                                           {205, 79, 69, 27}}
                                                           << QList<int>{1, 2, 3, 0, 4};
        // Steps that overlap their neighbours both ways: no cut, read by lines; the second and the
        // fourth share a line, as their middles lie within each other.
        QTest::newRow("staggered, read by lines")
            << QList<QRect>{{0, 0, 50, 20}, {40, 15, 50, 20}, {80, 30, 50, 20}, {0, 22, 30, 20}}
            << QList<int>{0, 3, 1, 2};
        QTest::newRow("at one place in the given order")
            << QList<QRect>{{10, 88, 282, 26}, {10, 88, 282, 26}, {10, 10, 10, 10}} << QList<int>{2, 0, 1};
        // Touching is not overlapping: a control that ends where the next begins is cut from it.
        QTest::newRow("touching blocks")
            << QList<QRect>{{10, 0, 10, 100}, {0, 0, 10, 10}, {0, 10, 10, 10}} << QList<int>{1, 2, 0};
    }
    void order() {
        QFETCH(QList<QRect>, places);
        QFETCH(QList<int>, order);
        QCOMPARE(ReadingOrder(places), order);
    }
};

QTEST_GUILESS_MAIN(TestReadingOrder)
#include "tst_readingorder.moc"
