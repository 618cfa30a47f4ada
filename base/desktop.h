// SPDX-License-Identifier: GPL-3.0-or-later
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
    // _NET_ACTIVE_WINDOW (0 there: none is active); without an EWMH window manager the client window
    // that holds the input focus. 0 when there is none, and always off X11.
    [[nodiscard]] virtual WindowHandle ActiveWindow() = 0;
    // The window's owner (WM_TRANSIENT_FOR); 0 when it has none or is transient for the root.
    [[nodiscard]] virtual WindowHandle ParentOf(WindowHandle window) = 0;
    // _NET_WM_NAME, else WM_NAME; whole, not cut. Empty for a window that has gone.
    [[nodiscard]] virtual QString WindowTitle(WindowHandle window) = 0;
    // WM_NAME, and _NET_WM_NAME where the window has one. Does nothing for a window that has gone.
    virtual void SetWindowTitle(WindowHandle window, const QString& title) = 0;
    // Asks the window manager to draw the window with its title bar, or with a thin border only.
    virtual void SetTitleBar(WindowHandle window, bool shown) = 0;
    // 0..100: the smaller of free memory and free swap (swap only where there is some), in whole
    // percent rounded down; 0 when the figures cannot be read.
    [[nodiscard]] virtual int FreeResourcesPercent() = 0;
    // Goes up whenever an answer of ActiveWindow, ParentOf or WindowTitle may have changed (a window
    // activated, retitled or gone, a title written); while it stands still they answer as before.
    // 0: not counted, every answer must be asked for afresh.
    [[nodiscard]] virtual std::uint64_t Generation() { return 0; }
    // Sends the window system the requests queued so far (a window's map, say) without waiting for
    // the event loop.
    virtual void FlushRequests() {}
    // Whether a compositing manager runs on the default screen (it owns _NET_WM_CM_Sn): windows with
    // an alpha channel then show the desktop through their transparent pixels.
    [[nodiscard]] virtual bool CompositorRunning() { return false; }
};

// The desktop installed by the program's start; with none, a desktop without windows.
[[nodiscard]] Desktop& TheDesktop();
// nullptr: none installed. The caller keeps ownership.
void SetDesktop(Desktop* desktop);

// A Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE=wayland), whether the clock itself
// runs on XWayland or not: other programs' windows are then out of X11's reach.
[[nodiscard]] bool WaylandSession();

// Free-resources figure from the text of /proc/meminfo (kept apart for tests).
[[nodiscard]] int FreeResourcesFromMeminfo(const QByteArray& meminfo);

} // namespace mivora
