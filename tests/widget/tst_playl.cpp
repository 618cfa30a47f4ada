// SPDX-License-Identifier: GPL-3.0-or-later
// The play list window and the name editor on the offscreen platform, over a names file in a
// temporary folder.
#include "boxes.h"
#include "cdplayer/editname.h"
#include "cdplayer/playl.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace mivora;
using mivora::test::TakeErrorBox;

namespace {

// The figures a device reports for two discs.
struct Disc {
    std::uint32_t length, track1;
    int tracks;
};
// The discs differ in all three figures, so each gets a record of its own in the names file: the
// first loaded takes record 0, the second record 1.
constexpr Disc kFirst{0x082000, 0x0200, 3};
constexpr Disc kSecond{0x3a1000, 0x0410, 4};

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed
// comparison of its contents.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies record n, counted from 0, out of the raw bytes of the names file, where records of
// kDiscRecordSize stand end to end. Record 1 needs two full records of data; with less, a cleared
// record is returned and nothing is read past the end.
DiscRecord RecordIn(const QByteArray& data, int n) {
    if (data.size() < (n + 1) * kDiscRecordSize)
        return DiscRecord::Cleared();
    const auto* b = reinterpret_cast<const std::uint8_t*>(data.constData()) + n * kDiscRecordSize;
    return DiscRecord::FromBytes(std::span<const std::uint8_t, kDiscRecordSize>(b, kDiscRecordSize));
}

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// Gives the used entries in order, as track numbers counted from 0. Empty places are skipped, so a
// gap between two entries does not show in the result.
QList<int> Entries(const DiscRecord& r) {
    QList<int> filled;
    for (const std::int16_t e : r.PlayList)
        if (e != kNoEntry)
            filled << e;
    return filled;
}

// Runs `step` once the modal window of class T is up, inside its loop.
template <typename T> void WhenModal(std::function<void(T*)> step) {
    // A modal window holds its caller until it closes, so the step has to run from a timer inside
    // that window's own event loop. Call this before the click or call that opens the window.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, step] {
        // Only the topmost modal window is looked at; until it is a visible T, the timer just
        // tries again 10 ms later.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()); w && w->isVisible()) {
            // The timer is stopped before the step runs, because the step may open another modal
            // window, and in that inner loop the timer would fire again. The deferred deletion
            // alone does not prevent this: it waits until control is back in the present loop.
            timer->deleteLater();
            timer->stop();
            step(w);
        }
    });
    timer->start();
}

// Finds a control by its object name. One of that name but of another type counts as missing too,
// and the run aborts with the name instead of going on with a null pointer.
template <typename T> T* Child(QObject* window, const char* name) {
    T* w = window->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no control %s", name);
    return w;
}

void Select(QListWidget* list, const QList<int>& rows) {
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

} // namespace

