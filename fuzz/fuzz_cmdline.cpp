// SPDX-License-Identifier: GPL-3.0-or-later
// An alarm's command line (Windows-1252 text from "Alarm.REc") split into the words of the program
// it starts.
#include "fuzzing.h"

#include "alarms/shortstring.h"
#include "base/programs.h"

using namespace mivora;

namespace {

// Each word in single quotes, as a person would write it to keep it whole.
QString Quoted(const QStringList& words) {
    QStringList quoted;
    for (QString w : words)
        quoted.append(u'\'' + w.replace(u'\'', QStringLiteral("'\\''")) + u'\'');
    return quoted.join(u' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line = DecodeAnsi(data, int(std::min<std::size_t>(size, 1 << 16)));
    const std::optional<QStringList> words = SplitCommandLine(line);
    if (!words)
        return 0;
    FUZZ_CHECK(SplitCommandLine(Quoted(*words)) == words);
    return 0;
}
