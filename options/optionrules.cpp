#include "optionrules.h"

#include <QRegularExpression>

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

QStringList FontFamilyItems(const QStringList& families) {
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList items;
    for (QString family : families) {
        family.remove(foundry);
        if (!family.isEmpty())
            items.append(family);
    }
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

} // namespace mivora