// Drives the play list window and the name editor and looks at the outcome in three places: the
// list boxes, the current record in memory and the bytes of the names file. init() starts each
// test with a fresh file and the first disc loaded. Prepare() then edits the record in memory,
// Open() shows a window over it, and closing that window writes the record to the file. Tests that
// go through ShowPlayList() arm their steps with WhenModal() first, since that call returns only
// when the window is gone.
class TestPlayList : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path_;
    // The window is built on a reference to this object, so names_ must outlive window_. Declared
    // first, it is destroyed last; cleanup() keeps the same order.
    std::unique_ptr<CdNamesFile> names_;
    std::unique_ptr<TPlayList> window_;

    QListWidget* Tracks() const { return Child<QListWidget>(window_.get(), "TracksListBox"); }
    QListWidget* Play() const { return Child<QListWidget>(window_.get(), "PlayListBox"); }
    void Click(const char* button) const { Child<QPushButton>(window_.get(), button)->click(); }

    // Names the tracks of the current record and gives it a play list.
    void Prepare(const QStringList& trackNames, const QList<int>& entries) {
        // Call this before Open(), as the window fills its lists from the record when it is shown.
        DiscRecord& r = names_->Current();
        // Names[0] is the disc's title, so tracks start at 1, while play list entries count tracks
        // from 0. "Waltz", second in the list, goes to Names[2] and is entry 1.
        for (int t = 0; t < trackNames.size(); ++t)
            r.Names[t + 1] = trackNames[t];
        for (int i = 0; i < entries.size(); ++i)
            r.PlayList[i] = std::int16_t(entries[i]);
    }
    QByteArray Settings() const { return Read(dir_.filePath(QStringLiteral("mivora.ini"))); }
    void Open() {
        window_ = std::make_unique<TPlayList>(*names_);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Closes and then destroys the window, so that what it writes on the way out is in the files
    // when the caller reads them.
    void CloseWindow() {
        window_->close();
        window_.reset();
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        path_ = CdNamesFilePath(dir_.path() + QLatin1Char('/'));
    }
    void init() {
        // A test may have left a folder at this path, which QFile::remove does not take away; the
        // next line does.
        QFile::remove(path_);
        QDir(path_).removeRecursively();
        names_ = std::make_unique<CdNamesFile>(path_);
        names_->LoadDiscRecord(kFirst.length, kFirst.track1, kFirst.tracks);
    }
    void cleanup() {
        // Takes a message the test left behind, so that the next test does not find it.
        TakeErrorBox();
        window_.reset();
        names_.reset();
    }

    void showingFillsBothListsFromTheRecord() {
        // Entry 7 has no track on a disc of three, so it gives no line: 2, 0, 7, 2 shows as Coda,
        // Intro, Coda.
        Prepare({"Intro", "Waltz", "Coda"}, {2, 0, 7, 2});
        Open();
        QVERIFY(PlayListOpen);
        QCOMPARE(window_->windowTitle(), QStringLiteral("Play List"));
        QCOMPARE(Child<QLineEdit>(window_.get(), "Edit1")->text(), QStringLiteral("3"));
        QCOMPARE(Lines(Tracks()), QStringList({"Intro", "Waltz", "Coda"}));
        QCOMPARE(Lines(Play()), QStringList({"Coda", "Intro", "Coda"}));
        QCOMPARE(Child<QPushButton>(window_.get(), "Button6")->toolTip(),
                 QStringLiteral("Change name of highlighed track"));
        CloseWindow();
        QVERIFY(!PlayListOpen);
        QVERIFY(Settings().contains("[PlayList]"));
    }

    void addAndDeleteChangeThePlayList() {
        Prepare({"Intro", "Waltz", "Coda"}, {});
        Open();
        // Row 2 is selected before row 0, yet the lines are added in track order.
        Select(Tracks(), {2, 0});
        Click("Button1");
        QCOMPARE(Lines(Play()), QStringList({"Intro", "Coda"}));
        // Adds all the tracks after the lines already there: 2 + 3 = 5.
        Click("Button3");
        QCOMPARE(Lines(Play()), QStringList({"Intro", "Coda", "Intro", "Waltz", "Coda"}));
        Select(Play(), {1, 4});
        Click("Button2");
        QCOMPARE(Lines(Play()), QStringList({"Intro", "Intro", "Waltz"}));
        QCOMPARE(QApplication::focusWidget(), Play());
        Click("Button4");
        QCOMPARE(Play()->count(), 0);
    }

    void closingWritesTheListWithRepeatsAndDropsThe41stLine() {
        Prepare({"Intro", "Waltz", "Coda"}, {});
        Open();
        // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and
        // not to the list widget.
        const QPoint onWaltz = Tracks()->visualItemRect(Tracks()->item(1)).center();
        QTest::mouseClick(Tracks()->viewport(), Qt::LeftButton, {}, onWaltz);
        for (int i = 0; i < 3; ++i) {
            // Apart, or the clicks of one would make a double click with the next.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseDClick(Tracks()->viewport(), Qt::LeftButton, {}, onWaltz);
        }
        QCOMPARE(Lines(Play()), QStringList({"Waltz", "Waltz", "Waltz"}));
        for (int i = 0; i < 13; ++i)
            Click("Button3"); // 3 + 39 lines
        QCOMPARE(Play()->count(), 42);
        Click("BitBtn1");
        window_.reset();

        // Three double clicks gave track 1 three times. Each Button3 click then added 0, 1, 2, and
        // as the first of them starts at place 3, the track at a place is the place modulo 3.
        // Lines from kPlayListEntries on are not kept.
        QList<int> expected = {1, 1, 1};
        while (expected.size() < kPlayListEntries)
            expected << expected.size() % 3;
        QCOMPARE(Entries(names_->Current()), expected);
        QCOMPARE(Entries(RecordIn(Read(path_), 0)), expected);
    }

    void renamingATrackKeepsItsPlacesAndShowsTheNewName() {
        Prepare({"Intro", "Waltz", "Coda"}, {1, 0, 1});
        Open();
        // The current row decides which track Button6 renames; row 1 is track 2.
        Tracks()->setCurrentRow(1);
        // Armed before the click on Button6, which does not return until the editor has closed.
        WhenModal<TEdit_Nam>([](TEdit_Nam* editor) {
            QCOMPARE(Child<QLabel>(editor, "Label1")->text(), QStringLiteral("Track 2 Name"));
            auto* box = Child<QLineEdit>(editor, "EditBox");
            QCOMPARE(box->text(), QStringLiteral("Waltz"));
            box->setText(QStringLiteral("Minuet"));
            Child<QPushButton>(editor, "OKBtn")->click();
        });
        Click("Button6");
        QCOMPARE(Lines(Tracks()), QStringList({"Intro", "Minuet", "Coda"}));
        QCOMPARE(Lines(Play()), QStringList({"Minuet", "Intro", "Minuet"}));
        CloseWindow();
        const DiscRecord saved = RecordIn(Read(path_), 0);
        QCOMPARE(saved.TrackName(2), QStringLiteral("Minuet"));
        // The play list holds track numbers, not names, so a new name changes the lines shown but
        // leaves the entries alone.
        QCOMPARE(Entries(saved), QList<int>({1, 0, 1}));
    }

    void namingTheDiscChangesTheTitle() {
        Open();
        WhenModal<TEdit_Nam>([](TEdit_Nam* editor) {
            QCOMPARE(Child<QLabel>(editor, "Label1")->text(), QStringLiteral("CD Name"));
            // A title has no neighbours to step to, so both buttons are hidden.
            QVERIFY(!Child<QPushButton>(editor, "PrevBtn")->isVisible());
            QVERIFY(!Child<QPushButton>(editor, "NextBtn")->isVisible());
            auto* box = Child<QLineEdit>(editor, "EditBox");
            QCOMPARE(box->text(), QStringLiteral("Unknown"));
            box->setText(QStringLiteral("Winter Songs"));
            QTest::keyClick(box, Qt::Key_Return); // OK is the default button
        });
        Click("Button5");
        QCOMPARE(names_->Current().Title(), QStringLiteral("Winter Songs"));
    }

    void editorStepsThroughTheTracks() {
        // The editor works on the shared Editname variables, not on a disc record, so they are
        // filled before it is built. EditIndex counts from 0 and WorkNames from 1 for tracks:
        // index 1 is track 2, held in WorkNames[2].
        Editname::WorkNames = {};
        for (int t = 1; t <= 3; ++t)
            Editname::WorkNames[t] = QStringLiteral("Song %1").arg(t);
        Editname::WorkTracks = 3;
        Editname::EditIndex = 1;
        TEdit_Nam editor;
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        auto* label = Child<QLabel>(&editor, "Label1");
        auto* box = Child<QLineEdit>(&editor, "EditBox");
        QCOMPARE(editor.windowTitle(), QStringLiteral("Edit Name"));
        QCOMPARE(box->maxLength(), 50);
        QCOMPARE(label->text(), QStringLiteral("Track 2 Name"));

        // Next stores the box's text before it moves on, which is how "Second" gets into
        // WorkNames[2].
        box->setText(QStringLiteral("Second"));
        Child<QPushButton>(&editor, "NextBtn")->click();
        QCOMPARE(label->text(), QStringLiteral("Track 3 Name"));
        QCOMPARE(box->text(), QStringLiteral("Song 3"));
        QCOMPARE(box->selectedText(), QStringLiteral("Song 3"));
        Child<QPushButton>(&editor, "NextBtn")->click(); // the last track: stays
        QCOMPARE(label->text(), QStringLiteral("Track 3 Name"));
        // From track 3 the three clicks go to 2, to 1, and then stay at 1.
        for (int i = 0; i < 3; ++i)
            Child<QPushButton>(&editor, "PrevBtn")->click();
        QCOMPARE(label->text(), QStringLiteral("Track 1 Name"));
        QCOMPARE(Editname::EditIndex, 0);
        // Coming back to the box selects its text, ready to be typed over.
        box->deselect();
        Child<QPushButton>(&editor, "OKBtn")->setFocus();
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_COMPARE(box->selectedText(), QStringLiteral("Song 1"));
        box->setText(QStringLiteral("First"));
        editor.reject(); // Escape: the text in the box is not kept, what Prev and Next kept is
        QCOMPARE(Editname::WorkNames[1].Text(), QStringLiteral("Song 1"));
        QCOMPARE(Editname::WorkNames[2].Text(), QStringLiteral("Second"));
    }
    // The editor's place is kept in a section of its own.
    void editorKeepsItsPlacement() {
        {
            TEdit_Nam editor;
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
        }
        // The editor is never closed by a call: the end of the block destroys it, and its section
        // must be in the file by then.
        QVERIFY(Settings().contains("[Edit_Nam]"));
    }

    // The player's poll sees the disc gone while the editor is open over the play list: the
    // typed name is in the file at once, in that disc's record, and nothing is written later.
    void lostDiscUnderTheEditorSavesTheTypedNameOnce() {
        // The second disc becomes the current one in record 1. Record 0 stays as the neighbour
        // that must not change.
        names_->LoadDiscRecord(kSecond.length, kSecond.track1, kSecond.tracks);
        QCOMPARE(names_->DiscRecordNo(), 1);
        Prepare({}, {3, 2});
        const DiscRecord first = RecordIn(Read(path_), 0);

        // Set two event loops down and checked once both have ended. The steps may capture it by
        // reference because ShowPlayList() returns only after they have run.
        bool closedInTime = false;
        WhenModal<TPlayList>([&](TPlayList* window) {
            Child<QListWidget>(window, "TracksListBox")->setCurrentRow(2);
            WhenModal<TEdit_Nam>([&](TEdit_Nam* editor) {
                Child<QLineEdit>(editor, "EditBox")->setText(QStringLiteral("Typed, never confirmed"));
                // Called while the loops of both windows are still running. The record is read
                // straight afterwards, so it must be in the file when this call returns.
                ClosePlayList();
                const DiscRecord saved = RecordIn(Read(path_), 1);
                closedInTime = !PlayListOpen &&
                               saved.TrackName(3) == QLatin1String("Typed, never confirmed") &&
                               Entries(saved) == QList<int>({3, 2});
                // The next poll's disc: whatever the windows do as they unwind must not reach the file.
                names_->Current().Names[0] = QStringLiteral("Another disc");
            });
            Child<QPushButton>(window, "Button6")->click();
        });
        ShowPlayList(*names_, nullptr);

        QVERIFY(closedInTime);
        const QByteArray file = Read(path_);
        // Exactly two records: saving neither added a third nor cut the file short.
        QCOMPARE(file.size(), 2 * kDiscRecordSize);
        QCOMPARE(RecordIn(file, 0).ToBytes(), first.ToBytes());
        // Still the old title, although the record in memory was renamed after the save; a second
        // write would have brought "Another disc" here.
        QCOMPARE(RecordIn(file, 1).Title(), QStringLiteral("Unknown"));
        QCOMPARE(RecordIn(file, 1).TrackName(3), QStringLiteral("Typed, never confirmed"));
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!qobject_cast<TPlayList*>(w) && !qobject_cast<TEdit_Nam*>(w),
                     "a window outlived its loop");
    }

    // The player window going while the editor is open takes both windows with it: the record
    // is still written.
    void ownerGoingUnderTheEditorStillWritesTheRecord() {
        Prepare({}, {2});
        // Not owned by the test's scope, because the step below deletes it.
        auto* owner = new QWidget;
        owner->show();
        WhenModal<TPlayList>([owner](TPlayList* window) {
            Child<QListWidget>(window, "TracksListBox")->setCurrentRow(0);
            // Runs inside the editor's loop, so the owner goes while both modal windows are still
            // open and ShowPlayList() has yet to return.
            WhenModal<TEdit_Nam>([owner](TEdit_Nam*) { delete owner; });
            Child<QPushButton>(window, "Button6")->click();
        });
        ShowPlayList(*names_, owner);
        QVERIFY(!PlayListOpen);
        QCOMPARE(Entries(RecordIn(Read(path_), 0)), QList<int>({2}));
    }

    void failedSaveShowsOneErrorBoxAndKeepsTheEdits() {
        Prepare({"Intro", "Waltz", "Coda"}, {});
        Open();
        Click("Button3");
        // The file's place taken by a folder: it can no longer be read or replaced.
        QVERIFY(QFile::remove(path_));
        QVERIFY(QDir().mkpath(path_));
        Click("BitBtn1");
        // The failed save does not keep the window open.
        QVERIFY(!window_->isVisible());
        window_.reset();
        QCOMPARE(TakeErrorBox(), QStringLiteral("I/O error 21"));
        // A second take finds nothing: closing and then destroying the window reports the failure
        // once.
        QCOMPARE(TakeErrorBox(), QString());
        QCOMPARE(Entries(names_->Current()), QList<int>({0, 1, 2}));
    }
};

QTEST_MAIN(TestPlayList)
#include "tst_playl.moc"
