// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop portal of the test's own on the session bus (org.freedesktop.portal.Desktop): the
// GlobalShortcuts interface with its Request/Response pattern, answering as it is told and
// recording what it was asked.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace mivora::test {

class FakePortal {
public:
    struct Behaviour {
        bool offersShortcuts = true; // false: a portal without the GlobalShortcuts interface
        uint sessionAnswer = 0;      // the CreateSession Response code: 0 granted, 1 cancelled by the user
        uint bindAnswer = 0;         // the BindShortcuts Response code
    };
    struct BoundShortcut {
        QString id;
        QVariantMap properties; // description, preferred_trigger
    };

    FakePortal();
    ~FakePortal();
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // Takes the portal's name on the session bus. False with *error filled when it cannot.
    [[nodiscard]] bool Start(const Behaviour& behaviour, QString* error);

    // The methods called so far, by name ("Get", "CreateSession", "BindShortcuts").
    [[nodiscard]] QStringList Calls() const;
    // The shortcuts of the last BindShortcuts.
    [[nodiscard]] QList<BoundShortcut> Shortcuts() const;
    // The session the last CreateSession opened; empty before.
    [[nodiscard]] QString Session() const;
    // The user presses the shortcut `id` of `session`.
    void Activate(const QString& session, const QString& id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mivora::test
