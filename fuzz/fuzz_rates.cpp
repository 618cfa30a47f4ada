// SPDX-License-Identifier: GPL-3.0-or-later
// "Timeup.Rec" as the count-up timer reads it: each line a rate the user can pick and price.
#include "fuzzing.h"

#include "timers/rates.h"

using namespace mivora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzzing::ScratchDir() + QLatin1String(kRatesFileName);
    fuzzing::PutFile(path, data, size);
    RatesLoad load = LoadRates(path);
    FUZZ_CHECK(load.error.isEmpty());
    // A time longer than any timer runs, so that no rate from a file overflows the cost.
    constexpr std::int64_t kSeconds[] = {0, 1, 1799, 100LL * 365 * 86400};
    for (const QString& line : load.list) {
        const RateReading reading = ReadRate(line, QLocale::c());
        FUZZ_CHECK(reading.rate.has_value() != !reading.error.isEmpty());
        if (!reading.rate)
            continue;
        for (const std::int64_t s : kSeconds) {
            const Cents cost = CostOf(*reading.rate, s);
            FUZZ_CHECK(cost.Value >= 0);
            FUZZ_CHECK(CostText(cost).startsWith(u'$'));
        }
    }
    // The list written back reads as the same list.
    QStringList list = load.list;
    if (!list.isEmpty())
        RememberRate(list, QStringLiteral("12.50"), false);
    FUZZ_CHECK(ParseRatesFile(RatesFileBytes(list)) == list);
    return 0;
}
