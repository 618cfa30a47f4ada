// SPDX-License-Identifier: GPL-3.0-or-later
// The soak's helpers.
//   mivora_soakhelper plan DATADIR START DAYS RECORDER SOUND
//     writes DATADIR/mivora/Alarm.REc, a full table of 50 mixed alarms, and prints every firing the
//     schedule computes for them from START ("YYYY-MM-DD hh:mm:ss", local time) for DAYS days, one
//     line each: "YYYY-MM-DD hh:mm SLOT CLASS", CLASS being program, message, sound or cmd. A
//     program alarm runs "RECORDER SLOT"; a sound alarm plays the file SOUND.
//   mivora_soakhelper watch LOG
//     closes every window whose title starts with "Message Alarm!" that is still open a moment after
//     it is managed (the notification's actions come first), through the window manager as its
//     close button does, and appends "REALTIME message WINDOW" to LOG for each it sees; runs until
//     it is ended.
//   mivora_soakhelper close PID
//     closes the clock's main window (the first window of process PID that is no alarm's) as its
//     close button does.
//   mivora_soakhelper missed OUT READY
//     starts an accessibility bus on the session bus, touches READY, then reads the "Missed Alarms"
//     window of the first program that shows one, as a screen reader does, and writes what it shows
//     to OUT ("ROLE<TAB>NAME" a line), once it has been the same for two readings; runs until ended.
#include "alarms/alarmfile.h"
#include "alarms/schedule.h"

#include "atspi.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace mivora;

namespace {

enum class Class { Program, Message, Sound, Cmd };
const char* const kClassNames[] = {"program", "message", "sound", "cmd"};

struct Planned {
    AlarmRecord record;
    Class cls = Class::Message;
};

AlarmRecord Base(std::int16_t kind, int h, int m) {
    AlarmRecord r;
    r.AlarmKind = kind;
    r.StartTime = EncodeTime(h, m);
    r.StopTime = EncodeTime(h, m);
    r.AlarmWav = QStringLiteral("NONE");
    r.Active = 1;
    r.RunMinimized = 1;
    return r;
}
AlarmRecord Daily(int h, int m) {
    return Base(kAlarmDaily, h, m);
}
AlarmRecord Every(int count, int interval, int everyDay, int h, int m) {
    AlarmRecord r = Base(kAlarmEvery, h, m);
    r.EveryCount = std::int16_t(count);
    r.EveryInterval = std::int16_t(interval);
    r.EveryDay = std::int16_t(everyDay);
    return r;
}
AlarmRecord Recurs(int which, int day, int h, int m) {
    AlarmRecord r = Base(kAlarmRecurs, h, m);
    r.RecursWhich = std::int16_t(which);
    r.RecursDay = std::int16_t(day);
    return r;
}
AlarmRecord Once(std::int32_t day, int h, int m) {
    AlarmRecord r = Base(kAlarmOnce, h, m);
    r.AlarmDate = day;
    return r;
}
AlarmRecord Stopping(AlarmRecord r, int h, int m) {
    r.StopActive = 1;
    r.StopTime = EncodeTime(h, m);
    return r;
}

// Ten schedules of each kind of action, so that every class meets every kind of schedule.
std::vector<AlarmRecord> Schedules(std::int32_t firstDay) {
    return {
        Daily(7, 30),           Stopping(Daily(12, 0), 12, 30),
        Every(17, 1, 8, 0, 5),  Stopping(Every(45, 1, 9, 8, 0), 18, 0),
        Every(3, 2, 8, 1, 10),  Recurs(1, 8, 9, 15),
        Recurs(6, 6, 17, 0),    Recurs(2, 3, 10, 45),
        Once(firstDay, 18, 20), Once(firstDay + 1, 6, 5),
    };
}

std::vector<Planned> Table(std::int32_t firstDay, const QString& recorder, const QString& sound) {
    std::vector<Planned> table;
    const std::vector<AlarmRecord> schedules = Schedules(firstDay);
    // Twelve programs, fifteen messages, thirteen sounds, ten CMD alarms: fifty in all.
    const struct {
        Class cls;
        int count;
    } mix[] = {{Class::Program, 12}, {Class::Message, 15}, {Class::Sound, 13}, {Class::Cmd, 10}};
    for (const auto& m : mix) {
        for (int i = 0; i < m.count; ++i) {
            const int slot = int(table.size()) + 1;
            Planned p{schedules[std::size_t(i) % schedules.size()], m.cls};
            // The schedules repeat for the larger groups: shifted by a few minutes they still differ.
            if (i >= int(schedules.size()))
                p.record.StartTime += EncodeTime(0, 3 * i);
            switch (m.cls) {
            case Class::Program:
                p.record.AlarmText = recorder + QStringLiteral(" %1").arg(slot);
                break;
            case Class::Message:
                p.record.AlarmText = QStringLiteral("Soak message %1").arg(slot);
                p.record.AlarmWav = sound;
                break;
            case Class::Sound:
                p.record.AlarmText = sound;
                break;
            case Class::Cmd:
                // The voice stays on every minute: only the user's wave and its place change.
                p.record.AlarmText =
                    i % 2 ? QStringLiteral("CMD PLAYWAVE BEFORE 1MIN") : QStringLiteral("CMD AFTER");
                break;
            }
            table.push_back(p);
        }
    }
    return table;
}

LocalMoment MomentAt(std::int32_t day, std::int64_t msOfDay) {
    return {std::int32_t(day + msOfDay / 86400000), std::int32_t(msOfDay % 86400000)};
}

int Plan(const QString& dataDir, const QString& start, double days, const QString& recorder,
         const QString& sound) {
    const QDateTime from = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!from.isValid()) {
        std::fprintf(stderr, "bad start time %s\n", qPrintable(start));
        return 2;
    }
    const LocalMoment first = MomentOf(from);
    const std::vector<Planned> table = Table(first.Today, recorder, sound);
    AlarmSlots slots{};
    for (std::size_t i = 0; i < table.size() && i < slots.size(); ++i)
        slots[i] = table[i].record;
    const QString dir = dataDir + QStringLiteral("/mivora/"); // ProgramDir ends in its separator
    QDir().mkpath(dir);
    SaveAlarmTable(AlarmFilePath(dir), slots);

