// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop portal's global shortcuts: in a Wayland session the compositor hands system-wide
// keys to the programs that asked it, where X11 grabs reach only XWayland's windows. One session
// per run, with the one shortcut of the clock; the portal may ask the user once to allow it.
#include <QObject>
#include <QString>

#include <functional>

namespace mivora {

class ShortcutPortal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for the shortcut `id` with its description and the preferred trigger in the shortcuts
    // format ("CTRL+ALT+t"). Returns at once; the session bus is reached from the event loop, and
    // the answer comes as Bound or Failed. A later call asks again with a new trigger; after a
    // failure the portal is not asked again in this run.
    virtual void Bind(const QString& id, const QString& description, const QString& preferredTrigger) = 0;
    // The portal has confirmed the shortcut; Activated comes from it from now on.
    [[nodiscard]] virtual bool IsBound() const = 0;

Q_SIGNALS:
    // The desktop's own description of the trigger the user or the desktop chose; may be empty.
    void Bound(const QString& trigger);
    // No portal with global shortcuts on the session bus, no bus, or the portal or the user said no.
    void Failed(const QString& reason);
    // The shortcut was pressed, whatever window has the focus; queued from the bus.
    void Activated(const QString& id);
};

// The portal the program installs, owned by parent; without one, a portal that is not there (each
// Bind fails, from the event loop).
[[nodiscard]] ShortcutPortal* NewShortcutPortal(QObject* parent);
// An empty function puts the absent portal back.
void SetShortcutPortalFactory(std::function<ShortcutPortal*(QObject*)> factory);

} // namespace mivora
