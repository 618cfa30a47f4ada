#pragma once
// The parts of the desktop that the clock reads and writes besides its own windows: the active
// window and its title, and the free-resources figure.
#include <QString>
#include <cstdint>

namespace mivora {

using WindowHandle = std::uint32_t; // 0: none

class Desktop {
public:
    virtual ~Desktop() = default;
    // _NET_ACTIVE_WINDOW, else the window with the input focus; 0 when there is none.
    [[nodiscard]] virtual WindowHandle ActiveWindow() = 0;
    // The window's owner (WM_TRANSIENT_FOR); 0 when it has none.
    [[nodiscard]] virtual WindowHandle ParentOf(WindowHandle window) = 0;
    // Empty for a window that has gone.
    [[nodiscard]] virtual QString WindowTitle(WindowHandle window) = 0;
    // Does nothing for a window that has gone.
    virtual void SetWindowTitle(WindowHandle window, const QString& title) = 0;
    // 0..100: the smaller of free memory and free swap (swap only where there is some), in percent.
    [[nodiscard]] virtual int FreeResourcesPercent() = 0;
};

[[nodiscard]] Desktop& TheDesktop();
// nullptr puts the program's own desktop back. The caller keeps ownership.
void SetDesktop(Desktop* desktop);

// Free-resources figure from the text of /proc/meminfo (kept apart for tests).
[[nodiscard]] int FreeResourcesFromMeminfo(const QByteArray& meminfo);

} // namespace mivora
