#include "scene_order_model.h"

namespace lanternmoth {

void SceneOrderModel::setRows(std::vector<Row> rows) {
    if (rows.size() != _rows.size()) {
        beginResetModel();
        _rows = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == _rows[i])
            continue;
        _rows[i] = std::move(rows[i]);
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed);
    }
}

int SceneOrderModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

QVariant SceneOrderModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(_rows.size()))
        return {};
    const Row& row = _rows[index.row()];
    switch (role) {
        case NameRole:
            return row.name;
        case FileRole:
            return row.file;
        case ChangedRole:
            return row.changed;
        case LabelRole:
            return row.label;
        case EditableRole:
            return row.editable;
        case MissingRole:
            return row.missing;
        case DamageRole:
            return row.damage;
        default:
            return {};
    }
}

QHash<int, QByteArray> SceneOrderModel::roleNames() const {
    return {{NameRole, "name"},
            {FileRole, "file"},
            {ChangedRole, "changed"},
            {LabelRole, "label"},
            {EditableRole, "editable"},
            {MissingRole, "missing"},
            {DamageRole, "damage"}};
}

}  // namespace lanternmoth
