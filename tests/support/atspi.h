// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The accessibility bus a screen reader listens on, private to the test: at-spi-bus-launcher
// started on the test's own session bus (see PrivateBus), with its registry; and the tree of
// accessible objects that a program started afterwards shows on it, read as a screen reader reads it.
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QDBusConnection;

namespace mivora::test {

struct AccessibleNode {
    QString role; // AT-SPI's role name: "push button", "check box", "text", "frame"
    QString name;
    QString description;
    QString window; // the name of the top-level window the object is in
    int depth = 0;  // 0: the application, 1: its windows
    bool showing = false;
    bool focused = false;
};

class NameChangeLog;

class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Needs the private session bus in place; false with *error filled when the bus does not come up.
    [[nodiscard]] bool Start(QString* error);
    // Asks, as a screen reader does, to be told of name changes: from programs started after it.
    [[nodiscard]] bool ListenToNameChanges(QString* error);
    // The objects (by path) whose names were said to change, once per change, oldest first.
    [[nodiscard]] QStringList NameChanges() const;
    // Every object of every application registered on the bus, depth first. A list, table or tree
    // is one object unless its rows are asked for too (what a reader says moving through them).
    enum class Lists { AsOne, WithRows };
    [[nodiscard]] QList<AccessibleNode> Walk(Lists lists = Lists::AsOne);
    // The environment a program needs to show its tree on the bus (Qt's bridge otherwise waits
    // for a screen reader to be switched on).
    static constexpr const char* kAlwaysOn = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";

private:
    void WalkFrom(const QString& service, const QString& path, int depth, const QString& window,
                  QList<AccessibleNode>& out, int budget, Lists lists);

    QTemporaryDir dir_;
    QProcess launcher_;
    QString connectionName_;
    std::unique_ptr<NameChangeLog> nameChanges_;
};

// The roles a user operates, which must each carry a name.
[[nodiscard]] bool IsOperable(const AccessibleNode& node);

} // namespace mivora::test
