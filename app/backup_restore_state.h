// Backing the open device up into a zip archive on the user's computer, and restoring such
// an archive onto it: the archive is checked and what would change is shown first, and
// nothing is written until the user says so. Device work runs off the UI thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace lanternmoth {

struct RestorePreview;

class BackupRestoreState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString devicePath READ devicePath WRITE setDevicePath NOTIFY devicePathChanged)
    // A backup, a check of an archive or a restore is running.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // What restoring the opened archive would change: {archiveName, created, added,
    // replaced, unchanged, removable (each a list of {fileName, label, formerLabel}),
    // playlistBefore, playlistAfter (lists of names), playlistBeforeReadable,
    // playlistAfterReadable, playlistChanges}; empty when no archive is open.
    Q_PROPERTY(QVariantMap preview READ preview NOTIFY previewChanged)
    // Whether scenes on the device that the backup does not hold are removed.
    Q_PROPERTY(bool removeAbsent READ removeAbsent WRITE setRemoveAbsent NOTIFY previewChanged)
    // "A restore from <backup> stopped part-way on <date>." while the device holds the journal
    // of a restore that was stopped (the app killed, the device pulled); "" otherwise.
    Q_PROPERTY(QString interruptedRestore READ interruptedRestore NOTIFY interruptedRestoreChanged)

public:
    explicit BackupRestoreState(QObject* parent = nullptr);
    ~BackupRestoreState() override;

    QString devicePath() const { return _devicePath; }
    void setDevicePath(const QString& path);
    bool busy() const { return _busy; }
    // Where the save dialog starts (the folder of the last backup, the user's documents the
    // first time) and the name it offers there (the device's name, where it is mounted and
    // the minute, one not taken yet).
    Q_INVOKABLE QUrl backupFolderUrl() const;
    Q_INVOKABLE QString offeredBackupName() const;
    QVariantMap preview() const { return _previewShown; }
    bool removeAbsent() const { return _removeAbsent; }
    void setRemoveAbsent(bool remove);
    QString interruptedRestore() const { return _interruptedRestore; }

    // Writes the backup to the archive (a file on the computer): backupFinished with what
    // it holds and where it went, or backupFailed.
    Q_INVOKABLE void backUp(const QUrl& archive);
    // Checks the archive and works out the change list: previewReady, or restoreRefused.
    Q_INVOKABLE void openBackup(const QUrl& archive);
    // Writes the previewed backup onto the device: restoreFinished or restoreFailed, and
    // deviceRestored whenever anything was written.
    Q_INVOKABLE void restore();
    Q_INVOKABLE void closeBackup();
    // The user's answers to interruptedRestore: complete the renames and removals the
    // journal lists (deviceRestored follows), or remove what the restore left and its journal.
    Q_INVOKABLE void finishInterruptedRestore();
    Q_INVOKABLE void leaveInterruptedRestore();

signals:
    void devicePathChanged();
    void busyChanged();
    void previewChanged();
    void backupFinished(const QString& message, const QString& archivePath);
    void backupFailed(const QString& message);
    void previewReady();
    void restoreRefused(const QString& message);
    void restoreFinished(const QString& message);
    void restoreFailed(const QString& message);
    void deviceRestored();
    void interruptedRestoreChanged();

private:
    void setBusy(bool busy);
    // Looks for a stopped restore's journal on the device, off the UI thread.
    void lookForInterruptedRestore();
    void settleInterruptedRestore(bool finish);

    QString _devicePath;
    bool _busy = false;
    bool _removeAbsent = false;
    QVariantMap _previewShown;
    QString _interruptedRestore;
    std::shared_ptr<const RestorePreview> _preview;
};

}  // namespace lanternmoth
