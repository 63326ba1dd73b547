// One open device as its page sees it: the device's path, whether it is plugged in, and
// the latest look at it (the playlist and its state, the scenes folder's files, and every
// row's answers for the order and the files it shows), numbered by generation. While the
// device is present, what other programs change on it brings a new look of its own. The
// page's other objects read the device through the looks and the work helpers here,
// which run on the device's own threads.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "device_attempt.h"
#include "device_change_watcher.h"
#include "future_result.h"
#include "shown_answers.h"

namespace lanternmoth {

class DeviceSession : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    // Pending until the first look is in; Failed when it failed or went unanswered.
    enum LoadState { Pending, Failed, Done };
    Q_ENUM(LoadState)

private:
    Q_PROPERTY(QString devicePath READ devicePath WRITE setDevicePath NOTIFY devicePathChanged)
    // The device is listed as mounted: while it is not, the page offers no writes.
    Q_PROPERTY(bool present READ present WRITE setPresent NOTIFY presentChanged)
    // The device was a drive mounted on its folder, and a look found that folder left with
    // nothing mounted on it: what is there is the computer's own empty folder, not the
    // device, though a search still lists a folder of that name. The page shows what it
    // showed and offers no writes until the drive is mounted there again.
    Q_PROPERTY(bool mountPointLeft READ mountPointLeft NOTIFY mountPointLeftChanged)
    // Present, and not its mount point left: what the page may write to.
    Q_PROPERTY(bool available READ available NOTIFY mountPointLeftChanged)
    Q_PROPERTY(LoadState loadState READ loadState NOTIFY loadsChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadsChanged)
    // Why the device's playlist cannot be read, in the user's words; "" when it can, or
    // when there is none. A save then replaces it, once the user agreed.
    Q_PROPERTY(QString playlistProblem READ playlistProblem NOTIFY loadsChanged)
    // The playlist cannot be read because of what it holds: a new one may replace it.
    Q_PROPERTY(bool playlistReplaceable READ playlistReplaceable NOTIFY loadsChanged)
    // The playlist and its scenes folder were read, so an empty order is an empty playlist.
    Q_PROPERTY(bool playlistRead READ playlistRead NOTIFY loadsChanged)
    // The scenes folder's file names as the latest look listed them.
    Q_PROPERTY(QStringList availableScenes READ availableScenes NOTIFY availableScenesChanged)
    // Work of the page's own runs on the device for a while (a backup, a restore): looks
    // wait for its end, as for writing().
    Q_PROPERTY(bool holdLooks READ holdLooks WRITE setHoldLooks NOTIFY holdLooksChanged)
    // The generation of the look shown; 0 before the first.
    Q_PROPERTY(int generation READ generation NOTIFY lookChanged)

public:
    explicit DeviceSession(QObject* parent = nullptr);

    QString devicePath() const { return _devicePath; }
    void setDevicePath(const QString& path);
    bool present() const { return _present; }
    void setPresent(bool present);
    bool mountPointLeft() const { return _mountPointLeft; }
    bool available() const { return _present && !_mountPointLeft; }
    LoadState loadState() const { return _loadState; }
    QString loadError() const { return _loadError; }
    QString playlistProblem() const { return _playlistProblem; }
    bool playlistReplaceable() const { return _playlistReplaceable; }
    bool playlistRead() const { return _playlistRead; }
    QStringList availableScenes() const { return _availableScenes; }
    int generation() const { return _generation; }
    bool holdLooks() const { return _held.use_count() > 0; }
    void setHoldLooks(bool hold);

    // A new look at the device; the lists on screen stay until it is in. Answers the
    // generation that look will have: any look of that generation or later was taken
    // after this call.
    Q_INVOKABLE int reload();

