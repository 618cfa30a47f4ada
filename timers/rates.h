// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The count-up timer's money rules: reading an hourly rate, the cost of a time at that rate, and the
// list of the last rates used with its file "Timeup.Rec" in ProgramDir.
//
// Rates are decimals as the user types them in the user's locale, with its decimal separator and
// its group separator where groups belong ("1,000.50" in English, "1.000,50" in German); a "." is
// a decimal point in every locale ("12.50" in German too). Spaces around them are ignored. They
// are kept as an exact decimal, so that a cost is the rate times the time to the cent, never off
// by one from a binary fraction.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace mivora {

inline constexpr char kRatesFileName[] = "Timeup.Rec";
// The list drops its oldest item only when a new rate comes in: a file edited by hand to hold more
// lines keeps its length.
inline constexpr int kRatesKept = 10;
// What the list offers when there is no file to read.
inline constexpr char kNoRate[] = "00.00";

// An hourly rate of Units / 10^Scale money units, 0 or more.
struct Rate {
    std::int64_t Units = 0;
    int Scale = 0; // 0..18
    [[nodiscard]] bool IsZero() const { return Units == 0; }
};

struct RateReading {
    std::optional<Rate> rate;
    QString error; // when there is no rate: the message for the user
};

// "12.50", " 45 ", ".5", and in English "1,000": a rate. Anything else (letters, "nan", "inf",
// "1e3", separators where the locale has none, more than 18 significant digits) gives "'TEXT' is
// not a valid floating point value", and so does a text that reads as two numbers ("1.000" in
// German: a thousand by its groups, one by the point); a negative number gives "'TEXT' is not a
// valid rate: a rate is 0 or more".
[[nodiscard]] RateReading ReadRate(const QString& text, const QLocale& locale);

// The cost of `seconds` at an hourly rate, in hundredths, half a hundredth rounded up; 0 or more.
// Whole seconds only: a rate of 1000 costs 500.00 for 30 minutes and 36000 costs 100.00 for 10 s.
struct Cents {
    // Large enough for any rate ReadRate gives over any time a timer can run.
    __int128 Value = 0;
};
[[nodiscard]] Cents CostOf(const Rate& rate, std::int64_t seconds);
// "$500.00": a dollar sign, the whole part without grouping, the decimal point given, two decimals.
[[nodiscard]] QString CostText(Cents cost, const QString& decimalPoint = QStringLiteral("."));

// Puts a rate just used first in the list, unless it is listed already (letter case ignored) or is
// 0; with kRatesKept or more items, the tenth goes. True when the list changed and is to be written.
bool RememberRate(QStringList& list, const QString& text, bool isZero);

// The file's lines: a line ends at CR LF, a lone CR or a lone LF; a NUL or Ctrl-Z byte ends the
// text; each line is cut to 255 characters. The bytes are the Windows-1252 code page.
[[nodiscard]] QStringList ParseRatesFile(const QByteArray& bytes);
// One line per item, each ended by CR LF, in the list's order.
[[nodiscard]] QByteArray RatesFileBytes(const QStringList& list);

struct RatesLoad {
    QStringList list;
    QString error; // empty, or "Cannot open file PATH"
    // From the NUL or Ctrl-Z that ends the text on: bytes the list never reads, kept for the write.
    QByteArray tail;
    // The file is there but could not be read: it is not to be replaced.
    bool unreadable = false;
};
// The list in the file at path; no file gives the one item "00.00", and so does a file that
// cannot be read, with the message for the user.
[[nodiscard]] RatesLoad LoadRates(const QString& path);
// Replaces the file at path atomically with the list and, after it, the tail the load kept. Empty
// when done, else "Cannot create file PATH"; the old file is left whole then.
[[nodiscard]] QString SaveRates(const QString& path, const QStringList& list, const QByteArray& tail = {});

} // namespace mivora
