// SPDX-License-Identifier: GPL-3.0-or-later
// The speed bar's glyphs draw each size when it is first asked for: whatever was asked before, a
// size must come out as the icon gives it when it is the first and only request.
#include "shell/glyphs.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace mivora;

Q_DECLARE_METATYPE(Glyph)

class TestGlyphs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeComesOutTheSameAfterOthers_data();
    void sizeComesOutTheSameAfterOthers();
    void offersEverySize();
};

void TestGlyphs::sizeComesOutTheSameAfterOthers_data() {
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("size");
    // Larger first: a drawn 32 must not stand in for a 16 or a 24 scaled down.
    QTest::newRow("disc 16 after 32") << Glyph::CdPlayer << QList<int>{32} << 16;
    QTest::newRow("bell 24 after 32 and 16") << Glyph::Alarms << QList<int>{32, 16} << 24;
    // Between two drawn sizes: the larger one is scaled down, as when all three were there.
    QTest::newRow("hourglass 20 after 16") << Glyph::Timers << QList<int>{16} << 20;
    QTest::newRow("door 20 after 32") << Glyph::Exit << QList<int>{32} << 20;
    // Beyond the largest: the largest, scaled up.
    QTest::newRow("sliders 48 after 16") << Glyph::Preferences << QList<int>{16} << 48;
    QTest::newRow("about 10 after 24") << Glyph::About << QList<int>{24} << 10;
}

void TestGlyphs::sizeComesOutTheSameAfterOthers() {
    QFETCH(Glyph, glyph);
    QFETCH(QList<int>, before);
    QFETCH(int, size);
    const QImage alone = GlyphIcon(glyph).pixmap(size, size).toImage();
    const QIcon icon = GlyphIcon(glyph);
    for (int b : before)
        QVERIFY(!icon.pixmap(b, b).isNull());
    const QImage after = icon.pixmap(size, size).toImage();
    QCOMPARE(after.size(), alone.size());
    QCOMPARE(after, alone);
}

void TestGlyphs::offersEverySize() {
    // The window system is offered every size before any is drawn.
    const QList<QSize> sizes = GlyphIcon(Glyph::Help).availableSizes();
    QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}}));
}

QTEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
