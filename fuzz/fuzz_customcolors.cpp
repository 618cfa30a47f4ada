// SPDX-License-Identifier: GPL-3.0-or-later
// "CstmCol.Str" as the options dialog reads it, and the list it writes back.
#include "fuzzing.h"

#include "options/customcolors.h"

using namespace mivora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzzing::ScratchDir() + QLatin1String(kCustomColorsFileName);
    fuzzing::PutFile(path, data, size);
    CustomColorsFile file;
    FUZZ_CHECK(file.Load(path));
    // The dialog changes every colour and writes the list: each reads back as written.
    CustomColors changed = file.Colors();
    for (std::int32_t& c : changed)
        c = c == -1 ? 0x00FF8000 : -1;
    file.SetColors(changed);
    const QByteArray text = file.ToText();
    FUZZ_CHECK(CustomColorsFile::FromText(text).Colors() == changed);
    // Written again, the text does not change: other lines are kept, not multiplied.
    FUZZ_CHECK(CustomColorsFile::FromText(text).ToText() == text);
    return 0;
}
