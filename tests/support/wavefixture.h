// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a wave file of tests/fixtures/wave (tools/make-wave-fixtures makes them); a missing
// one ends the test program. FIXTURE_DIR is each test program's own definition.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace mivora::test {

inline QByteArray WaveFixture(const char* name) {
    QFile f(QStringLiteral(FIXTURE_DIR "/wave/") + QLatin1String(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return f.readAll();
}

} // namespace mivora::test
