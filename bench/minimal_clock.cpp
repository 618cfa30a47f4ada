// SPDX-License-Identifier: GPL-3.0-or-later
// The reference the whole-program figures are measured against: the least a Qt 6 Widgets clock
// can be, a label that shows the time and a timer that renews it once a second.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label;
    label.setWindowTitle(QStringLiteral("Minimal clock"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(212, 131);
    const auto show = [&label] { label.setText(QTime::currentTime().toString(QStringLiteral("h:mm AP"))); };
    show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label, show);
    timer.start(1000);
    label.show();
    return app.exec();
}
