// The working scene order as a list model for the order list. Updates change only the
// rows that differ, so the rows on screen (and a drag in progress) survive a refresh of
// their labels; only a change in length rebuilds the list.
#pragma once

#include <QAbstractListModel>
#include <QVariantList>

namespace lanternmoth {

class SceneOrderModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1, FileRole, ChangedRole, LabelRole, EditableRole };

    using QAbstractListModel::QAbstractListModel;

    // Each entry a map with the keys name, file, changed, label and editable.
    void setEntries(const QVariantList& entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QVariantList _entries;
};

}  // namespace lanternmoth
