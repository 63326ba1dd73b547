// The device page's text edit: one dialog's session at a time. It looks up on the device
// what the dialog starts from (for an order entry or a panel row), writes what the dialog
// gives back into that scene's own file, and keeps a failure in the dialog. The working
// order and its marks stay as they are; its entries of the file show the new name.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "device_session.h"
#include "editor/scene_edit_start.h"
#include "scene_order_state.h"

namespace lanternmoth {

class SceneTextEdit : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(
        lanternmoth::DeviceSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(lanternmoth::SceneOrderState* order READ order WRITE setOrder NOTIFY orderChanged)
    // An edit is being written to its scene file.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The open dialog's scene file is no longer on the device (another program deleted or
    // renamed it): there is nothing to save into.
    Q_PROPERTY(bool fileGone READ fileGone NOTIFY fileGoneChanged)

public:
    explicit SceneTextEdit(QObject* parent = nullptr);

    DeviceSession* session() const { return _session; }
    void setSession(DeviceSession* session);
    SceneOrderState* order() const { return _order; }
    void setOrder(SceneOrderState* order);
    bool busy() const { return _updating.has_value(); }
    bool fileGone() const { return _fileGone; }

    // Each looks up what the dialog starts from and asks for it with editRequested.
    Q_INVOKABLE void editEntry(int index);
    Q_INVOKABLE void editAvailableScene(const QString& fileName);
    // Writes the dialog's name and text into that scene's own file (nothing when neither
    // changed; `nameEdited` and `textEdited` say which fields the user changed), then
    // editFinished closes the dialog, or editFailed tells it why.
    Q_INVOKABLE void saveEdit(const QString& name, const QString& text, bool nameEdited,
                              bool textEdited);
    // The dialog closed without saving; a write already under way still completes.
    Q_INVOKABLE void cancelEdit();

signals:
    void sessionChanged();
    void orderChanged();
    void busyChanged();
    void fileGoneChanged();
    void editRequested(const QString& initialName, const QString& currentText);
    void editFinished();
    void editFailed(const QString& message);
    // A text edit failed after its dialog was closed, or its lookup went unanswered.
    void updateFailed(const QString& message);
    // An edit went to the device: the disk usage figures may be out of date.
    void usageMayHaveChanged();

private:
    void requestEdit(std::function<SceneEditStart()> lookUp);
    // A write ended: an edit asked for meanwhile reads the file as it left it.
    void updateEnded();
    // Whether the open dialog's file is in the session's latest look.
    void checkFileStillThere();
    void setFileGone(bool gone);

    QPointer<DeviceSession> _session;
    QPointer<SceneOrderState> _order;
    // The edit the dialog is open for, and the one being written.
    struct EditSession {
        int id = 0;
        SceneEditStart start;
    };
    std::optional<EditSession> _open;
    std::optional<EditSession> _updating;
    int _editIds = 0;
    std::function<SceneEditStart()> _deferredLookUp;
    bool _fileGone = false;
};

}  // namespace lanternmoth
