// SPDX-License-Identifier: GPL-3.0-or-later
// The play list window's lines without a window: what it lists for a record, and where a dragged
// line lands.
#include "cdplayer/playlistlines.h"

#include <QTest>

using namespace mivora;

// Rows carry their values through QVariant, so the enum is declared as a meta type, with its full
// name and outside any namespace, before a data column uses it.
Q_DECLARE_METATYPE(mivora::DragFrom)

class TestPlayListLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesOfARecord_data();
    void linesOfARecord();
    void dragOverThePlayList_data();
    void dragOverThePlayList();
    void dropOnThePlayList_data();
    void dropOnThePlayList();
};

// Entries count tracks from 0 while the lines count from 1, so entry 2 must come out as "Untitled
// 3".
void TestPlayListLines::linesOfARecord_data() {
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QList<int>>("entries");
    QTest::addColumn<QStringList>("trackLines");
    QTest::addColumn<QStringList>("playLines");

    const QStringList three = {"Untitled 1", "Untitled 2", "Untitled 3"};
    QTest::newRow("entries in their order, a track three times")
        << 3 << QList<int>{2, 0, 2, 2} << three
        << QStringList{"Untitled 3", "Untitled 1", "Untitled 3", "Untitled 3"};
    // With 3 tracks the valid entries are 0 to 2. Of 1, 3, -7, 0 and 300 only 1 and 0 are left,
    // still in the order they were entered.
    QTest::newRow("entries past the disc's tracks or below -1 show nothing")
        << 3 << QList<int>{1, 3, -7, 0, 300} << three << QStringList{"Untitled 2", "Untitled 1"};
    // -1 marks an empty place but does not end the list: entry 1 behind it still gives "Untitled
    // 2".
    QTest::newRow("an empty entry between filled ones is skipped")
        << 3 << QList<int>{-1, 1} << three << QStringList{"Untitled 2"};

    QStringList twenty;
    for (int t = 1; t <= 20; ++t)
        twenty << QStringLiteral("Untitled %1").arg(t);
    // Entry 19 is track 20, the last with a name. Entries 20 and 21 lie on the disc too, but have
    // no name to show.
    QTest::newRow("a disc of 22 tracks lists the 20 named ones")
        << 22 << QList<int>{19, 20, 21} << twenty << QStringList{"Untitled 20"};
    QTest::newRow("a damaged track count lists nothing")
        << -3 << QList<int>{0} << QStringList{} << QStringList{};
}

void TestPlayListLines::linesOfARecord() {
    QFETCH(int, tracks);
    QFETCH(QList<int>, entries);
    // The record is built with a count of at least 0, and the row's own count is stored
    // afterwards. That way -3 reaches both list functions without passing through ForNewDisc.
    DiscRecord r = DiscRecord::ForNewDisc(1000, 100, std::max(tracks, 0));
    r.Tracks = std::int16_t(tracks);
    // Places after the row's entries keep what ForNewDisc put there. The expected lines have
    // nothing for them, so they must not show.
    for (int i = 0; i < entries.size(); ++i)
        r.PlayList[i] = std::int16_t(entries[i]);
    QTEST(TrackLines(r), "trackLines");
    QTEST(PlayListLines(r), "playLines");
}

void TestPlayListLines::dragOverThePlayList_data() {
    QTest::addColumn<DragFrom>("from");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("under");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("own line onto another line") << DragFrom::PlayList << 1 << 3 << true;
    QTest::newRow("own line onto itself") << DragFrom::PlayList << 2 << 2 << false;
    // -1 stands for the space below the last line. A line of the list is refused there, while a
    // track from the other list is accepted, since it can be appended.
    QTest::newRow("own line below the last line") << DragFrom::PlayList << 2 << -1 << false;
    QTest::newRow("a track onto a line") << DragFrom::Tracks << 0 << 0 << true;
    QTest::newRow("a track below the last line") << DragFrom::Tracks << -1 << -1 << true;
}

void TestPlayListLines::dragOverThePlayList() {
    QFETCH(DragFrom, from);
    QFETCH(int, focused);
    QFETCH(int, under);
    QTEST(PlayListAcceptsDrag(from, focused, under), "accepted");
}

void TestPlayListLines::dropOnThePlayList_data() {
    QTest::addColumn<DragFrom>("from");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("under");
    QTest::addColumn<QStringList>("after");

    // The play list before each drop: a b c d; the dragged track is "T".
    QTest::newRow("own line moved down takes the place of the line under it")
        << DragFrom::PlayList << 0 << 2 << QStringList{"b", "c", "a", "d"};
    QTest::newRow("own line moved up") << DragFrom::PlayList << 3 << 1 << QStringList{"a", "d", "b", "c"};
    // The line is taken out before it is put back: without "b" the list is a c d, and index 3 is
    // then its end.
    QTest::newRow("own line onto the last line")
        << DragFrom::PlayList << 1 << 3 << QStringList{"a", "c", "d", "b"};
    // For a track only the line under the pointer counts: focused is 3 here, yet "T" goes in at
    // index 1.
    QTest::newRow("a track before the line under the pointer")
        << DragFrom::Tracks << 3 << 1 << QStringList{"a", "T", "b", "c", "d"};
    QTest::newRow("a track onto the first line")
        << DragFrom::Tracks << -1 << 0 << QStringList{"T", "a", "b", "c", "d"};
    QTest::newRow("a track below the last line is appended")
        << DragFrom::Tracks << 0 << -1 << QStringList{"a", "b", "c", "d", "T"};
}

void TestPlayListLines::dropOnThePlayList() {
    QFETCH(DragFrom, from);
    QFETCH(int, focused);
    QFETCH(int, under);
    QTEST(DropOnPlayList({"a", "b", "c", "d"}, from, focused, QStringLiteral("T"), under), "after");
}

QTEST_GUILESS_MAIN(TestPlayListLines)
#include "tst_playlistlines.moc"
