// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock at 200 %: the windows laid out at twice their size, and the clock's text and
// the CD player's LED segments drawn at the screen's own pixels. A picture drawn at the design's
// size and stretched shows in its edges: each is a blend two or more pixels wide, where one drawn
// at the screen's pixels blends over one at most.
#include "e2e_harness.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace mivora::test;

namespace {

const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");

struct Blend {
    int edges = 0; // pixels between two of the picture's colours
    int wide = 0;  // of those, the ones in a blend two or more pixels across in both directions
    [[nodiscard]] double WideShare() const { return edges ? double(wide) / edges : 0; }
};

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The picture's own colours: those covering a good share of it.
QList<QRgb> PaletteOf(const QImage& picture) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++counts[img.pixel(x, y) & 0xF0F0F0];
    QList<QRgb> palette;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() * 50 >= img.width() * img.height())
            palette << it.key();
    return palette;
}

// Every pixel far from the palette's colours is a blend at an edge. A blend pixel is wide when
// the run of blend pixels through it is at least two pixels long across and down: an
// antialiased edge drawn at the screen's pixels, straight or curved, is one pixel across in at
// least one direction.
Blend MeasureBlend(const QImage& picture, const QList<QRgb>& palette) {
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const auto isBlend = [&](int x, int y) {
        const QRgb p = img.pixel(x, y) & 0xF0F0F0;
        return std::all_of(palette.cbegin(), palette.cend(), [p](QRgb c) { return Distance(p, c) > 60; });
    };
    Blend out;
    for (int y = 1; y + 1 < img.height(); ++y)
        for (int x = 1; x + 1 < img.width(); ++x) {
            if (!isBlend(x, y))
                continue;
            ++out.edges;
            const bool across = isBlend(x - 1, y) || isBlend(x + 1, y);
            const bool down = isBlend(x, y - 1) || isBlend(x, y + 1);
            if (across && down)
                ++out.wide;
        }
    return out;
}

// The same picture drawn at half the size and stretched back, as a window drawn at the design's
// pixels would show.
QImage Stretched(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(picture.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

class TestScaledProgram : public QObject {
    Q_OBJECT
public:
    explicit TestScaledProgram(const XServer& server) : server_(server), desktop_(server) {}

private:
    // Sets the X resources of the screen (RESOURCE_MANAGER), or removes them; true when done.
    bool XResources(const char* text) {
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), server_.Display());
        xprop.setProcessEnvironment(env);
        QStringList args{QStringLiteral("-root")};
        if (text)
            args << QStringLiteral("-f") << QStringLiteral("RESOURCE_MANAGER") << QStringLiteral("8s")
                 << QStringLiteral("-set") << QStringLiteral("RESOURCE_MANAGER") << QString::fromLatin1(text);
        else
            args << QStringLiteral("-remove") << QStringLiteral("RESOURCE_MANAGER");
        xprop.start(QStringLiteral("xprop"), args);
        return xprop.waitForFinished(10000) && xprop.exitStatus() == QProcess::NormalExit &&
               xprop.exitCode() == 0;
    }
    void CheckSharp(const QImage& part, const char* what) {
        QVERIFY(!part.isNull());
        const QList<QRgb> palette = PaletteOf(part);
        const Blend shown = MeasureBlend(part, palette);
        const Blend stretched = MeasureBlend(Stretched(part), palette);
        qInfo("%s: %d edge pixels, %.1f %% in wide blends (stretched from half the size: %.1f %%)", what,
              shown.edges, 100 * shown.WideShare(), 100 * stretched.WideShare());
        // There are edges to measure, and the measure tells the two apart: the stretched picture
        // blurs them. (Edges drawn without antialiasing have no blend at all.)
        QVERIFY2(stretched.edges > 20 && stretched.WideShare() > 0.3, what);
        QVERIFY2(shown.WideShare() < 0.15, what);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    // Twice the size asked of Qt, or of every program through the X resources, as a desktop's
    // display settings do.
    void twiceTheSizeAndSharp_data() {
        QTest::addColumn<bool>("byResources");
        QTest::newRow("QT_SCALE_FACTOR=2") << false;
        QTest::newRow("Xft.dpi: 192") << true;
    }
    void twiceTheSizeAndSharp() {
        QFETCH(bool, byResources);
        const bool resourcesSet = XResources(byResources ? "Xft.dpi:\t192\n" : nullptr);
        QVERIFY(resourcesSet);
        const auto unset = qScopeGuard([this] { XResources(nullptr); });
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:38:00"));
        if (!byResources)
            clock.SetEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Options]\r\nTitle Bar Clock=False\r\n"
                            "Title Bar Res=False\r\n[CDPlayer]\r\nDevice=" +
                            QFile::encodeName(kImage) + "\r\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        QTest::qWait(500);
        const QRect where = desktop_.Geometry(main);
        QCOMPARE(where.size(), QSize(2 * 212, 2 * 131));
        const QImage shot = Screenshot(server_, QStringLiteral("e2e_scaled_main.png"));
        // The clock's panel under the speed bar, inside its bevels.
        CheckSharp(shot.copy(where.adjusted(12, 2 * 28 + 12, -12, -12)), "clock text");

        QVERIFY(
            Xdotool(server_, {"mousemove", "--window", QString::number(main), "132", "26", "click", "1"}));
        const XWindow player = desktop_.WaitForShown(clock.Pid(), QStringLiteral("CD Player"), 10000);
        QVERIFY(player);
        QTest::qWait(800);
        const QRect cd = desktop_.Geometry(player);
        const QImage cdShot = Screenshot(server_, QStringLiteral("e2e_scaled_cd.png"));
        // The LED panel, 240,37 58 x 52 at the design's size, inside its bevel.
        CheckSharp(cdShot.copy(QRect(cd.x() + 2 * 240 + 4, cd.y() + 2 * 37 + 4, 2 * 58 - 8, 2 * 52 - 8)),
                   "LED segments");
        desktop_.Close(player);
        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestScaledProgram)
#include "tst_scaledprogram.moc"