    // The latest look; null before the first.
    const PreparedRefresh* look() const { return _look.get(); }
    // Something of the page wrote the device: looks asked before it may hold what it
    // replaced, so they are dropped (deviceWritten tells the rows' answers the same), and
    // a new look is taken when one was dropped or `lookAgain` asks for it. Unlike reload(),
    // that look keeps the lists when the device is slow to answer. `playlistChanged` says
    // the write changed the playlist: the order's next look does not take that for a
    // change made by another program.
    void deviceWritten(bool lookAgain, bool playlistChanged = false);
    // The first look that holds the page's latest change to the playlist made by something
    // other than a save (0: none yet); see deviceWritten().
    int ownPlaylistChangeLook() const { return _ownPlaylistChangeLook; }
    // The page starts writing the device: until the token is let go (keep it in the write's
    // answer handler), looks at the device wait, for they may see the write half done.
    std::shared_ptr<void> writing();
    // A save wrote `bytes` as the device's playlist: it is whole and read now.
    void playlistWritten(std::string bytes);

    // Runs `work` on the device's threads; `handler` gets its Attempt on the UI thread
    // unless `receiver` is gone by then.
    template <typename Work, typename Handler>
    void run(QObject* receiver, Work work, Handler handler) const {
        whenReady(receiver, attemptOnDevice(_devicePath.toStdString(), std::move(work)),
                  std::move(handler));
    }
    // The same for work the user waits for: `silent` runs when the device has not answered
    // within the limit, and an answer after that goes to `late` instead (see whenAnswered).
    template <typename Work, typename Handler, typename Silent, typename Late>
    void ask(QObject* receiver, Work work, Handler handler, Silent silent, Late late) const {
        whenAnswered(receiver, attemptOnDevice(_devicePath.toStdString(), std::move(work)),
                     std::move(handler), std::move(silent), std::move(late));
    }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void devicePathChanged();
    void presentChanged();
    void mountPointLeftChanged();
    void holdLooksChanged();
    void loadsChanged();
    // Only when the list itself changes: the panel rebuilds its rows on it.
    void availableScenesChanged();
    // A newer look is in.
    void lookChanged();
    // The look asked for as `generation` failed (`answered`) or went unanswered; the
    // latest look stays.
    void lookFailed(int generation, bool answered);
    // See deviceWritten().
    void wroteDevice();

private:
    // The first look at the device: the lists wait for it.
    void load();
    // A timed look says the device does not answer in the lists' place; an untimed one
    // waits for the device however long it takes.
    void startLook(bool timed);
    void takeLook(int generation, Attempt<PreparedRefresh> result);
    // Another program changed the device: one new look, or one more after the look under way.
    void lookAfterOutsideChange();
    void lookEnded();
    // What a look watches the device with: nothing while the device is gone.
    std::shared_ptr<DeviceChangeWatch> watchForLook() const;
    // The scenes folder the latest look found, which the next one watches first.
    std::string scenesFolderToWatch() const;
    void setAvailableScenes(QStringList scenes);
    // Whether a look is of the device or of the folder its drive left; false for a look
    // that is not to be shown.
    bool isOfTheDevice(const PreparedRefresh& look);
    void setMountPointLeft(bool left);

    QString _devicePath;
    bool _present = true;
    // Whether the first look of the device's path found a drive mounted there (nothing
    // until that look is in).
    std::optional<bool> _openedOnMountPoint;
    bool _mountPointLeft = false;
    bool _started = false;
    LoadState _loadState = Pending;
    QString _loadError;
    QString _playlistProblem;
    bool _playlistReplaceable = false;
    bool _playlistRead = false;
    QStringList _availableScenes;
    std::shared_ptr<PreparedRefresh> _look;
    // Looks are numbered as they are asked for. One is shown only when it is newer than the
    // shown one and was not asked before `_oldestWanted` (a new path, a device gone silent).
    int _generation = 0;
    int _asked = 0;
    int _oldestWanted = 1;
    int _ownPlaylistChangeLook = 0;
    int _writesUnderWay = 0;
    std::shared_ptr<void> _held;
    // What other programs change on the device shows without a reload.
    DeviceChangeWatcher _changes;
    bool _lookAgain = false;
};

}  // namespace lanternmoth
