// SPDX-License-Identifier: GPL-3.0-or-later
// The analog face of the running clock on a real X server: moved second by second (and across a
// minute, where the other hands move, both of them at 8:36, away from the seconds hand), it shows what a face
// painted afresh at that time shows, and it still does after the window was minimised and restored and after
// another window lay over it. A hand that drifts from where the face thinks it is, or leaves pixels behind,
// fails here.
#include "e2e_harness.h"

#include <QTest>

using namespace mivora::test;

namespace {

const QByteArray kSettings = "[Display]\nDigital=False\n[Voice]\nPlay Voice=False\n"
                             "[Options]\nTitle Bar Clock=False\nTitle Bar Res=False\n";
const QString kDay = QStringLiteral("1996-01-15 ");

} // namespace

class TestAnalogProgram : public QObject {
    Q_OBJECT
public:
    explicit TestAnalogProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void movedFaceEqualsFreshFace_data() {
        QTest::addColumn<QString>("scale");
        QTest::newRow("1x") << QStringLiteral("1");
        QTest::newRow("2x") << QStringLiteral("2");
    }

    void movedFaceEqualsFreshFace() {
        QFETCH(QString, scale);
        ClockProgram clock(server_);
        const XWindow w = StartStopped(clock, scale, QStringLiteral("08:35:56"));
        QVERIFY(w);
        QImage last = ClientArea(w);
        for (const char* at : {"08:35:57", "08:35:58", "08:35:59", "08:36:00", "08:36:01", "08:36:02"}) {
            QVERIFY(clock.SetClock(kDay + QLatin1String(at), true));
            QTRY_VERIFY2_WITH_TIMEOUT(ClientArea(w) != last, at, 5000);
            last = ClientArea(w);
        }
        QVERIFY(!last.isNull());

        QVERIFY(Xdotool(server_, {"windowminimize", "--sync", QString::number(w)}));
        QTRY_COMPARE(desktop_.WmState(w), 3);
        QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(w)}));
        QTRY_COMPARE(desktop_.WmState(w), 1);
        QTRY_VERIFY_WITH_TIMEOUT(ClientArea(w) == last, 5000);

        const XWindow cover = desktop_.CreateWindow(QStringLiteral("Cover"));
        const QRect area = desktop_.Geometry(w);
        QVERIFY(Xdotool(server_, {"windowmove", "--sync", QString::number(cover),
                                  QString::number(area.center().x()), QString::number(area.top())}));
        QTRY_VERIFY(ClientArea(w) != last);
        desktop_.Destroy(cover);
        QTRY_VERIFY_WITH_TIMEOUT(ClientArea(w) == last, 5000);
        clock.Stop();

        ClockProgram fresh(server_);
        const XWindow f = StartStopped(fresh, scale, QStringLiteral("08:36:02"));
        QVERIFY(f);
        if (!WaitFor([&] { return ClientArea(f) == last; }, 5000)) {
            (void)last.save(QStringLiteral("e2e_analog_moved.png"));
            (void)ClientArea(f).save(QStringLiteral("e2e_analog_fresh.png"));
            QFAIL("the moved face differs from a fresh one (e2e_analog_moved.png, e2e_analog_fresh.png)");
        }
    }

private:
    // The clock started and held at `at` (today's time of kDay), its window on screen and the
    // held time painted (a second for the faked clock's file to be read, one for the tick).
    XWindow StartStopped(ClockProgram& clock, const QString& scale, const QString& at) {
        clock.SetMovableClock(true);
        clock.SetFakeTime(kDay + at);
        clock.SetEnvironment(QStringLiteral("QT_SCALE_FACTOR"), scale);
        clock.WriteSettings(kSettings);
        QString error;
        if (!clock.Start(&error) || !clock.SetClock(kDay + at, true)) {
            qWarning("%s", qPrintable(error));
            return 0;
        }
        const XWindow w = clock.WaitForWindow();
        QTest::qWait(2500);
        return w;
    }

    // The window's client area as the screen shows it.
    QImage ClientArea(XWindow w) { return Screenshot(server_).copy(desktop_.Geometry(w)); }

    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestAnalogProgram)

#include "tst_analogprogram.moc"
