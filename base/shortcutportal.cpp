// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/shortcutportal.h"
#include "base/factory.h"

#include <QMetaObject>

namespace mivora {

namespace {

class NoShortcutPortal final : public ShortcutPortal {
    Q_OBJECT
public:
    using ShortcutPortal::ShortcutPortal;
    void Bind(const QString&, const QString&, const QString&) override {
        // Queued, so Failed arrives after Bind has returned, as the interface promises, and the
        // caller is not re-entered. With this as the context object, the pending call is dropped
        // if the portal is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Failed(QStringLiteral("no desktop portal")); }, Qt::QueuedConnection);
    }
    [[nodiscard]] bool IsBound() const override { return false; }
};

} // namespace

ShortcutPortal* NewShortcutPortal(QObject* parent) {
    if (const auto& factory = InstalledFactory<ShortcutPortal*(QObject*)>())
        return factory(parent);
    return new NoShortcutPortal(parent);
}

void SetShortcutPortalFactory(std::function<ShortcutPortal*(QObject*)> factory) {
    InstalledFactory<ShortcutPortal*(QObject*)>() = std::move(factory);
}

} // namespace mivora

#include "shortcutportal.moc"
