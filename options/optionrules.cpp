#include "optionrules.h"

#include <algorithm>
#include <array>

namespace mivora {
namespace {
constexpr std::array<std::int16_t, 6> kIntervals = {1, 5, 10, 15, 30, 60};
} // namespace

QStringList IntervalItems() {
    QStringList items;
    for (std::int16_t m : kIntervals)
        items << QString::number(m);
    return items;
}

int IntervalIndexOf(int howOften) {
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

QStringList FontStyleItems() {
    return {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
            QStringLiteral("BoldItalic")};
}

std::optional<FontStyleFlags> FontStyleFlagsOf(const QString& style) {
    const QStringList items = FontStyleItems();
    const qsizetype i = items.indexOf(style);
    if (i < 0)
        return std::nullopt;
    // The items are in the order of the two bits: bold 1, italic 2.
    return FontStyleFlags{(i & 1) != 0, (i & 2) != 0};
}

QString FontStyleTextOf(bool bold, bool italic) {
    return FontStyleItems()[int(bold) | int(italic) << 1];
}

int SampleFontHeight(int sampleHeight, int borderWidth, int bevelWidth, bool bothBevels) {
    const int bevels = bothBevels ? 4 : 2;
    return std::max(1, sampleHeight - (2 * borderWidth + bevels * bevelWidth));
}

int PickedFontHeight(int sampleHeight) {
    return std::max(1, sampleHeight - 40);
}

bool WaveFileFits(const QString& path) {
    return path.size() <= kMaxWaveFile;
}

bool ReachableOnScreens(const QRect& window, const QList<QRect>& screens) {
    if (window.isEmpty())
        return false;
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
    return QStringLiteral("Missing %1 clip%2, said by the built-in voice: %3")
        .arg(missing.size())
        .arg(missing.size() == 1 ? QString() : QStringLiteral("s"))
        .arg(shortNames.join(QStringLiteral(", ")));
}

} // namespace mivora
