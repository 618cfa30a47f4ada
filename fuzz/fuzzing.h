// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a private folder for the readers that open their files by name, and
// a check that stops the run with a message so that the fuzzer keeps the input that broke it.
#include <QString>

#include <cstddef>
#include <cstdint>

namespace mivora::fuzzing {

// A folder of this run's own, removed when the run ends; ends in a slash like ProgramDir.
[[nodiscard]] const QString& ScratchDir();
// Replaces the file at path with the input. A failure here is the machine's, not the reader's:
// the run stops rather than report a finding that the input did not cause.
void PutFile(const QString& path, const std::uint8_t* data, std::size_t size);
[[noreturn]] void Fail(const char* file, int line, const char* what);

} // namespace mivora::fuzzing

#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::mivora::fuzzing::Fail(__FILE__, __LINE__, #condition);                                         \
    } while (false)
