// The device page's changes to the device's scene files: adding files from the computer
// (asking about each name the device has already), copying, deleting and saving a copy
// elsewhere. Each ends with one message and a new look at the device through the session,
// which the order and the rows follow.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

#include "device_session.h"
#include "files/offered_scene_files.h"
#include "scene_order_state.h"

namespace lanternmoth {

class SceneFilesState : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        lanternmoth::DeviceSession* session READ session WRITE setSession NOTIFY sessionChanged)
    // Deleting waits for the order to have no unsaved changes.
    Q_PROPERTY(lanternmoth::SceneOrderState* order READ order WRITE setOrder NOTIFY orderChanged)
    // A scene file is being added, copied, deleted or saved elsewhere.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit SceneFilesState(QObject* parent = nullptr);

    DeviceSession* session() const { return _session; }
    void setSession(DeviceSession* session);
    SceneOrderState* order() const { return _order; }
    void setOrder(SceneOrderState* order);
    bool busy() const { return _busy; }

    // Offered files are checked first; each name the device has already is asked about
    // with nameClashAsked, answered by answerNameClash with "replace", "keepBoth", "skip"
    // or "cancel" (the whole batch), for the rest too when `forTheRest`.
    Q_INVOKABLE void addSceneFiles(const QList<QUrl>& files);
    Q_INVOKABLE void answerNameClash(const QString& choice, bool forTheRest);
    // A copy of a text scene asks for its text edit with copyToEdit.
    Q_INVOKABLE void duplicateScene(const QString& fileName);
    // A deletion is asked about with deleteSceneAsked first.
    Q_INVOKABLE void askDeleteScene(const QString& fileName);
    Q_INVOKABLE void deleteScene(const QString& fileName);
    Q_INVOKABLE void saveSceneCopy(const QString& fileName, const QUrl& destination);

signals:
    void sessionChanged();
    void orderChanged();
    void busyChanged();
    // `fileName`: the device's file that an offered one clashes with, under its own name.
    void nameClashAsked(const QString& fileName, int clashesLeft);
    // `playlistUses`: the playlist entries that stand only for the file.
    void deleteSceneAsked(const QString& fileName, int playlistUses);
    // A copy of a text scene was made: its text is what the user wants to change.
    void copyToEdit(const QString& fileName);
    void filesMessage(const QString& message, bool failed);
    // A copy was saved on the computer at `path`: the message says so and where.
    void copySaved(const QString& message, const QString& path);
    void usageMayHaveChanged();

private:
    void setBusy(bool busy);
    bool deletionWaits() const;
    // Runs one change of the device's scene files; `then` gets its result on the UI thread.
    // A failure is worded for the user behind `failurePrefix`.
    template <typename Work, typename Then>
    void changeFiles(const char* failurePrefix, Work work, Then then);
    void askNextNameClash();
    void writeOfferedFiles();

    QPointer<DeviceSession> _session;
    QPointer<SceneOrderState> _order;
    bool _busy = false;
    // The offered files while their name clashes are asked about, one at a time.
    std::optional<OfferedSceneFiles> _offered;
};

}  // namespace lanternmoth
