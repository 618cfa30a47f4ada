// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"
#include "options/customcolors.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

class TestCustomColors : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kCustomColorsFileName));
        CustomColorsFile f;
        CustomColors c = f.Colors();
        c[0] = 0x80;
        c[1] = 0;
        c[15] = 0x00C0FFEE;
        f.SetColors(c);
        QCOMPARE(f.Save(path), 0);

        QByteArray expected = "ColorA=80\r\nColorB=0\r\n";
        for (char letter = 'C'; letter <= 'O'; ++letter)
            expected += QByteArray("Color") + letter + "=FFFFFFFF\r\n";
        expected += "ColorP=C0FFEE\r\n";
        QCOMPARE(test::ReadFile(path), expected);

        CustomColorsFile back;
        QVERIFY(back.Load(path));
        QCOMPARE(back.Colors(), c);
    }

    void missingFileIsAllUnset() {
        QTemporaryDir dir;
        CustomColorsFile f;
        QVERIFY(f.Load(dir.filePath(QStringLiteral("none.Str"))));
        for (std::int32_t c : f.Colors())
            QCOMPARE(c, -1);
    }

    // Another program's lines stay; names match in any letter case; an entry that is not
    // hexadecimal reads as unset and is written whole again, in its own line's place.
    void damagedFileIsReadAndMendedByTheNextWrite() {
        CustomColorsFile f;
        QVERIFY(f.Load(QStringLiteral(FIXTURE_DIR "/cstmcol/damaged.Str")));
        QCOMPARE(f.Colors()[0], 0xFF);
        QCOMPARE(f.Colors()[1], -1); // empty
        QCOMPARE(f.Colors()[2], -1); // "ZZ12"
        QCOMPARE(f.Colors()[3], 0x80FF00);
        QCOMPARE(f.Colors()[4], -1); // missing

        CustomColors c = f.Colors();
        c[2] = 0x123456;
        f.SetColors(c);
        const QList<QByteArray> lines = f.ToText().split('\n');
        QCOMPARE(lines.mid(0, 6),
                 QList<QByteArray>({"; colours picked on another machine\r", "ColorA=FF\r", "ColorC=123456\r",
                                    "ColorB=FFFFFFFF\r", "[extra]\r", "ColorD=80FF00\r"}));
        QCOMPARE(lines[6], QByteArray("ColorE=FFFFFFFF\r"));
        QCOMPARE(lines.size(), 6 + 12 + 1); // E to P appended, and the last line's end
    }

    void unreadableFileIsReported() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QLatin1String(kCustomColorsFileName));
        QVERIFY(QDir(dir.path()).mkdir(QLatin1String(kCustomColorsFileName)));
        CustomColorsFile f;
        QVERIFY(!f.Load(path));
        QCOMPARE(f.Colors()[0], -1);
        QVERIFY(f.Save(path) != 0); // a folder in the way cannot be replaced either
    }
};

QTEST_GUILESS_MAIN(TestCustomColors)
#include "tst_customcolors.moc"
