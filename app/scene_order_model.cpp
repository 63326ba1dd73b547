#include "scene_order_model.h"

#include <optional>

namespace lanternmoth {

namespace {

bool sameEntry(const SceneOrderModel::Row& a, const SceneOrderModel::Row& b) {
    return a.name == b.name && a.file == b.file && a.missing == b.missing;
}

// Where `longer` holds one entry more than `shorter` and is otherwise the same sequence of
// entries: the position of that entry. Nothing when the two differ in any other way.
std::optional<std::size_t> singleExtraEntry(const std::vector<SceneOrderModel::Row>& longer,
                                            const std::vector<SceneOrderModel::Row>& shorter) {
    if (longer.size() != shorter.size() + 1)
        return std::nullopt;
    std::size_t at = 0;
    while (at < shorter.size() && sameEntry(longer[at], shorter[at]))
        ++at;
    for (std::size_t i = at; i < shorter.size(); ++i) {
        if (!sameEntry(longer[i + 1], shorter[i]))
            return std::nullopt;
    }
    return at;
}

}  // namespace

void SceneOrderModel::setRows(std::vector<Row> rows) {
    // One entry added or taken out is told as such, so that the list keeps its place and
    // the rows on screen (with the keyboard focus) instead of being built anew.
    if (const auto added = singleExtraEntry(rows, _rows)) {
        const int at = static_cast<int>(*added);
        beginInsertRows({}, at, at);
        _rows.insert(_rows.begin() + at, rows[*added]);
        endInsertRows();
    } else if (const auto removed = singleExtraEntry(_rows, rows)) {
        const int at = static_cast<int>(*removed);
        beginRemoveRows({}, at, at);
        _rows.erase(_rows.begin() + at);
        endRemoveRows();
    } else if (rows.size() != _rows.size()) {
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
        case LabelStandInRole:
            return row.labelStandIn;
        default:
            return {};
    }
}

QHash<int, QByteArray> SceneOrderModel::roleNames() const {
    return {{NameRole, "name"},         {FileRole, "file"},
            {ChangedRole, "changed"},   {LabelRole, "label"},
            {EditableRole, "editable"}, {MissingRole, "missing"},
            {DamageRole, "damage"},     {LabelStandInRole, "labelStandIn"}};
}

}  // namespace lanternmoth
