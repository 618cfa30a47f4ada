// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/syscolors.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

using namespace mivora;

// Checks the conversions between TColor numbers and QColor under a known application palette.
// initTestCase() gives each role it sets a colour of its own, so a system colour taken from the
// wrong role shows up in the mapping table.
class TestSysColors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QPalette p;
        p.setColor(QPalette::Button, QColor(0x11, 0x22, 0x33));
        p.setColor(QPalette::Base, QColor(0x44, 0x55, 0x66));
        p.setColor(QPalette::Highlight, QColor(0x77, 0x88, 0x99));
        p.setColor(QPalette::WindowText, QColor(0x01, 0x02, 0x03));
        QApplication::setPalette(p);
    }

    void mapping_data() {
        QTest::addColumn<int>("color");
        QTest::addColumn<uint>("rgb");
        // Blue is the high byte of the three, so 0x80 there is half-bright blue.
        QTest::newRow("navy is 0x00BBGGRR") << clNavy << 0x800000u;
        QTest::newRow("plain colour ignores the high byte") << 0x020000FF << 0x0000FFu;
        // The palette's 11, 22, 33 comes back with its bytes reversed.
        QTest::newRow("button face follows the palette") << clBtnFace << 0x332211u;
        QTest::newRow("window is the base colour") << clWindow << 0x665544u;
        QTest::newRow("active caption is the highlight") << clActiveCaption << 0x998877u;
        QTest::newRow("window frame is the window text") << clWindowFrame << 0x030201u;
        QTest::newRow("unknown system colour is black") << -100 << 0u;
    }
    void mapping() {
        QFETCH(int, color);
        QFETCH(uint, rgb);
        QCOMPARE(ColorToRGB(color), rgb);
        const QColor c = ToQColor(color);
        QCOMPARE(c.alpha(), 255);
        QCOMPARE(QColorToTColor(c), TColor(rgb));
    }
    void fromQColor() {
        // Equal channels read the same in either byte order; the next line's differ, and its alpha
        // of 0x10 is dropped.
        QCOMPARE(QColorToTColor(QColor(0xC0, 0xC0, 0xC0)), 12632256);
        QCOMPARE(QColorToTColor(QColor(0x12, 0x34, 0x56, 0x10)), 0x563412);
    }
};

QTEST_MAIN(TestSysColors)
#include "tst_syscolors.moc"
