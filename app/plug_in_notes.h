// A desktop notification when a LanternMoth is plugged in while the app's window is not the
// active one ("LANTERNMOTH connected", with Open), through the desktop's notification
// service (org.freedesktop.Notifications on the session bus). Devices listed when the home
// screen's first search ends are not new; nothing is shown while the window is active or
// once the user has turned the notes off (kept between runs). One object for the window.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QVariantList>

class QDBusMessage;
class QWindow;

namespace lanternmoth {

class PlugInNotes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    // The devices the home screen lists, each as {path, name, title}, and whether its first
    // search has ended (what that search finds was there already): see follow().
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(bool listed READ isListed NOTIFY devicesChanged)
    Q_PROPERTY(
        bool windowActive READ isWindowActive WRITE setWindowActive NOTIFY windowActiveChanged)

public:
    explicit PlugInNotes(QObject* parent = nullptr);

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    QVariantList devices() const { return _devices; }
    bool isListed() const { return _listed; }
    // The home screen's list now; both in one call, for a device listed by the first search
    // must not pass for one plugged in later.
    Q_INVOKABLE void follow(const QVariantList& devices, bool listed);
    bool isWindowActive() const { return _windowActive; }
    void setWindowActive(bool active);

    // Brings the window to the front (with the token the notification service gave, which
    // a Wayland desktop asks for).
    Q_INVOKABLE static void raise(QWindow* window, const QString& activationToken);

signals:
    void enabledChanged();
    void devicesChanged();
    void windowActiveChanged();
    // The user pressed Open on the note of this device.
    void openRequested(const QString& path, const QString& name, const QString& activationToken);

private slots:
    void takeAction(uint id, const QString& action);
    void takeActivationToken(uint id, const QString& token);
    void forgetNote(uint id, uint reason);

private:
    struct Note {
        QString path;
        QString name;
    };

    bool listenToTheService();
    void noteNewDevices(bool mayBeNew);
    void show(const QString& path, const QString& name, const QString& title);
    void closeNotesOfGoneDevices();
    void closeNote(uint id);

    bool _enabled = true;
    bool _listed = false;
    bool _windowActive = false;
    bool _listening = false;
    QVariantList _devices;
    QSet<QString> _known;      // paths listed at the last look
    QHash<uint, Note> _notes;  // shown notes by the service's id
    QHash<uint, QString> _tokens;
};

}  // namespace lanternmoth
