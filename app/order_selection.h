// Which entries of the scene order are selected, with the anchor a Shift+click or
// Shift+arrow extends from, and the edits of the whole selection (moving it, deleting it),
// each one step of the order's history. A selection is of positions: any other change of
// the order clears it, and a move of it keeps its entries selected where they went.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

#include "scene_order_state.h"

namespace lanternmoth {

class OrderSelection : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(lanternmoth::SceneOrderState* order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(int count READ count NOTIFY selectionChanged)
    // Counts changes, for bindings that ask isSelected() of one entry.
    Q_PROPERTY(int revision READ revision NOTIFY selectionChanged)
    // Where Shift extends from; -1 before any selection.
    Q_PROPERTY(int anchor READ anchor NOTIFY selectionChanged)
    // "3 of 200 selected", or "" when nothing is.
    Q_PROPERTY(QString summary READ summary NOTIFY selectionChanged)

public:
    explicit OrderSelection(QObject* parent = nullptr);

    SceneOrderState* order() const { return _order; }
    void setOrder(SceneOrderState* order);
    int count() const { return _count; }
    int revision() const { return _revision; }
    int anchor() const { return _anchor; }
    QString summary() const;

    Q_INVOKABLE bool isSelected(int index) const;
    // A click: only this entry, which becomes the anchor.
    Q_INVOKABLE void selectOnly(int index);
    // A Ctrl+click: this entry in or out, the rest as they are; it becomes the anchor.
    Q_INVOKABLE void toggle(int index);
    // A Shift+click or Shift+arrow: every entry from the anchor to this one, and no other.
    Q_INVOKABLE void extendTo(int index);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clear();
    Q_INVOKABLE QList<int> indices() const;

    // The selection put together at the gap `to` (a drag), or each entry a place up or down
    // (`step` -1 or 1); its entries stay selected where they went. Both answer where the
    // entry at `follow` went when it was selected (the keyboard stays on it), else where
    // the first selected one did; -1 when nothing was selected.
    Q_INVOKABLE int moveTo(int to, int follow);
    Q_INVOKABLE int moveBy(int step, int follow);
    // Deletes the selected entries as one step; answers the position of the first of them.
    Q_INVOKABLE int removeSelected();

signals:
    void orderChanged();
    void selectionChanged();

private:
    void orderEdited();
    void followLength();
    void changed();
    int reselect(const std::vector<int>& before, const QList<int>& after, int follow);

    QPointer<SceneOrderState> _order;
    std::vector<char> _selected;  // one flag per entry of the working order
    int _count = 0;
    int _anchor = -1;
    int _revision = 0;
    bool _editing = false;  // an edit of the selection's own is under way
};

}  // namespace lanternmoth