    const double end = DayNumber(from.date().year(), from.date().month(), from.date().day()) +
                       EncodeTime(from.time().hour(), from.time().minute(), from.time().second()) + days;
    QTextStream out(stdout);
    // The first minute pass arms the table a moment after the start; each firing re-arms its
    // alarm in the first tick of its minute.
    const LocalMoment armed = MomentAt(first.Today, first.MsecOfDay + 1500);
    for (std::size_t i = 0; i < table.size(); ++i) {
        AlarmRecord r = table[i].record;
        ComputeNextTime(r, false, armed);
        DateTimeValue last = 0;
        while (r.NextTime != kNeverDue && r.NextTime <= end && r.NextTime > last) {
            last = r.NextTime;
            const auto day = std::int32_t(last);
            const auto minute = std::int64_t(std::llround((last - day) * 1440.0));
            const CivilDate d = DateOfDay(day);
            out << QString::asprintf("%04d-%02d-%02d %02d:%02d %d %s\n", d.year, d.month, d.day,
                                     int(minute / 60), int(minute % 60), int(i + 1),
                                     kClassNames[int(table[i].cls)]);
            ComputeNextTime(r, false, MomentAt(day, minute * 60000 + 100));
        }
    }
    return 0;
}

struct X {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0, netWmName = 0, utf8 = 0, closeWindow = 0;

    xcb_atom_t Atom(const char* name) const {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }
    std::string Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const {
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
        std::string value;
        if (r && r->type != XCB_NONE)
            value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                         std::size_t(xcb_get_property_value_length(r)));
        std::free(r);
        return value;
    }
};

X Connect() {
    X x;
    x.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x.c))
        return x;
    x.root = xcb_setup_roots_iterator(xcb_get_setup(x.c)).data->root;
    x.clientList = x.Atom("_NET_CLIENT_LIST");
    x.netWmName = x.Atom("_NET_WM_NAME");
    x.utf8 = x.Atom("UTF8_STRING");
    x.closeWindow = x.Atom("_NET_CLOSE_WINDOW");
    return x;
}

