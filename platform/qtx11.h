// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's own connection to the X server, which the X11 back ends share so that their
// requests keep their order with the toolkit's. Private to the platform layer's X11 files.
#include <QCoreApplication>
#include <QGuiApplication>

namespace mivora {

// The application's X11 interface while it runs on Qt's xcb platform; nullptr otherwise.
inline QNativeInterface::QX11Application* QtX11() {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}

inline xcb_connection_t* QtXcbConnection() {
    auto* x11 = QtX11();
    return x11 ? x11->connection() : nullptr;
}

} // namespace mivora
