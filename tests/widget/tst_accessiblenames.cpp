// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of the program's windows carries a name a screen reader can say, given by the
// naming pass every window gets as it is shown; a hint that changes renames the control.
#include "alarms/alarmst.h"
#include "alarms/mymsgbox.h"
#include "controls/accessible.h"
#include "controls/panel.h"
#include "fakes.h"
#include "timers/timedown.h"
#include "timers/timeup.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

using namespace mivora;

namespace {

QString NameOf(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name) : QString();
}

// The controls a user operates that have no name, as "class objectName".
QStringList Unnamed(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool operable = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                              qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                              qobject_cast<QTextEdit*>(w);
        if (operable && NameOf(w).trimmed().isEmpty())
            out << QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    }
    return out;
}

} // namespace

class TestAccessibleNames : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::unique_ptr<test::FakeClock> clock_;
    AlarmSlots table_{};

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        clock_ = std::make_unique<test::FakeClock>(QDateTime(QDate(1996, 1, 15), QTime(8, 59, 55)));
        InstallAccessibleNames();
    }

    void everyControlIsNamedOnceShown_data() {
        QTest::addColumn<std::function<QWidget*()>>("make");
        QTest::newRow("up timer") << std::function<QWidget*()>(
            [this] { return new TTimerUp(dir_.path() + '/'); });
        QTest::newRow("down timer") << std::function<QWidget*()>([] { return new TTimerDown(); });
        QTest::newRow("alarm setup") << std::function<QWidget*()>([this] { return new TAlarmSet(table_); });
        QTest::newRow("message alarm") << std::function<QWidget*()>([] { return new TMsgAlrm(); });
    }
    void everyControlIsNamedOnceShown() {
        QFETCH(std::function<QWidget*()>, make);
        std::unique_ptr<QWidget> window(make());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QStringList unnamed = Unnamed(window.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }

    // A caption in words is read as it is; a sign, or nothing, gives way to the hint; a box reads
    // the label beside it, and a hint that changes renames what it named.
    void namesFollowWhatTheUserReads() {
        QWidget window;
        auto* picture = new QToolButton(&window);
        picture->setToolTip(QStringLiteral("Start Timer"));
        auto* dollar = new QPushButton(QStringLiteral("$"), &window);
        dollar->setToolTip(QStringLiteral("Use Dollar Amount"));
        auto* worded = new QPushButton(QStringLiteral("&Done"), &window);
        worded->setToolTip(QStringLiteral("Close"));
        auto* label = new QLabel(QStringLiteral("Wave &File:"), &window);
        label->setGeometry(5, 50, 60, 20);
        auto* box = new QLineEdit(&window);
        box->setGeometry(70, 50, 100, 20);
        auto* far = new QLineEdit(&window);
        far->setGeometry(70, 150, 100, 20);
        far->setToolTip(QStringLiteral("Rate"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(NameOf(picture), QStringLiteral("Start Timer"));
        QCOMPARE(NameOf(dollar), QStringLiteral("Use Dollar Amount"));
        QCOMPARE(NameOf(worded), QStringLiteral("Done"));
        QCOMPARE(NameOf(box), QStringLiteral("Wave File"));
        QCOMPARE(NameOf(far), QStringLiteral("Rate"));
        // The hint stays the description.
        QCOMPARE(QAccessible::queryAccessibleInterface(picture)->text(QAccessible::Description),
                 QStringLiteral("Start Timer"));

        picture->setToolTip(QStringLiteral("Pause Timer"));
        QCOMPARE(NameOf(picture), QStringLiteral("Pause Timer"));
        // A name the form gave is its own.
        worded->setAccessibleName(QStringLiteral("Finished"));
        worded->setToolTip(QStringLiteral("Shut"));
        QCOMPARE(NameOf(worded), QStringLiteral("Finished"));
    }

    // A painted display reads as what it shows.
    void aPanelReadsItsCaption() {
        TPanel panel;
        panel.SetCaption(QStringLiteral(" 00:01:05 "));
        QCOMPARE(NameOf(&panel), QStringLiteral("00:01:05"));
        QCOMPARE(QAccessible::queryAccessibleInterface(&panel)->role(), QAccessible::StaticText);
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
