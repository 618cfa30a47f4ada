// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/readingorder.h"

#include <algorithm>

namespace mivora {
namespace {

// Half-open spans: a control that ends where the next begins does not overlap it.
int Top(const QRect& r) {
    return r.y();
}
int Bottom(const QRect& r) {
    return r.y() + std::max(r.height(), 0);
}
int Left(const QRect& r) {
    return r.x();
}
int Right(const QRect& r) {
    return r.x() + std::max(r.width(), 0);
}

// Splits `items` where no rectangle crosses from one part into the next along one axis; one part
// when nothing can be split.
template <typename Start, typename End>
QList<QList<int>> Cut(const QList<QRect>& places, QList<int> items, Start start, End end) {
    std::stable_sort(items.begin(), items.end(),
                     [&](int a, int b) { return start(places[a]) < start(places[b]); });
    QList<QList<int>> parts;
    int reach = 0;
    for (const int i : items) {
        if (parts.isEmpty() || start(places[i]) >= reach) {
            parts.append(QList<int>());
            reach = end(places[i]);
        }
        parts.last().append(i);
        reach = std::max(reach, end(places[i]));
    }
    return parts;
}

bool ShareALine(const QRect& a, const QRect& b) {
    const auto middleWithin = [](const QRect& m, const QRect& in) {
        const int twice = 2 * Top(m) + std::max(m.height(), 0);
        return twice >= 2 * Top(in) && twice <= 2 * Bottom(in);
    };
    return middleWithin(a, b) && middleWithin(b, a);
}

// What no cut separates: lines, each begun by its topmost rectangle, read left to right.
void ByLines(const QList<QRect>& places, QList<int> items, QList<int>& out) {
    std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
        const QRect &ra = places[a], &rb = places[b];
        return Top(ra) != Top(rb) ? Top(ra) < Top(rb) : Left(ra) < Left(rb);
    });
    QList<QList<int>> lines;
    for (const int i : items) {
        if (lines.isEmpty() || !ShareALine(places[lines.last().first()], places[i]))
            lines.append(QList<int>());
        lines.last().append(i);
    }
    for (QList<int>& line : lines) {
        std::stable_sort(line.begin(), line.end(),
                         [&](int a, int b) { return Left(places[a]) < Left(places[b]); });
        out += line;
    }
}

void Read(const QList<QRect>& places, const QList<int>& items, QList<int>& out) {
    if (items.size() < 2) {
        out += items;
        return;
    }
    const QList<QList<int>> bands = Cut(places, items, Top, Bottom);
    if (bands.size() > 1) {
        for (const QList<int>& band : bands)
            Read(places, band, out);
        return;
    }
    const QList<QList<int>> blocks = Cut(places, items, Left, Right);
    if (blocks.size() > 1) {
        for (const QList<int>& block : blocks)
            Read(places, block, out);
        return;
    }
    ByLines(places, items, out);
}

} // namespace

QList<int> ReadingOrder(const QList<QRect>& places) {
    QList<int> items;
    for (int i = 0; i < places.size(); ++i)
        items.append(i);
    QList<int> out;
    Read(places, items, out);
    return out;
}

} // namespace mivora
