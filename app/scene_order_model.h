// The working scene order as a list model for the order list. Updates change only the
// rows that differ, so the rows on screen (and a drag in progress) survive a refresh of
// their labels; only a change in length rebuilds the list.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace lanternmoth {

class SceneOrderModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        FileRole,
        ChangedRole,
        LabelRole,
        EditableRole,
        MissingRole,
        DamageRole,
        LabelStandInRole
    };

    // One entry as the list shows it.
    struct Row {
        QString name;
        QString file;  // empty when the entry's scene file is not known
        bool changed = false;
        QString label;
        bool editable = false;
        bool missing = false;  // in the playlist, but no scene file of the device stands for it
        QString damage;        // why the gadget cannot play the entry's file; "" when it can
        bool labelStandIn = false;  // the label stands in for a text that shows nothing

        bool operator==(const Row&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<Row> rows);

    // The first row after `after` (going round past the end, `after` itself last) whose
    // label starts with `prefix`, ignoring letter case and accents; -1 when none does. What
    // typing a few letters in the order list jumps to.
    Q_INVOKABLE int nextStartingWith(const QString& prefix, int after) const;
    // Every row's label, in order: what sorting by name sorts by.
    Q_INVOKABLE QStringList labels() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Row> _rows;
};

}  // namespace lanternmoth
