// SPDX-License-Identifier: GPL-3.0-or-later
// The media controls over MPRIS 2 on the session bus: the root interface and the Player interface
// at /org/mpris/MediaPlayer2, under the name org.mpris.MediaPlayer2.mivora.
#include "platform/mediakeys_dbus.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mivora {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.mivora");
// Repeated as a literal in MprisPlayer's Q_CLASSINFO, which takes no variable; the two must stay
// equal, or clients cannot match a change signal to the interface they read.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Gives the exact words MPRIS clients compare against. The property getter and the change signal
// both use it, so they cannot disagree; a value outside the enum falls through to "Stopped".
QString StatusText(MediaStatus s) {
    switch (s) {
    case MediaStatus::Playing:
        return QStringLiteral("Playing");
    case MediaStatus::Paused:
        return QStringLiteral("Paused");
    case MediaStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

// Every player window has media controls of its own; what keeps them from the desktop is said once
// a run.
bool warned = false;

void Warn(const QString& what) {
    if (!std::exchange(warned, true))
        std::fprintf(stderr, "mivora: no media controls: %s\n", qPrintable(what));
}

// Whether the session has a bus to reach: an address given, or the user's bus socket in the
// runtime folder. Asked for the session bus without either, libdbus runs dbus-launch to start one,
// a daemon of its own that this program has no business starting.
bool SessionBusThere() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

// What the adaptors read; kept apart from them so the state survives the service going away.
struct MediaState {
    MediaStatus status = MediaStatus::Stopped;
    QString discTitle, trackName;
    int trackNumber = 0;
    qint64 positionUs = 0, lengthUs = 0;
    bool seekAsked = false; // a client has asked for a seek that the next position shows

    [[nodiscard]] bool CanSeek() const { return trackNumber > 0 && lengthUs > 0; }
    [[nodiscard]] QString TrackId() const {
        return trackNumber > 0 ? QStringLiteral("/org/mivora/track/%1").arg(trackNumber)
                               : QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
    }

    [[nodiscard]] QVariantMap Metadata() const {
        QVariantMap m;
        // Clients tell tracks apart by this id; a track of its own for each number of the disc.
        m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackId())));
        if (trackNumber > 0)
            m.insert(QStringLiteral("xesam:trackNumber"), trackNumber);
        if (trackNumber > 0 && lengthUs > 0)
            m.insert(QStringLiteral("mpris:length"), lengthUs);
        if (!trackName.isEmpty())
            m.insert(QStringLiteral("xesam:title"), trackName);
        if (!discTitle.isEmpty())
            m.insert(QStringLiteral("xesam:album"), discTitle);
        return m;
    }
};

class MprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    MprisRoot(QObject* parent, MediaKeys* keys) : QDBusAbstractAdaptor(parent), keys_(keys) {}
    // Quitting stays the clock's own; raising shows the player's window.
    [[nodiscard]] bool CanQuit() const { return false; }
    [[nodiscard]] bool CanRaise() const { return true; }
    [[nodiscard]] bool HasTrackList() const { return false; }
    [[nodiscard]] QString Identity() const { return QStringLiteral("Mivora"); }
    [[nodiscard]] QString DesktopEntry() const { return QStringLiteral("mivora"); }
    [[nodiscard]] QStringList SupportedUriSchemes() const { return {}; }
    [[nodiscard]] QStringList SupportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise() {
        QMetaObject::invokeMethod(
            keys_, [k = keys_] { Q_EMIT k->RaisePressed(); }, Qt::QueuedConnection);
    }
    void Quit() {}

private:
    MediaKeys* keys_;
};

class MprisPlayer final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanPlay READ CanControl)
    Q_PROPERTY(bool CanPause READ CanControl)
    Q_PROPERTY(bool CanGoNext READ CanControl)
    Q_PROPERTY(bool CanGoPrevious READ CanControl)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    MprisPlayer(QObject* parent, MediaKeys* keys, MediaState* state)
        : QDBusAbstractAdaptor(parent), keys_(keys), state_(state) {}
    [[nodiscard]] QString PlaybackStatus() const { return StatusText(state_->status); }
    [[nodiscard]] QVariantMap Metadata() const { return state_->Metadata(); }
    // A disc plays at its own speed only.
    [[nodiscard]] double Rate() const { return 1.0; }
    // The service is there only while the player has a disc, and then every control applies.
    [[nodiscard]] bool CanControl() const { return true; }
    [[nodiscard]] bool CanSeek() const { return state_->CanSeek(); }
    [[nodiscard]] qlonglong Position() const { return state_->positionUs; }

public Q_SLOTS:
    void Play() { Queue(&MediaKeys::PlayPressed); }
    void Pause() { Queue(&MediaKeys::PausePressed); }
    void PlayPause() { Queue(&MediaKeys::PlayPausePressed); }
    void Stop() { Queue(&MediaKeys::StopPressed); }
    void Next() { Queue(&MediaKeys::NextPressed); }
    void Previous() { Queue(&MediaKeys::PreviousPressed); }
    void Seek(qlonglong Offset) {
        if (!state_->CanSeek())
            return;
        state_->seekAsked = true;
        QMetaObject::invokeMethod(
            keys_, [k = keys_, Offset] { Q_EMIT k->SeekPressed(Offset); }, Qt::QueuedConnection);
    }
    // Only for the track that plays, and only within it; anything else is ignored, as clients
    // expect.
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
        if (!state_->CanSeek() || TrackId.path() != state_->TrackId() || Position < 0 ||
            Position > state_->lengthUs)
            return;
        state_->seekAsked = true;
        QMetaObject::invokeMethod(
            keys_, [k = keys_, Position] { Q_EMIT k->SetPositionPressed(Position); }, Qt::QueuedConnection);
    }

