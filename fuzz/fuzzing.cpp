// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzing.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mivora::fuzzing {

const QString& ScratchDir() {
    // Never destroyed before the last input: libFuzzer ends the process with exit(), and a folder
    // removed by a static destructor while a target still runs would turn into a false finding.
    static const auto dir = std::make_unique<QTemporaryDir>();
    static const QString path = [] {
        if (!dir->isValid())
            Fail(__FILE__, __LINE__, "no temporary folder");
        return dir->path() + u'/';
    }();
    return path;
}

void PutFile(const QString& path, const std::uint8_t* data, std::size_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        Fail(__FILE__, __LINE__, "cannot write the input file");
}

void Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

} // namespace mivora::fuzzing
