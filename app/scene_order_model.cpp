#include "scene_order_model.h"

namespace lanternmoth {

void SceneOrderModel::setEntries(const QVariantList& entries) {
    if (entries.size() != _entries.size()) {
        beginResetModel();
        _entries = entries;
        endResetModel();
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i] == _entries[i])
            continue;
        _entries[i] = entries[i];
        emit dataChanged(index(i), index(i));
    }
}

int SceneOrderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_entries.size());
}

QVariant SceneOrderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _entries.size())
        return {};
    const QByteArray key = roleNames().value(role);
    return key.isEmpty() ? QVariant()
                         : _entries[index.row()].toMap().value(QString::fromLatin1(key));
}

QHash<int, QByteArray> SceneOrderModel::roleNames() const {
    return {{NameRole, "name"},
            {FileRole, "file"},
            {ChangedRole, "changed"},
            {LabelRole, "label"},
            {EditableRole, "editable"}};
}

}  // namespace lanternmoth