Q_SIGNALS:
    // The position has jumped (after a Seek or SetPosition).
    void Seeked(qlonglong Position);

private:
    // The bus's caller gets its reply at once; the player's handler runs from the event loop,
    // where whatever it raises reaches the application's error box.
    void Queue(void (MediaKeys::*pressed)()) {
        QMetaObject::invokeMethod(
            keys_,
            [k = keys_, pressed] {
                Q_EMIT(k->*pressed)
                ();
            },
            Qt::QueuedConnection);
    }

    MediaKeys* keys_;
    MediaState* state_;
};

class DbusMediaKeys final : public MediaKeys {
    Q_OBJECT
public:
    explicit DbusMediaKeys(QObject* parent);
    ~DbusMediaKeys() override;
    void SetPresent(bool present) override;
    [[nodiscard]] bool Present() const override;
    void SetStatus(MediaStatus status) override;
    [[nodiscard]] MediaStatus Status() const override;
    void SetTrack(const QString& discTitle, const QString& trackName, int trackNumber) override;
    void SetPosition(qint64 positionUs, qint64 lengthUs) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

struct DbusMediaKeys::Impl {
    MediaKeys* owner;
    MediaState state;
    bool present = false;
    QObject* exported = nullptr; // the object at kObjectPath with both adaptors, while present
    MprisPlayer* player = nullptr;
    QString serviceName; // the name held, while present

    bool Register() {
        if (!SessionBusThere()) {
            Warn(QStringLiteral("no session bus"));
            return false;
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            Warn(bus.lastError().message().isEmpty() ? QStringLiteral("no session bus")
                                                     : bus.lastError().message());
            return false;
        }
        exported = new QObject(owner);
        new MprisRoot(exported, owner);
        player = new MprisPlayer(exported, owner, &state);
        if (!bus.registerObject(kObjectPath, exported, QDBusConnection::ExportAdaptors)) {
            Warn(QStringLiteral("cannot export %1").arg(kObjectPath));
            Unexport(bus);
            return false;
        }
        // Another clock of the same user on this bus (a second session, say) holds the name: the
        // media player naming rule gives this one a name of its own.
        for (const QString& name :
             {kServiceName,
              kServiceName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid())}) {
            const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
                bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                 QDBusConnectionInterface::DontAllowReplacement);
            if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
                serviceName = name;
                return true;
            }
        }
        Warn(QStringLiteral("cannot take the name %1").arg(kServiceName));
        Unexport(bus);
        return false;
    }

    void Unexport(QDBusConnection& bus) {
        bus.unregisterObject(kObjectPath);
        delete exported;
        exported = nullptr;
        player = nullptr;
    }

    // Reverses Register's order: the name goes first, so clients see the player leave before its
    // object disappears.
    void Unregister() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!serviceName.isEmpty())
            bus.unregisterService(serviceName);
        serviceName.clear();
        Unexport(bus);
    }

    // Qt does not send PropertiesChanged for adaptor properties by itself, so it is built by hand.
    // While nothing is exported the call does nothing; the new value stays in state and is read
    // once the player is present.
    void Changed(const QVariantMap& properties) const {
        if (!exported)
            return;
        QDBusMessage signal =
            QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                       QStringLiteral("PropertiesChanged"));
        // The last list would name properties changed without a value; it is empty because the new
        // values travel along.
        signal << kPlayerInterface << properties << QStringList();
        QDBusConnection::sessionBus().send(signal);
    }
};

DbusMediaKeys::DbusMediaKeys(QObject* parent) : MediaKeys(parent), impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
}

DbusMediaKeys::~DbusMediaKeys() {
    SetPresent(false);
}

void DbusMediaKeys::SetPresent(bool present) {
    if (present == impl_->present)
        return;
    impl_->present = present;
    if (present) {
        if (!impl_->Register())
            impl_->present = false;
    } else if (impl_->exported) {
        impl_->Unregister();
    }
}

bool DbusMediaKeys::Present() const {
    return impl_->present;
}

void DbusMediaKeys::SetStatus(MediaStatus status) {
    if (status == impl_->state.status)
        return;
    impl_->state.status = status;
    impl_->Changed({{QStringLiteral("PlaybackStatus"), StatusText(status)}});
}

MediaStatus DbusMediaKeys::Status() const {
    return impl_->state.status;
}

void DbusMediaKeys::SetTrack(const QString& discTitle, const QString& trackName, int trackNumber) {
    MediaState& s = impl_->state;
    if (s.discTitle == discTitle && s.trackName == trackName && s.trackNumber == trackNumber)
        return;
    s.discTitle = discTitle;
    s.trackName = trackName;
    s.trackNumber = trackNumber > 0 ? trackNumber : 0;
    impl_->Changed({{QStringLiteral("Metadata"), s.Metadata()}});
}

void DbusMediaKeys::SetPosition(qint64 positionUs, qint64 lengthUs) {
    MediaState& s = impl_->state;
    s.positionUs = std::max<qint64>(0, positionUs);
    if (lengthUs != s.lengthUs) {
        const bool could = s.CanSeek();
        s.lengthUs = std::max<qint64>(0, lengthUs);
        QVariantMap changed{{QStringLiteral("Metadata"), s.Metadata()}};
        if (s.CanSeek() != could)
            changed.insert(QStringLiteral("CanSeek"), s.CanSeek());
        impl_->Changed(changed);
    }
    // The position runs without announcements; a jump that a client asked for is announced.
    if (std::exchange(s.seekAsked, false) && impl_->player)
        Q_EMIT impl_->player->Seeked(s.positionUs);
}

MediaKeys* NewDbusMediaKeys(QObject* parent) {
    return new DbusMediaKeys(parent);
}

} // namespace mivora

#include "mediakeys_dbus.moc"
