// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/placemnt.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace mivora;

// Takes window placements through an ini file and back, first as plain WindowPlacement records and
// then through TPlacement on real widgets. Each test works in a temporary folder of its own. The
// tests that use TPlacement point XDG_CONFIG_HOME at that folder before the object is built, so
// the mivora.ini it reads or writes is the one the test prepares or inspects.
class TestPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysRoundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mivora.ini"));
        WindowPlacement p;
        p.Flags = WPF_RESTORETOMAXIMIZED;
        p.ShowCmd = SW_SHOWMINIMIZED;
        p.NormPosL = -150; // partly off the left edge
        p.NormPosT = 20;
        p.NormPosR = 62;
        p.NormPosB = 151;
        {
            // The block ends the writing object, so what is read below comes from the file and not
            // from memory.
            ProfileFile f(path);
            WritePlacement(f, QStringLiteral("Main"), p);
            QVERIFY(f.Save());
        }
        const ProfileFile f(path);
        // The text itself is compared too: a negative edge is stored as a signed decimal.
        QCOMPARE(f.ReadString(QStringLiteral("Main"), QStringLiteral("PlaceNormPosL"), QString()),
                 QStringLiteral("-150"));
        const WindowPlacement back = ReadPlacement(f, QStringLiteral("Main"));
        QCOMPARE(back.Flags, p.Flags);
        QCOMPARE(back.ShowCmd, p.ShowCmd);
        QCOMPARE(back.NormPosL, p.NormPosL);
        QCOMPARE(back.NormPosT, p.NormPosT);
        QCOMPARE(back.NormPosR, p.NormPosR);
        QCOMPARE(back.NormPosB, p.NormPosB);
    }

    void emptySectionHasTheDefaults() {
        QTemporaryDir dir;
        // x.ini is never created, so a missing file reads like an empty section.
        const WindowPlacement p =
            ReadPlacement(ProfileFile(dir.filePath(QStringLiteral("x.ini"))), QStringLiteral("Main"));
        QCOMPARE(p.ShowCmd, SW_SHOWNORMAL);
        QCOMPARE(p.NormPosR, 0);
    }

    void restoreNeedsARectangle_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("no keys leave the window") << QByteArray("") << QRect(10, 10, 200, 100);
        // Left and right are both 50, so the width is 0; a height of 140 is not enough.
        QTest::newRow("right equal to left restores nothing")
            << QByteArray("PlaceNormPosL=50\nPlaceNormPosT=60\nPlaceNormPosR=50\nPlaceNormPosB=200\n")
            << QRect(10, 10, 200, 100);
        // The keys hold edges, not sizes: 270 - (-30) = 300 wide and 200 - 60 = 140 high. The
        // negative left edge is kept.
        QTest::newRow("a rectangle is applied")
            << QByteArray("PlaceNormPosL=-30\nPlaceNormPosT=60\nPlaceNormPosR=270\nPlaceNormPosB=200\n")
            << QRect(-30, 60, 300, 140);
    }
    void restoreNeedsARectangle() {
        QFETCH(QByteArray, section);
        QFETCH(QRect, expected);
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        {
            QFile f(dir.filePath(QStringLiteral("mivora.ini")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Main]\n" + section);
        }
        QWidget w;
        // Named before TPlacement is built: given no section, it takes the object name.
        w.setObjectName(QStringLiteral("Main"));
        w.setGeometry(10, 10, 200, 100);
        TPlacement placement(&w);
        QCOMPARE(placement.Section, QStringLiteral("Main"));
        placement.RestorePlacement();
        QCOMPARE(w.geometry(), expected);
    }

    void maximisedWindowKeepsItsNormalRectangle() {
        QTemporaryDir dir;
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        QWidget w;
        w.setGeometry(40, 50, 200, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        // Maximising may take effect later; saving before it does would record a normal window.
        QTRY_VERIFY(w.isMaximized());
        TPlacement placement(&w, QStringLiteral("Main"));
        placement.SavePlacement();
        const WindowPlacement p =
            ReadPlacement(ProfileFile(dir.filePath(QStringLiteral("mivora.ini"))), QStringLiteral("Main"));
        QCOMPARE(p.ShowCmd, SW_SHOWMAXIMIZED);
        QCOMPARE(QRect(p.NormPosL, p.NormPosT, p.NormPosR - p.NormPosL, p.NormPosB - p.NormPosT),
                 QRect(40, 50, 200, 100));

        QWidget again;
        TPlacement second(&again, QStringLiteral("Main"));
        second.RestorePlacement();
        QVERIFY(again.windowState() & Qt::WindowMaximized);
        QCOMPARE(again.normalGeometry(), QRect(40, 50, 200, 100));
    }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
