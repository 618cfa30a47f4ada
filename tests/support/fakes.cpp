// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes.h"

namespace mivora::test {

FakeClock::FakeClock(QDateTime now) : now_(std::move(now)) {
    SetClock(this);
}
FakeClock::~FakeClock() {
    SetClock(nullptr);
}

} // namespace mivora::test

namespace mivora::test {

FakeDesktop::FakeDesktop() {
    SetDesktop(this);
}
FakeDesktop::~FakeDesktop() {
    SetDesktop(nullptr);
}

void FakeDesktop::SetWindowTitle(WindowHandle w, const QString& title) {
    // Like a real desktop: a window that is not there takes no title.
    if (!titles.contains(w))
        return;
    titles[w] = title;
    ++writes;
}

} // namespace mivora::test

#include <QFile>

namespace mivora::test {

QString WriteFile(const QString& path, const QByteArray& contents) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(contents);
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace mivora::test
