/*
 * Turns changes of the device list into desktop notifications, and clicks on those into
 * openRequested(). follow() stores each changed list, and noteNewDevices() compares its paths with
 * _known and calls show() for the new ones. The service's id for a note arrives with an
 * asynchronous reply; _notes then ties that id to the device, and the signals from the bus are
 * matched against it. A note leaves _notes when its device goes from the list or when the service
 * says it was closed.
 */
#include "plug_in_notes.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSettings>
#include <QWindow>

#include <utility>

#include "app_icon.h"
#include "file_manager.h"
#include "single_instance.h"

namespace lanternmoth {

namespace {

const QString kPlugInNotesKey = QStringLiteral("notes/plugIn");
const QString kNotificationsService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kNotificationsInterface = QStringLiteral("org.freedesktop.Notifications");

}  // namespace

PlugInNotes::PlugInNotes(QObject* parent) : QObject(parent) {
    _enabled = QSettings().value(kPlugInNotesKey, true).toBool();
}

// The session bus is first asked for when a note is due, not while the window is being made.
bool PlugInNotes::listenToTheService() {
    if (_listening)
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no bus _listening stays false, so the next note tries again.
    if (!bus.isConnected())
        return false;
    _listening = true;
    bus.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                QStringLiteral("ActionInvoked"), this, SLOT(takeAction(uint, QString)));
    bus.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                QStringLiteral("ActivationToken"), this, SLOT(takeActivationToken(uint, QString)));
    bus.connect(kNotificationsService, kNotificationsPath, kNotificationsInterface,
                QStringLiteral("NotificationClosed"), this, SLOT(forgetNote(uint, uint)));
    return true;
}

// Turning the notes off only stops later ones: those already shown stay open and their clicks
// still work.
void PlugInNotes::setEnabled(bool enabled) {
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    QSettings().setValue(kPlugInNotesKey, enabled);
    emit enabledChanged();
}

void PlugInNotes::follow(const QVariantList& devices, bool listed) {
    if (devices == _devices && listed == _listed)
        return;
    // The list that ends the first search (the first one listed) holds what was there already.
    const bool wasListed = std::exchange(_listed, listed);
    _devices = devices;
    emit devicesChanged();
    // For example, follow([A], true) while _listed is still false passes false here and shows
    // nothing; follow([A, B], true) next passes true, and only B, absent from _known, can get a
    // note.
    noteNewDevices(wasListed && listed);
}

void PlugInNotes::setWindowActive(bool active) {
    if (active == _windowActive)
        return;
    _windowActive = active;
    emit windowActiveChanged();
}

void PlugInNotes::noteNewDevices(bool mayBeNew) {
    QSet<QString> now;
    for (const QVariant& entry : std::as_const(_devices)) {
        const QVariantMap device = entry.toMap();
        const QString path = device.value(QStringLiteral("path")).toString();
        now.insert(path);
        if (mayBeNew && !_known.contains(path) && _enabled && !_windowActive)
            show(path, device.value(QStringLiteral("name")).toString(),
                 device.value(QStringLiteral("title")).toString());
    }
    // Replaced even while the notes are off or the window is active, so a device that came then
    // gets no note later, while one that left the list and comes back counts as new. It must be
    // set before the call below, which closes notes by it.
    _known = now;
    closeNotesOfGoneDevices();
}

void PlugInNotes::show(const QString& path, const QString& name, const QString& title) {
    if (!listenToTheService())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                       kNotificationsInterface, QStringLiteral("Notify"));
    const QString shownName = name.isEmpty() ? QStringLiteral("LANTERNMOTH") : name;
    // The 0 replaces no earlier note, and the -1 at the end leaves the time on screen to the
    // service. The body is the title, or the path when the title is empty or repeats the name in
    // the heading.
    call << QStringLiteral("LanternMoth") << uint(0) << kAppId
         << shownName + QStringLiteral(" connected")
         << (title.isEmpty() || title == shownName ? FileManager::shownPath(path) : title)
         // "default" is a click on the note itself: it opens the device too.
         << QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("open"),
                        QStringLiteral("Open")}
         << QVariantMap{{QStringLiteral("desktop-entry"), kAppId},
                        {QStringLiteral("category"), QStringLiteral("device.added")}}
         << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, name](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError())
                    return;
                // Unplugged while the service was asked: a note of it would open nothing.
                if (!_known.contains(path))
                    closeNote(reply.value());
                else
                    _notes.insert(reply.value(), Note{path, name});
            });
}

void PlugInNotes::closeNote(uint id) {
    QDBusMessage close = QDBusMessage::createMethodCall(kNotificationsService, kNotificationsPath,
                                                        kNotificationsInterface,
                                                        QStringLiteral("CloseNotification"));
    close << id;
    QDBusConnection::sessionBus().asyncCall(close);
}

void PlugInNotes::closeNotesOfGoneDevices() {
    if (_notes.isEmpty())
        return;
    for (auto note = _notes.begin(); note != _notes.end();) {
        if (_known.contains(note->path)) {
            ++note;
            continue;
        }
        // A note about a gadget that is gone again would open nothing.
        closeNote(note.key());
        // Done before the erase, after which note.key() can no longer be read.
        _tokens.remove(note.key());
        note = _notes.erase(note);
    }
}

void PlugInNotes::takeAction(uint id, const QString& action) {
    // The service's signals may concern other programs' notes, so an id not in _notes is ignored.
    const auto note = _notes.constFind(id);
    if (note == _notes.cend() ||
        (action != QLatin1String("open") && action != QLatin1String("default")))
        return;
    // The token comes in a signal of its own and is kept by takeActivationToken() until this one;
    // when none came, an empty string is passed.
    emit openRequested(note->path, note->name, _tokens.value(id));
}

void PlugInNotes::takeActivationToken(uint id, const QString& token) {
    if (_notes.contains(id))
        _tokens.insert(id, token);
}

// Also reached for notes that closeNote() closed, whose id may be gone already: removing an absent
// key does nothing.
void PlugInNotes::forgetNote(uint id, uint) {
    _notes.remove(id);
    _tokens.remove(id);
}

void PlugInNotes::raise(QWindow* window, const QString& activationToken) {
    if (window)
        raiseWindow(*window, activationToken);
}

}  // namespace lanternmoth
