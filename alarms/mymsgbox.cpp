// SPDX-License-Identifier: GPL-3.0-or-later
#include "mymsgbox.h"

#include "controls/tabchain.h"

#include "base/sound.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

namespace mivora {

namespace Mymsgbox {
// Builds the message window and drives its ringing from a one-second timer. Two hidden labels hold
// the working state as text: the wave to ring and the countdown within the minute. Whoever opens
// the window fills in the message and the wave after construction, before the first tick. Both
// buttons end in close(), which passes through closeEvent like the title bar's close button, so
// the timer stops and Closing is sent on each of these ways out.
QPointer<TMsgAlrm> MsgAlrm;
} // namespace Mymsgbox

TMsgAlrm::TMsgAlrm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MsgAlrm"));
    setWindowTitle(QStringLiteral("Message Alarm!"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("System"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(253, 109);

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 6, 239, 73);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    Memo1->setLineWrapMode(QTextEdit::WidgetWidth);
    Memo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QPalette memo = Memo1->palette();
    // The text is drawn on the button colour, so the read-only field does not look like one to
    // type in.
    memo.setColor(QPalette::Base, memo.color(QPalette::Button));
    Memo1->setPalette(memo);
    Memo1->setPlainText(QStringLiteral("1234567891123456789212345678"));

    OKBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(14, 81, 69, 27);
    OKBtn->setAutoDefault(true); // Enter presses it, as the standard OK button
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TMsgAlrm::OKBtnClick);

    SnoozeBtn = new QPushButton(QStringLiteral("&Snooze"), this);
    SnoozeBtn->setObjectName(QStringLiteral("SnoozeBtn"));
    SnoozeBtn->setGeometry(89, 81, 69, 27);
    SnoozeBtn->setAutoDefault(false);
    SnoozeBtn->setToolTip(QStringLiteral("Show this message again after the minutes beside"));
    connect(SnoozeBtn, &QPushButton::clicked, this, &TMsgAlrm::SnoozeBtnClick);
    SnoozeMinutes = new QSpinBox(this);
    SnoozeMinutes->setObjectName(QStringLiteral("SnoozeMinutes"));
    SnoozeMinutes->setGeometry(164, 82, 76, 25);
    SnoozeMinutes->setRange(1, 1440);
    SnoozeMinutes->setValue(5);
    SnoozeMinutes->setSuffix(QStringLiteral(" min"));
    SnoozeMinutes->setToolTip(QStringLiteral("Snooze minutes"));
    SnoozeMinutes->setAccessibleName(QStringLiteral("Snooze minutes"));

    AlarmWav = new QLabel(QStringLiteral("AlarmWav"), this);
    AlarmWav->setObjectName(QStringLiteral("AlarmWav"));
    AlarmWav->setGeometry(9, 79, 44, 16);
    AlarmWav->hide();
    AlarmTime = new QLabel(QStringLiteral("AlarmTime"), this);
    AlarmTime->setObjectName(QStringLiteral("AlarmTime"));
    AlarmTime->setGeometry(7, 95, 44, 16);
    AlarmTime->hide();

    Timer1 = new QTimer(this);
    // The first tick comes a second after the start, which leaves the opener time to replace the
    // placeholder in AlarmWav; that placeholder is not "NONE" and would be passed on as a path.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TMsgAlrm::Timer1Timer);
    Timer1->start();

    // The size must already be fixed, as rect() supplies the half to subtract: on a 1920 by 1080
    // screen at the origin, (959, 539) less (126, 54) puts the corner at (833, 485). Without a
    // screen the window is not moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    ChainTabsByLayout(this);
    // Enter is OK wherever the focus is, and Escape too: the message has been seen.
    SetWindowKeys(this, OKBtn, OKBtn);
    OKBtn->setFocus();
}

void TMsgAlrm::Timer1Timer() {
    if (AlarmTime->text() == QLatin1String("AlarmTime"))
        AlarmTime->setText(QStringLiteral("0"));
    // The first tick turns 0 into 60, rings and stores 59. Values 60 to 56 ring, 55 to 1 are
    // silent, and the 0 stored after 1 starts the next round, so a round takes sixty ticks.
    int counter = AlarmTime->text().toInt();
    if (counter < 1)
        counter = 60;
    // The first five seconds of every sixty; a wave still playing is not restarted.
    if (counter > 55 && AlarmWav->text() != QLatin1String("NONE"))
        Sound().PlayFile(AlarmWav->text(), SND_ASYNC | SND_NOSTOP);
    AlarmTime->setText(QString::number(counter - 1));
}

void TMsgAlrm::OKBtnClick() {
    Sound().Beep();
    close();
}

void TMsgAlrm::SnoozeBtnClick() {
    // Sent before close(), while the labels and the message still exist, so Snoozed reaches a
    // directly connected receiver before Closing does.
    Q_EMIT Snoozed(AlarmWav->text(), Memo1->toPlainText(), SnoozeMinutes->value());
    close();
}

void TMsgAlrm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// Released by WA_DeleteOnClose once the close has finished, whichever way it came.
void TMsgAlrm::FormClose() {
    // The object outlives the close until its deferred deletion; stopping the timer here keeps it
    // from ringing in between.
    Timer1->stop();
    Q_EMIT Closing();
}

} // namespace mivora
