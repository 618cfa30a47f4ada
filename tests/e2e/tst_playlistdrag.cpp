// SPDX-License-Identifier: GPL-3.0-or-later
// Drags in the play list window with the real pointer, on a private X server: the offscreen
// platform has no drag and drop of its own. xdotool moves and presses the server's pointer while
// the drag runs its loop in this process.
#include "cdplayer/playl.h"
#include "xserver.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

using namespace mivora;

namespace {

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

QPoint OnLine(const QListWidget* list, int row) {
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
}

// Presses at `from`, moves past the drag distance in small steps, and lets go at `to`.
QStringList Gesture(QPoint from, QPoint to) {
    const auto point = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    QStringList args = QStringList{"mousemove"} + point(from) + QStringList{"mousedown", "1"};
    for (int step = 1; step <= 4; ++step)
        args << QStringLiteral("mousemove") << point(from + (to - from) * step / 4) << QStringLiteral("sleep")
             << QStringLiteral("0.05");
    args << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    return args;
}

} // namespace

class TestPlayListDrag : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<CdNamesFile> names_;
    std::unique_ptr<TPlayList> window_;

    QListWidget* List(const char* name) const {
        return window_->findChild<QListWidget*>(QLatin1String(name));
    }
    void Drag(QPoint from, QPoint to) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), Gesture(from, to));
        // The drag's own loop runs inside the events this wait delivers.
        QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 10000);
        QCOMPARE(xdotool.exitCode(), 0);
    }

private Q_SLOTS:
    void init() {
        names_ = std::make_unique<CdNamesFile>(CdNamesFilePath(dir_.path() + QLatin1Char('/')));
        names_->LoadDiscRecord(0x082000, 0x0200, 3);
        DiscRecord& r = names_->Current();
        r.Names[1] = QStringLiteral("Intro");
        r.Names[2] = QStringLiteral("Waltz");
        r.Names[3] = QStringLiteral("Coda");
        r.PlayList.fill(kNoEntry);
        r.PlayList[0] = 0;
        r.PlayList[1] = 1;
        r.PlayList[2] = 2;
        window_ = std::make_unique<TPlayList>(*names_);
        window_->move(40, 40);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void trackDroppedOnALineGoesInBeforeIt() {
        QListWidget* play = List("PlayListBox");
        Drag(OnLine(List("TracksListBox"), 2), OnLine(play, 1));
        QTRY_COMPARE(Lines(play), QStringList({"Intro", "Coda", "Waltz", "Coda"}));
    }

    void playListLineMovesToThePlaceOfTheLineUnderIt() {
        QListWidget* play = List("PlayListBox");
        Drag(OnLine(play, 0), OnLine(play, 2));
        QTRY_COMPARE(Lines(play), QStringList({"Waltz", "Coda", "Intro"}));
    }
};

int main(int argc, char** argv) {
    mivora::test::XServer server;
    QString error;
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir config;
    // Set before anything connects: Qt and xdotool both read them.
    qputenv("DISPLAY", server.Display().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    int result = 0;
    {
        QApplication app(argc, argv);
        TestPlayListDrag test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.Stop();
    return result;
}

#include "tst_playlistdrag.moc"
