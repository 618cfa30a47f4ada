// SPDX-License-Identifier: GPL-3.0-or-later
#include "alarms/alarmrecord.h"

#include <QRandomGenerator>
#include <QTest>

#include <bit>

using namespace mivora;

namespace {
// One Recurs alarm (2nd Tuesday, 9:00 AM to 6:00 PM) laid out by hand at the record's offsets, with
// odd bytes behind both texts, in the two bytes between StopTime and AlarmKind, and in a Boolean.
QByteArray HandMadeRecord() {
    QByteArray b;
    // Appends a field after checking that the bytes so far end exactly at its offset. A filler
    // counted wrongly thus stops the run at the next field instead of shifting all later ones.
    const auto put = [&b](int offset, const QByteArray& bytes) {
        if (b.size() != offset)
            qFatal("fixture offset %d, expected %d", int(b.size()), offset);
        b.append(bytes);
    };
    // A length byte, 5 letters and 95 filler bytes make 101, the offset of the next text. The
    // filler lies beyond the length, so it must not show in the text yet must survive a round
    // trip.
    put(0, QByteArray::fromHex("05") + "Hello" + QByteArray(95, '\xA5'));  // AlarmText
    put(101, QByteArray::fromHex("04") + "NONE" + QByteArray(96, '\x5A')); // AlarmWav
    // Numbers are stored low byte first: the eight bytes read backwards are 3fd8000000000000, the
    // double 0.375, or 9 of 24 hours.
    put(202, QByteArray::fromHex("000000000000d83f"));                     // StartTime 9:00 AM (0.375)
    put(210, QByteArray::fromHex("01"));                                   // StopActive
    put(211, QByteArray::fromHex("000000000000e83f"));                     // StopTime 6:00 PM (0.75)
    put(219, QByteArray::fromHex("c33c"));                                 // no field
    put(221, QByteArray::fromHex("0200"));                                 // AlarmKind Recurs
    put(223, QByteArray::fromHex("00000000983c2641"));                     // AlarmDate 12/25/95 (728652)
    put(231, QByteArray::fromHex("0300"));                                 // RecursWhich 2nd
    put(233, QByteArray::fromHex("0300"));                                 // RecursDay Tuesday
    put(235, QByteArray::fromHex("0f00"));                                 // EveryCount 15
    put(237, QByteArray::fromHex("0100"));                                 // EveryInterval minutes
    put(239, QByteArray::fromHex("0900"));                                 // EveryDay Weekdays
    // Day 728680 plus 0.375. 22 January is 28 days after the 25 December of AlarmDate, and 728652
    // + 28 = 728680.
    put(241, QByteArray::fromHex("000000c0d03c2641"));                     // NextTime 1/22/96 9:00 AM
    put(249, QByteArray::fromHex("00000080d13c2641"));                     // StopDateTime 1/22/96 6:00 PM
    put(257, QByteArray::fromHex("01"));                                   // Active
    put(258, QByteArray::fromHex("02"));                                   // RunMinimized, an odd true
    put(259, QByteArray::fromHex("3412"));                                 // ProgInstance 0x1234
    // Adds nothing; it checks that the whole record ends at 261.
    put(261, {});
    return b;
}

// Views the array without copying or checking its size, so b must hold at least 261 bytes and
// outlive the span. A temporary passed within one statement lives long enough.
std::span<const std::uint8_t, kAlarmRecordSize> Span(const QByteArray& b) {
    return std::span<const std::uint8_t, kAlarmRecordSize>(
        reinterpret_cast<const std::uint8_t*>(b.constData()), kAlarmRecordSize);
}

// Copies the image into a QByteArray, which QCOMPARE can compare and print, and which stays valid
// after the local buffer is gone.
QByteArray Image(const AlarmRecord& r) {
    const AlarmRecord::Bytes bytes = r.ToBytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
} // namespace

// The tests share no state. They hold the record to two rules: each field sits at a fixed offset,
// and bytes that were read go back unchanged, however odd, unless a field is set.
class TestAlarmRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsAreReadAtTheirOffsets() {
        const AlarmRecord r = AlarmRecord::FromBytes(Span(HandMadeRecord()));
        QCOMPARE(r.AlarmText.Text(), QStringLiteral("Hello"));
        QCOMPARE(r.AlarmWav.Text(), QStringLiteral("NONE"));
        QCOMPARE(r.StartTime, EncodeTime(9, 0));
        QCOMPARE(r.StopActive, 1);
        QCOMPARE(r.StopTime, EncodeTime(18, 0));
        // The two bytes between the fields are kept in file order, so that they can be written
        // back.
        QCOMPARE(r.Unused[0], 0xC3);
        QCOMPARE(r.Unused[1], 0x3C);
        QCOMPARE(r.AlarmKind, kAlarmRecurs);
        QCOMPARE(r.AlarmDate, double(DayNumber(1995, 12, 25)));
        QCOMPARE(r.RecursWhich, 3);
        QCOMPARE(r.RecursDay, 3);
        QCOMPARE(r.EveryCount, 15);
        QCOMPARE(r.EveryInterval, 1);
        QCOMPARE(r.EveryDay, 9);
        // QCOMPARE allows doubles a small relative difference, which at about 728680 days comes to
        // a fraction of a second. Comparing the bits rules that out.
        QCOMPARE(std::bit_cast<quint64>(r.NextTime),
                 std::bit_cast<quint64>(EncodeDateTime(1996, 1, 22, 9, 0)));
        QCOMPARE(std::bit_cast<quint64>(r.StopDateTime),
                 std::bit_cast<quint64>(EncodeDateTime(1996, 1, 22, 18, 0)));
        QCOMPARE(r.Active, 1);
        // Stays 2: turning it into 1 would change the byte on the way back.
        QCOMPARE(r.RunMinimized, 2);
        QCOMPARE(r.ProgInstance, 0x1234);
    }
    void readAndWrittenBackIsBitIdentical() {
        const QByteArray fixture = HandMadeRecord();
        // Covers the filler behind the texts and the two bytes at 219, which the text comparisons
        // above cannot see.
        QCOMPARE(Image(AlarmRecord::FromBytes(Span(fixture))), fixture);
    }
    void anyBytesRoundTrip() {
        // NaN payloads, lengths beyond 100, negative kinds: nothing is normalised on the way.
        QRandomGenerator random(261);
        for (int i = 0; i < 200; ++i) {
            QByteArray bytes(kAlarmRecordSize, Qt::Uninitialized);
            for (char& c : bytes)
                c = static_cast<char>(random.bounded(256));
            QCOMPARE(Image(AlarmRecord::FromBytes(Span(bytes))), bytes);
        }
    }
    // Texts, numbers and unused bytes all start at zero, so a new record has kind 0 and two texts
    // of length 0.
    void newRecordIsAllZeros() { QCOMPARE(Image(AlarmRecord{}), QByteArray(kAlarmRecordSize, '\0')); }
    void settingShorterTextKeepsTheBytesBehindIt() {
        AlarmRecord r;
        r.AlarmText = QStringLiteral("NOTEPAD.EXE");
        r.AlarmText = QStringLiteral("CMD");
        QCOMPARE(r.AlarmText.Text(), QStringLiteral("CMD"));
        // Just the length and the first three letters change, so "EPAD.EXE" of the earlier text
        // stays behind them. The literal is split because \x03 would otherwise take the C as one
        // more hex digit.
        QCOMPARE(Image(r).mid(0, 12), QByteArray("\x03"
                                                 "CMDEPAD.EXE"));
    }
    void textIsCutToItsCapacity() {
        AlarmRecord r;
        r.AlarmWav = QString(130, QLatin1Char('w'));
        QCOMPARE(r.AlarmWav.Length(), 100);
        // 0x64 is the length 100. The letters fill 102 to 201, so a single one too many would land
        // in StartTime at 202.
        QCOMPARE(Image(r).at(101), '\x64');
        QCOMPARE(Image(r).at(202), '\0'); // StartTime untouched
    }
    void damagedLengthStopsAtTheField() {
        QByteArray bytes = HandMadeRecord();
        // Claims 255 characters in a field that holds 100.
        bytes[0] = '\xFF';
        const AlarmRecord r = AlarmRecord::FromBytes(Span(bytes));
        QCOMPARE(r.AlarmText.Length(), 100);
        QCOMPARE(r.AlarmText.Text().size(), 100);
        // Reading caps the length at 100, but the stored byte stays 0xFF and is written back as
        // such.
        QCOMPARE(Image(r), bytes);
    }
    void textsUseTheWindowsCodePage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("Latin-1 letter")
            << QStringLiteral("caf\u00e9") << QByteArray("caf\xe9") << QStringLiteral("caf\u00e9");
        // 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so a plain
        // Latin-1 conversion fails here.
        QTest::newRow("euro sign from the 0x80 row")
            << QStringLiteral("5\u20ac") << QByteArray("5\x80") << QStringLiteral("5\u20ac");
        QTest::newRow("curly quotes") << QStringLiteral("\u201chi\u201d") << QByteArray("\x93hi\x94")
                                      << QStringLiteral("\u201chi\u201d");
        // Passes through as the character of the same number, so a text with such a byte does not
        // change when read and set again.
        QTest::newRow("a byte the code page leaves open")
            << QStringLiteral("\u0081") << QByteArray("\x81") << QStringLiteral("\u0081");
        // Lossy: the arrow is stored as a question mark and reads back as one.
        QTest::newRow("a character the code page lacks")
            << QStringLiteral("a\u2192b") << QByteArray("a?b") << QStringLiteral("a?b");
        // QString holds this character as two units. Converting unit by unit would give two
        // question marks instead of one.
        QTest::newRow("a character beyond 16 bits counts once")
            << QStringLiteral("x\U0001F600") << QByteArray("x?") << QStringLiteral("x?");
    }
    void textsUseTheWindowsCodePage() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, readBack);
        ShortString<100> s;
        s = text;
        // The first byte is the length, so the characters start one further on.
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(s.Bytes.data() + 1), s.Length()), bytes);
        QCOMPARE(s.Text(), readBack);
    }
};

QTEST_GUILESS_MAIN(TestAlarmRecord)
#include "tst_alarmrecord.moc"
