#include "base/shortcutportal.h"

#include <QMetaObject>

namespace mivora {

namespace {

class NoShortcutPortal final : public ShortcutPortal {
    Q_OBJECT
public:
    using ShortcutPortal::ShortcutPortal;
    void Bind(const QString&, const QString&, const QString&) override {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT Failed(QStringLiteral("no desktop portal")); }, Qt::QueuedConnection);
    }
    [[nodiscard]] bool IsBound() const override { return false; }
};

std::function<ShortcutPortal*(QObject*)>& PortalFactory() {
    static std::function<ShortcutPortal*(QObject*)> factory;
    return factory;
}

} // namespace

ShortcutPortal* NewShortcutPortal(QObject* parent) {
    if (const auto& factory = PortalFactory())
        return factory(parent);
    return new NoShortcutPortal(parent);
}

void SetShortcutPortalFactory(std::function<ShortcutPortal*(QObject*)> factory) {
    PortalFactory() = std::move(factory);
}

} // namespace mivora

#include "shortcutportal.moc"
