// SPDX-License-Identifier: GPL-3.0-or-later
// A row of picture buttons used from the keyboard: Enter and Space press the focused one, the
// arrows walk the row round its ends past hidden and disabled buttons, and a timer's buttons are
// reached with Tab; a push button outside a dialog takes Enter, one in a dialog leaves it to the
// default button.
#include "controls/buttonkeys.h"
#include "fakes.h"
#include "timers/timedown.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace mivora;

class TestButtonKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<test::FakeClock> clock_;

private Q_SLOTS:
    void initTestCase() {
        clock_ = std::make_unique<test::FakeClock>();
        InstallButtonKeys();
    }

    void aRowByTheKeyboard() {
        QWidget row;
        QList<QToolButton*> b;
        for (int i = 0; i < 4; ++i) {
            b << new QToolButton(&row);
            b.last()->setGeometry(26 * i, 0, 25, 25);
        }
        b[2]->setEnabled(false);
        row.show();
        QVERIFY(QTest::qWaitForWindowActive(&row));
        b[0]->setFocus(Qt::TabFocusReason);

        QSignalSpy pressed(b[0], &QToolButton::clicked);
        QTest::keyClick(b[0], Qt::Key_Return);
        QTRY_COMPARE(pressed.count(), 1);
        QTest::keyClick(b[0], Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(pressed.count(), 2);
        QTest::keyClick(b[0], Qt::Key_Space);
        QTRY_COMPARE(pressed.count(), 3);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), b[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // past the disabled one
        QCOMPARE(QApplication::focusWidget(), b[3]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // round the end
        QCOMPARE(QApplication::focusWidget(), b[0]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), b[3]);
    }

    void enterOnAPushButton_data() {
        QTest::addColumn<bool>("inDialog");
        QTest::addColumn<bool>("focusedPressed");
        QTest::newRow("in a window") << false << true;
        QTest::newRow("in a dialog") << true << false;
    }
    void enterOnAPushButton() {
        QFETCH(bool, inDialog);
        QFETCH(bool, focusedPressed);
        std::unique_ptr<QWidget> window(inDialog ? new QDialog : new QWidget);
        auto* focused = new QPushButton(QStringLiteral("&Mode"), window.get());
        focused->setAutoDefault(false);
        auto* fallback = new QPushButton(QStringLiteral("OK"), window.get());
        fallback->move(0, 30);
        fallback->setDefault(true);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        focused->setFocus(Qt::TabFocusReason);
        QSignalSpy focusedSpy(focused, &QPushButton::clicked);
        QSignalSpy fallbackSpy(fallback, &QPushButton::clicked);
        QTest::keyClick(focused, Qt::Key_Return);
        QTRY_COMPARE(focusedSpy.count() + fallbackSpy.count(), 1);
        QCOMPARE(focusedSpy.count(), focusedPressed ? 1 : 0);
    }

    void aTimersButtonsAreReachedWithTab() {
        TTimerDown timer;
        timer.show();
        QVERIFY(QTest::qWaitForWindowActive(&timer));
        int buttons = 0;
        for (QToolButton* b : timer.findChildren<QToolButton*>())
            if (b->isVisible() && b->parentWidget() == &timer) {
                QVERIFY2(b->focusPolicy() & Qt::TabFocus, qPrintable(b->objectName()));
                QVERIFY2(!(b->focusPolicy() & Qt::ClickFocus),
                         qPrintable(b->objectName())); // a click leaves the fields be
                ++buttons;
            }
        QVERIFY(buttons >= 3);
    }
};

QTEST_MAIN(TestButtonKeys)
#include "tst_buttonkeys.moc"
