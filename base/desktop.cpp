// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/desktop.h"

#include <QByteArrayView>
#include <algorithm>
#include <limits>

namespace mivora {

namespace {

// The kilobytes of a meminfo value: blanks, then digits up to a blank or the end of the line.
bool KilobytesOf(QByteArrayView value, qint64& kb) {
    qsizetype i = 0;
    while (i < value.size() && value[i] == ' ')
        ++i;
    const qsizetype first = i;
    qint64 n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            return false;
        n = n * 10 + (value[i] - '0');
    }
    if (i == first || (i < value.size() && value[i] != ' '))
        return false;
    kb = n;
    return true;
}

} // namespace

int FreeResourcesFromMeminfo(const QByteArray& meminfo) {
    // Read all day long: views into the text, nothing allocated, only the wanted values converted,
    // and the rest of the text (some forty lines) skipped once all of them are known.
    enum Key { MemTotal, MemAvailable, MemFree, Buffers, Cached, SwapTotal, SwapFree, kKeys };
    static constexpr QByteArrayView kNames[kKeys] = {"MemTotal", "MemAvailable", "MemFree", "Buffers",
                                                     "Cached",   "SwapTotal",    "SwapFree"};
    qint64 values[kKeys] = {-1, -1, 0, 0, 0, 0, 0};
    int missing = kKeys;
    bool seen[kKeys] = {};
    const QByteArrayView text(meminfo);
    for (qsizetype start = 0; start < text.size() && missing > 0;) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView key = line.first(colon);
        for (int k = 0; k < kKeys; ++k) {
            if (seen[k] || key != kNames[k])
                continue;
            if (KilobytesOf(line.sliced(colon + 1), values[k])) {
                seen[k] = true;
                --missing;
            }
            break;
        }
    }
    const qint64 memTotal = values[MemTotal], swapTotal = values[SwapTotal], swapFree = values[SwapFree];
    qint64 memAvailable = values[MemAvailable];
    if (memTotal <= 0)
        return 0;
    // Kernels before 3.14 have no MemAvailable; free plus caches is the figure they offered instead.
    if (memAvailable < 0)
        memAvailable = values[MemFree] + values[Buffers] + values[Cached];
    qint64 percent = memAvailable * 100 / memTotal;
    if (swapTotal > 0)
        percent = std::min(percent, swapFree * 100 / swapTotal);
    return int(std::clamp<qint64>(percent, 0, 100));
}

namespace {

// Where no window system is installed: no windows, and the figure cannot be read.
class NoDesktop final : public Desktop {
public:
    [[nodiscard]] WindowHandle ActiveWindow() override { return 0; }
    [[nodiscard]] WindowHandle ParentOf(WindowHandle) override { return 0; }
    [[nodiscard]] QString WindowTitle(WindowHandle) override { return {}; }
    void SetWindowTitle(WindowHandle, const QString&) override {}
    void SetTitleBar(WindowHandle, bool) override {}
    [[nodiscard]] int FreeResourcesPercent() override { return 0; }
};

Desktop* g_desktop = nullptr;

} // namespace

Desktop& TheDesktop() {
    static NoDesktop none;
    return g_desktop ? *g_desktop : none;
}

void SetDesktop(Desktop* desktop) {
    g_desktop = desktop;
}

bool WaylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) ==
               0;
}

} // namespace mivora
