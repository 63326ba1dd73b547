// The device page's state objects, wired to one another as the page wires them.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>

#include <memory>

#include "device_files.h"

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

// The page's state on `device` once its first look is in (and, when `answered`, every row
// answered); nothing when that does not come in time.
inline std::unique_ptr<PageState> openPage(const QString& device, bool answered = false) {
    auto page = std::make_unique<PageState>(device);
    const bool ready =
        QTest::qWaitFor([&] { return page->loaded() && (!answered || page->rows.rowsAnswered()); });
    return ready ? std::move(page) : nullptr;
}

// A fake device of four scenes, three of them in the playlist: Alpha, Beta, Gamma; Delta.
inline void writeFourScenes(const QString& device) {
    QDir(device).removeRecursively();
    QDir().mkpath(device);
    writeFile(device + "/showcard.json", R"({"scenes":"animations","order":["a","b","c"]})");
    writeFile(device + "/animations/a.json", R"({"name":"Alpha"})");
    writeFile(device + "/animations/b.json", R"({"name":"Beta"})");
    writeFile(device + "/animations/c.json", R"({"name":"Gamma"})");
    writeFile(device + "/animations/d.json", R"({"name":"Delta"})");
}

}  // namespace lanternmoth::testing
