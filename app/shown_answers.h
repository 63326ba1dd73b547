// What the editor's rows show, in the form the views read. It is made on the worker that
// answered the rows, so that the UI thread only swaps it in, however many rows there are.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "device/device_change_watch.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include "device_attempt.h"
#include "editor/editor_refresh.h"
#include "scene_order_model.h"

namespace lanternmoth {

// What an entry's row shows once the device has answered.
struct EntryShown {
    QString label;
    bool editable = false;
    QString damage;        // why the gadget cannot play the entry's file; "" when it can
    bool standIn = false;  // the label stands in for a text that shows nothing: grey
    bool fileGone = false;  // its own file is no longer on the device
    bool operator==(const EntryShown&) const = default;
};

// What an available scene's row and its dragged card show.
struct AvailableShown {
    QString title;
    bool isTextAnimation = false;
    QString text;
    QString dragLabel;
    QString damage;  // why the gadget cannot play the file; "" when it can
    // Another row's first line reads the same: this row shows its file name too.
    bool sharesLabel = false;
    bool textStandIn = false;  // `text` stands in for a text that shows nothing: grey
    bool operator==(const AvailableShown&) const = default;

    // {title, isTextAnimation, text, dragLabel, damage, sharesLabel, textStandIn}, as the
    // views read it.
    QVariantMap toMap() const;
};

struct ShownAnswers {
    QHash<QString, EntryShown> entries;        // by entryKey
    QHash<QString, AvailableShown> available;  // by file name
};

// An entry's answers are its name's, file's and missing mark's: equal entries show alike.
QString entryKey(const OrderEntry& entry);

ShownAnswers showAnswers(const RowAnswers& answers);

// The order list's rows for `order`: a row shows its entry's answer once there is one, its
// name and no edit control until then; `changed` says which positions are marked.
template <typename Changed>
std::vector<SceneOrderModel::Row> orderRows(const SceneOrder& order,
                                            const QHash<QString, EntryShown>& answers,
                                            Changed changed) {
    std::vector<SceneOrderModel::Row> shown;
    shown.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SceneOrderModel::Row& row = shown.emplace_back();
        row.name = QString::fromStdString(order[i].displayName);
        row.file = QString::fromStdString(order[i].fileName.value_or(""));
        row.changed = changed(static_cast<int>(i));
        const auto answer = answers.constFind(entryKey(order[i]));
        row.label = answer != answers.cend() ? answer->label : row.name;
        row.editable = answer != answers.cend() && answer->editable;
        row.damage = answer != answers.cend() ? answer->damage : QString();
        row.labelStandIn = answer != answers.cend() && answer->standIn;
        // Not on the device: in the playlist with no file, or its own file gone since.
        row.missing = order[i].missing() || (answer != answers.cend() && answer->fileGone);
    }
    return shown;
}

// One refresh of the editor (see refreshEditor), made ready to show on the worker: the
// available scenes as the panel lists them and the order's rows as the list shows them
// once the editor holds that order (unmarked, answered).
struct PreparedRefresh {
    LoadedOrder loaded;
    QStringList availableScenes;
    ShownAnswers answers;
    std::vector<SceneOrderModel::Row> rows;
    // Each listed scene file's name as an entry standing for it shows it.
    std::unordered_map<std::string, std::string> sceneNames;
    // The look placed `watch` on the device before reading it.
    bool watched = false;
    // The device's folder was a mount point when the look read it (another file system
    // than its parent folder's, or "/" itself).
    bool mountPoint = false;
};
// A look at the device on its threads. With a `watch`, it first watches the device's root
// and the scenes folder `scenesName` (the one the last look found), so that a change after
// its reading is told, and the folder its playlist names when that is another one.
QFuture<Attempt<PreparedRefresh>> refreshOnPool(const QString& devicePath,
                                                std::shared_ptr<DeviceChangeWatch> watch = {},
                                                std::string scenesName = {});

}  // namespace lanternmoth
