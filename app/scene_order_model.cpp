#include "scene_order_model.h"

#include <algorithm>
#include <optional>

#include "search_folding.h"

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
    // Each run of changed rows is told at once: a sort or a move of many changes thousands.
    int runStart = -1;
    for (std::size_t i = 0; i <= rows.size(); ++i) {
        const bool differs = i < rows.size() && !(rows[i] == _rows[i]);
        if (differs) {
            _rows[i] = std::move(rows[i]);
            if (runStart < 0)
                runStart = static_cast<int>(i);
        } else if (runStart >= 0) {
            emit dataChanged(index(runStart), index(static_cast<int>(i) - 1));
            runStart = -1;
        }
    }
}

int SceneOrderModel::nextStartingWith(const QString& prefix, int after) const {
    const int size = static_cast<int>(_rows.size());
    const QString folded = foldForSearch(prefix);
    if (folded.isEmpty() || size == 0)
        return -1;
    const int start = std::clamp(after, -1, size - 1);
    for (int step = 1; step <= size; ++step) {
        const int at = (start + step) % size;
        if (foldForSearch(_rows[static_cast<std::size_t>(at)].label).startsWith(folded))
            return at;
    }
    return -1;
}

QStringList SceneOrderModel::labels() const {
    QStringList all;
    all.reserve(static_cast<qsizetype>(_rows.size()));
    for (const Row& row : _rows)
        all.append(row.label);
    return all;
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
