// SPDX-License-Identifier: GPL-3.0-or-later
#include "optionrules.h"

#include "base/errors.h"
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace mivora {
namespace {
// The position of a number is its item in the list, and the three functions below share that
// order. The setting keeps the minutes, not the position.
constexpr std::array<std::int16_t, 6> kIntervals = {1, 5, 10, 15, 30, 60};
} // namespace

QStringList IntervalItems() {
    QStringList items;
    for (std::int16_t m : kIntervals)
        items << QString::number(m);
    return items;
}

int IntervalIndexOf(int howOften) {
    // 15 is found at position 2; 20 is not in the array and gives -1.
    const auto it = std::find(kIntervals.begin(), kIntervals.end(), howOften);
    return it == kIntervals.end() ? -1 : int(it - kIntervals.begin());
}

std::optional<std::int16_t> IntervalOfIndex(int index) {
    if (index < 0 || index >= int(kIntervals.size()))
        return std::nullopt;
    return kIntervals[std::size_t(index)];
}

QStringList BevelItems() {
    return {QStringLiteral("Raised"), QStringLiteral("Lowered"), QStringLiteral("None")};
}

// The match is exact, capitals included. The codes do not follow the order of the list: "Raised"
// is item 0 but code 2.
std::optional<std::int16_t> BevelCodeOf(const QString& text) {
    if (text == QLatin1String("Lowered"))
        return 1;
    if (text == QLatin1String("None"))
        return 0;
    if (text == QLatin1String("Raised"))
        return 2;
    return std::nullopt;
}

QString BevelTextOf(int code) {
    switch (code) {
    case 0:
        return QStringLiteral("None");
    case 1:
        return QStringLiteral("Lowered");
    case 2:
        return QStringLiteral("Raised");
    default:
        return {};
    }
}

QStringList FontFamilyItems(const QStringList& families) {
    // Tied to the end of the name and takes the blanks before the bracket too, so "Nimbus Sans
    // [URW ]" becomes "Nimbus Sans".
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList items;
    for (QString family : families) {
        family.remove(foundry);
        if (!family.isEmpty())
            items.append(family);
    }
    // Names that differ in case alone must end up side by side, since unique below compares
    // neighbours only. The second comparison fixes their order, so which spelling is kept does not
    // depend on the input.
    std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    items.erase(std::unique(items.begin(), items.end(),
                            [](const QString& a, const QString& b) {
                                return a.compare(b, Qt::CaseInsensitive) == 0;
                            }),
                items.end());
    return items;
}

int FontFamilyIndexOf(const QStringList& items, const QString& name, const QString& drawnBy) {
    // Both searches are done for name before drawnBy is tried, so the font's own item wins even
    // where its case differs.
    for (const QString& wanted : {name, drawnBy}) {
        if (wanted.isEmpty())
            continue;
        const qsizetype exact = items.indexOf(wanted);
        if (exact >= 0)
            return int(exact);
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].compare(wanted, Qt::CaseInsensitive) == 0)
                return int(i);
        }
    }
    return -1;
}

int SampleFontHeight(int sampleHeight, int borderWidth, int bevelWidth, bool bothBevels) {
    const int outer = int(bothBevels ? Bevel::Lowered : Bevel::None);
    // The inner bevel is passed as lowered whatever the sample has, so the room of one bevel is
    // taken off even when both are "None".
    return std::max(
        1, ComputeFitArea(sampleHeight, 0, int(Bevel::Lowered), outer, bevelWidth, borderWidth).Height);
}

int PickedFontHeight(int sampleHeight) {
    // A sample 69 pixels high gives 29; one of 41 or less gives 1.
    return std::max(1, sampleHeight - 40);
}

namespace {
int RoomForWidths(int panelHeight) {
    // The third kept for the time is rounded up: a height of 66 keeps 68 / 3 = 22 and leaves 44
    // for the widths.
    return std::max(0, panelHeight - (panelHeight + 2) / 3);
}
} // namespace

int MaxBevelWidth(int panelHeight, int borderWidth, bool bothBevels) {
    // With a height of 66 and a border of 5 the room is 44 - 10 = 34, so the bevel may be 8 with
    // both bevels and 17 with one. Room below zero ends as 0 in the clamp.
    const int room = RoomForWidths(panelHeight) - 2 * std::max(0, borderWidth);
    return std::clamp(room / (bothBevels ? 4 : 2), kMinWidth, kMaxWidth);
}

int MaxBorderWidth(int panelHeight, int bevelWidth, bool bothBevels) {
    // With a height of 66, both bevels and a bevel of 8, 44 - 32 = 12 is left, a border of 6.
    const int room = RoomForWidths(panelHeight) - (bothBevels ? 4 : 2) * std::max(0, bevelWidth);
    return std::clamp(room / 2, kMinWidth, kMaxWidth);
}

WidthReading ReadWidth(const QString& text) {
    // StrToInt reports a bad text by throwing; the message is handed back instead, so the caller
    // decides when to show it.
    try {
        return {StrToInt(text), QString()};
    } catch (const RunError& e) {
        return {std::nullopt, e.Message()};
    }
}

bool WaveFileFits(const QString& path) {
    return path.size() <= kMaxWaveFile;
}

bool ReachableOnScreens(const QRect& window, const QList<QRect>& screens) {
    if (window.isEmpty())
        return false;
    // One screen must hold the whole corner: parts lying on two screens are not added up.
    const int needW = std::min(window.width(), 40);
    const int needH = std::min(window.height(), 20);
    return std::any_of(screens.begin(), screens.end(), [&](const QRect& s) {
        const QRect on = window.intersected(s);
        return on.width() >= needW && on.height() >= needH;
    });
}

QString MissingClipsText(const QStringList& missing) {
    if (missing.isEmpty())
        return QStringLiteral("The folder has every clip.");
    QStringList shortNames;
    for (const QString& m : missing)
        shortNames += m.startsWith(QLatin1String("WAVEFILE_"), Qt::CaseInsensitive) ? m.mid(9) : m;
    // The names are put in last, so a percent sign in one of them is not taken for a place to
    // fill.
    return QStringLiteral("Missing %1 clip%2, said by the built-in voice: %3")
        .arg(missing.size())
        .arg(missing.size() == 1 ? QString() : QStringLiteral("s"))
        .arg(shortNames.join(QStringLiteral(", ")));
}

} // namespace mivora
