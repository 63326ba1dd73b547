// What the editor's rows show, in the form the views read. It is made on the worker that
// answered the rows, so that the UI thread only swaps it in, however many rows there are.
#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include "device_attempt.h"
#include "editor/editor_refresh.h"

namespace lanternmoth {

// What an entry's row shows once the device has answered.
struct EntryShown {
    QString label;
    bool editable = false;
    bool operator==(const EntryShown&) const = default;
};

// What an available scene's row and its dragged card show.
struct AvailableShown {
    QString title;
    bool isTextAnimation = false;
    QString text;
    QString dragLabel;
    bool operator==(const AvailableShown&) const = default;

    // {title, isTextAnimation, text, dragLabel}, as the views read it.
    QVariantMap toMap() const;
};

struct ShownAnswers {
    QHash<QString, EntryShown> entries;        // by entryKey
    QHash<QString, AvailableShown> available;  // by file name
};

// An entry's answers are its name's, file's and missing mark's: equal entries show alike.
QString entryKey(const OrderEntry& entry);

ShownAnswers showAnswers(const RowAnswers& answers);

// One refresh of the editor (see refreshEditor), its answers ready to show.
struct PreparedRefresh {
    LoadedOrder loaded;
    ShownAnswers answers;
};
QFuture<Attempt<PreparedRefresh>> refreshOnPool(const QString& devicePath);

}  // namespace lanternmoth
