// SPDX-License-Identifier: GPL-3.0-or-later
// An alarm made by hand in the running clock: the setup dialog opened from the speed bar, a message
// alarm typed for the coming minute, and the message window that the same run opens at that minute.
#include "alarms/alarmfile.h"
#include "alarms/alarmrecord.h"
#include "e2e_harness.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace mivora;
using namespace mivora::test;

namespace {

// The faked clock starts at 10:44:10; the alarm is typed for 10:45, so the dialog has 50 seconds
// of the program's time to be opened, filled and closed.
constexpr char kStart[] = "1996-01-15 10:44:10";
constexpr int kMsUntilAlarm = 50000;
const QString kMessage = QStringLiteral("Tea is ready");

// What a user would paste after selecting text with the mouse: the PRIMARY selection as UTF-8.
// Empty when nobody owns it or the owner does not answer within timeoutMs.
QString PrimarySelection(const QString& display, int timeoutMs) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(qPrintable(display), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return {};
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t requestor = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor, it.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, it.data->root_visual, 0, nullptr);
    auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    };
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    const xcb_atom_t property = atom("MIVORA_TEST_SELECTION");
    xcb_convert_selection(c, requestor, XCB_ATOM_PRIMARY, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(c);

    bool converted = false;
    WaitFor(
        [&] {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                if ((e->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                    const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
                    converted = n->requestor == requestor && n->property == property;
                    std::free(e);
                    return true;
                }
                std::free(e);
            }
            return false;
        },
        timeoutMs);
    QString text;
    if (converted) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 1, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr);
        if (r)
            text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)),
                                     xcb_get_property_value_length(r));
        std::free(r);
    }
    xcb_disconnect(c);
    return text;
}

// The slots as the file holds them, read without the program's loader, which would create a
// missing file; empty slots when there is no file yet.
AlarmSlots StoredAlarms(const QString& path) {
    AlarmSlots table{};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return table;
    const QByteArray bytes = f.readAll();
    for (int i = 0; i < kAlarmSlotCount && (i + 1) * kAlarmRecordSize <= bytes.size(); ++i)
        table[i] = AlarmRecord::FromBytes(std::span<const std::uint8_t, kAlarmRecordSize>(
            reinterpret_cast<const std::uint8_t*>(bytes.constData()) + i * kAlarmRecordSize,
            kAlarmRecordSize));
    return table;
}

} // namespace

class TestAlarmSetup : public QObject {
    Q_OBJECT
public:
    explicit TestAlarmSetup(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void alarmTypedInTheDialogFiresInTheSameRun() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QLatin1String(kStart));
        // Started before the program, so it never runs behind the program's faked clock.
        QElapsedTimer sinceStart;
        sinceStart.start();
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        const qint64 pid = clock.Pid();