std::vector<xcb_window_t> Clients(const X& x) {
    const std::string list = x.Property(x.root, x.clientList, XCB_ATOM_WINDOW);
    std::vector<xcb_window_t> clients(list.size() / 4);
    std::memcpy(clients.data(), list.data(), clients.size() * 4);
    return clients;
}

std::string Title(const X& x, xcb_window_t w) {
    std::string title = x.Property(w, x.netWmName, x.utf8);
    if (title.empty())
        title = x.Property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    return title;
}

void Close(const X& x, xcb_window_t w) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = x.closeWindow;
    m.data.data32[1] = 2; // a pager's request
    xcb_send_event(x.c, 0, x.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(x.c);
}

int Watch(const char* logPath) {
    const X x = Connect();
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    using Steady = std::chrono::steady_clock;
    // A window the notification's action has not closed within this (real) time is closed here.
    constexpr auto kGrace = std::chrono::milliseconds(300);
    std::map<xcb_window_t, Steady::time_point> open;
    std::set<xcb_window_t> seen;
    for (;;) {
        const std::vector<xcb_window_t> clients = Clients(x);
        const std::set<xcb_window_t> present(clients.begin(), clients.end());
        for (auto it = open.begin(); it != open.end();) {
            if (!present.count(it->first)) {
                it = open.erase(it);
            } else if (Steady::now() - it->second >= kGrace) {
                Close(x, it->first);
                it = open.erase(it);
            } else {
                ++it;
            }
        }
        for (const xcb_window_t w : clients) {
            if (seen.count(w))
                continue;
            // The title-bar clock may have decorated it already: it is the active window.
            if (Title(x, w).rfind("Message Alarm!", 0) != 0)
                continue;
            seen.insert(w);
            open.emplace(w, Steady::now());
            const double now =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            if (FILE* log = std::fopen(logPath, "a")) {
                std::fprintf(log, "%.3f message %u\n", now, w);
                std::fclose(log);
            }
        }
        if (xcb_connection_has_error(x.c))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int CloseMain(long pid) {
    const X x = Connect();
    if (xcb_connection_has_error(x.c)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const xcb_atom_t wmPid = x.Atom("_NET_WM_PID");
    for (const xcb_window_t w : Clients(x)) {
        const std::string value = x.Property(w, wmPid, XCB_ATOM_CARDINAL);
        if (value.size() != 4)
            continue;
        std::uint32_t owner = 0;
        std::memcpy(&owner, value.data(), 4);
        const std::string title = Title(x, w);
        if (long(owner) != pid || title.rfind("Message Alarm!", 0) == 0 ||
            title.rfind("Missed Alarms", 0) == 0)
            continue;
        Close(x, w);
        return 0;
    }
    std::fprintf(stderr, "no window of process %ld\n", pid);
    return 1;
}

int ReadMissed(int argc, char** argv, const QString& outPath, const QString& readyPath) {
    QCoreApplication app(argc, argv);
    mivora::test::AccessibilityBus bus;
    QString error;
    if (!bus.Start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QFile ready(readyPath);
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    QStringList last;
    bool written = false;
    for (;;) {
        QStringList rows;
        for (const mivora::test::AccessibleNode& n :
             bus.Walk(mivora::test::AccessibilityBus::Lists::WithRows))
            if (n.window == QLatin1String("Missed Alarms") && n.depth > 1)
                rows.append(n.role + u'\t' + n.name);
        if (!written && !rows.isEmpty() && rows == last) {
            QFile out(outPath);
            if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
                out.write(rows.join(u'\n').toUtf8() + '\n');
                written = true;
            }
        }
        last = rows;
        QTest::qWait(1000);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::strcmp(argv[1], "plan") == 0)
        return Plan(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atof(argv[4]),
                    QString::fromLocal8Bit(argv[5]), QString::fromLocal8Bit(argv[6]));
    if (argc == 3 && std::strcmp(argv[1], "watch") == 0)
        return Watch(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return CloseMain(std::atol(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "missed") == 0)
        return ReadMissed(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::fprintf(
        stderr,
        "usage: %s plan DATADIR START DAYS RECORDER SOUND | watch LOG | close PID | missed OUT READY\n",
        argv[0]);
    return 2;
}
