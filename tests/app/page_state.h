// The device page's state objects, wired to one another as the page wires them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "device_session.h"
#include "scene_files_state.h"
#include "scene_order_state.h"
#include "scene_row_answers.h"
#include "scene_text_edit.h"

namespace lanternmoth::testing {

struct PageState {
    DeviceSession session;
    SceneOrderState order;
    SceneRowAnswers rows;
    SceneTextEdit textEdit;
    SceneFilesState files;

    // Starts the first look at `device`, as a page that has just been built does.
    explicit PageState(const QString& device) {
        session.setDevicePath(device);
        order.setSession(&session);
        rows.setSession(&session);
        rows.setOrder(&order);
        textEdit.setSession(&session);
        textEdit.setOrder(&order);
        files.setSession(&session);
        files.setOrder(&order);
        session.componentComplete();
    }

    bool loaded() const { return session.loadState() == DeviceSession::Done; }

    QStringList entryNames() const { return entryField("name"); }
    QStringList entryLabels() const { return entryField("label"); }
    QStringList entryField(const char* field) const {
        QStringList values;
        for (const QVariant& entry : rows.entries())
            values.append(entry.toMap().value(field).toString());
        return values;
    }
};

}  // namespace lanternmoth::testing