        // The speed bar's second button, as the user clicks it.
        QVERIFY(Xdotool(server_, {"mousemove", "--window", QString::number(main), "40", "14", "click", "1"}));
        XWindow dialog = 0;
        QVERIFY2(WaitFor(
                     [&] {
                         const QList<XWindow> found =
                             desktop_.ClientsTitled(pid, QStringLiteral("Alarm Setup"));
                         dialog = found.isEmpty() ? 0 : found.first();
                         return dialog && desktop_.Viewable(dialog) && desktop_.WmState(dialog) == 1;
                     },
                     15000),
                 qPrintable(desktop_.Titles()));
        if (desktop_.ActiveWindow() != dialog)
            QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(dialog)}));
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ActiveWindow(), dialog, 10000);

        // A new alarm: the text field has the focus, the start time reads 12:00 PM, today is set.
        // Tab enters each field of the start row with its text selected, so typing replaces it.
        QVERIFY(Xdotool(server_, {"type", "--delay", "30", kMessage}));
        QVERIFY(Xdotool(server_, {"key", "Tab"}));
        QVERIFY(Xdotool(server_, {"type", "--delay", "30", "10"}));
        QVERIFY(Xdotool(server_, {"key", "Tab"}));
        QVERIFY(Xdotool(server_, {"type", "--delay", "30", "45"}));
        QVERIFY(Xdotool(server_, {"key", "Tab"}));
        QVERIFY(Xdotool(server_, {"type", "--delay", "30", "AM"}));

        // The buttons stand where the design puts them, at the scale the dialog was laid out in.
        const QRect box = desktop_.Geometry(dialog);
        const double scale = box.width() / 519.0;
        auto click = [&](double x, double y) {
            return Xdotool(server_, {"mousemove", "--window", QString::number(dialog),
                                     QString::number(qRound(x * scale)), QString::number(qRound(y * scale)),
                                     "click", "1"});
        };
        QVERIFY(click(435 + 73 / 2.0, 66 + 29 / 2.0)); // Save
        // Only for the picture: a moment for the new list line to be drawn.
        QTest::qWait(300);
        const QImage shot = Screenshot(server_, QStringLiteral("e2e_alarmsetup.png"));
        QVERIFY(!shot.isNull());
        QVERIFY(shot.rect().contains(box));
        // Saved, the alarm is no longer a change: OK closes without the question.
        QVERIFY(click(436 + 73 / 2.0, 147 + 29 / 2.0)); // OK
        QVERIFY2(WaitFor([&] { return desktop_.ClientsTitled(pid, QStringLiteral("Alarm Setup")).isEmpty(); },
                         10000),
                 qPrintable(desktop_.Titles()));
        QVERIFY2(desktop_.ClientsTitled(pid, QStringLiteral("Warning!")).isEmpty(),
                 "the alarm was not saved");
        QVERIFY2(sinceStart.elapsed() < kMsUntilAlarm - 2000,
                 qPrintable(QStringLiteral("the dialog took until %1 ms; the alarm's minute had come")
                                .arg(sinceStart.elapsed())));

        // The clock writes the alarm file as soon as the dialog has gone.
        const QString path = AlarmFilePath(clock.DataDir() + QStringLiteral("/mivora/"));
        QTRY_COMPARE_WITH_TIMEOUT(StoredAlarms(path)[0].AlarmKind, kAlarmOnce, 10000);
        const AlarmSlots table = StoredAlarms(path);
        const AlarmRecord& typed = table[0];
        QCOMPARE(typed.AlarmKind, kAlarmOnce);
        QCOMPARE(typed.AlarmText.Text(), kMessage);
        QCOMPARE(typed.AlarmWav.Text(), QStringLiteral("NONE"));
        QCOMPARE(typed.StartTime, EncodeTime(10, 45));
        QCOMPARE(typed.AlarmDate, DateTimeValue(DayNumber(1996, 1, 15)));
        QCOMPARE(typed.NextTime, EncodeDateTime(1996, 1, 15, 10, 45));
        QCOMPARE(int(typed.Active), 1);
        QCOMPARE(int(typed.StopActive), 0);
        QCOMPARE(table[1].AlarmKind, kAlarmEmpty);

        // 10:45: the message window, not a moment before.
        QVERIFY(desktop_.ClientsTitled(pid, QStringLiteral("Message Alarm!")).isEmpty());
        const int untilAlarm = std::max<qint64>(0, kMsUntilAlarm - sinceStart.elapsed());
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(pid, QStringLiteral("Message Alarm!")).size(), 1,
                                  untilAlarm + 20000);
        QVERIFY2(sinceStart.elapsed() >= kMsUntilAlarm - 1000,
                 qPrintable(QString::number(sinceStart.elapsed())));
        const XWindow message = desktop_.ClientsTitled(pid, QStringLiteral("Message Alarm!")).first();
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.Viewable(message), 5000);

        // Its text, read as a user would take it: selected with the mouse from the text box's
        // top left corner to its bottom right one, then pasted.
        const QString window = QString::number(message);
        QVERIFY2(WaitFor(
                     [&] {
                         Xdotool(server_, {"mousemove", "--window", window, "10", "9", "mousedown", "1"});
                         Xdotool(server_, {"mousemove", "--window", window, "244", "76", "mouseup", "1"});
                         return PrimarySelection(server_.Display(), 2000) == kMessage;
                     },
                     15000),
                 qPrintable(PrimarySelection(server_.Display(), 2000)));
        QVERIFY(!Screenshot(server_, QStringLiteral("e2e_alarmsetup_fired.png")).isNull());

        desktop_.Close(main);
        QVERIFY(clock.WaitForExit());
        const AlarmSlots after = StoredAlarms(path);
        QCOMPARE(after[0].AlarmKind, kAlarmOnce);
        QCOMPARE(after[0].AlarmText.Text(), kMessage);
        QCOMPARE(after[0].StartTime, EncodeTime(10, 45));
        QCOMPARE(after[1].AlarmKind, kAlarmEmpty);
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestAlarmSetup)
#include "tst_alarmsetup.moc"
