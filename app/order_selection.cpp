/*
 * Keeps one selected flag for each entry of a scene order, with a running count and the anchor
 * that ranges grow from. Moves and removals hand the selected positions to the order. The order's
 * own edit signal clears the selection, except during a move started here, after which the flags
 * are set again at the positions the order returned. A change of length resets everything.
 */
#include "order_selection.h"

#include <algorithm>

namespace lanternmoth {

OrderSelection::OrderSelection(QObject* parent) : QObject(parent) {}

void OrderSelection::setOrder(SceneOrderState* order) {
    if (order == _order)
        return;
    // Cuts the lambda's connection too, so that the former order can no longer clear this
    // selection.
    if (_order)
        disconnect(_order, nullptr, this, nullptr);
    _order = order;
    if (order) {
        connect(order, &SceneOrderState::orderEdited, this, &OrderSelection::orderEdited);
        connect(order, &SceneOrderState::stateChanged, this, &OrderSelection::followLength);
        // An order read from the device stands in other entries, whatever its length.
        connect(order, &SceneOrderState::lookSeen, this, [this](bool taken) {
            if (taken)
                clear();
        });
    }
    // Clearing comes first: followLength() returns early when the new order is as long as the old
    // one, and the old positions would stay selected.
    clear();
    followLength();
    emit orderChanged();
}

QString OrderSelection::summary() const {
    if (_count == 0)
        return {};
    return QStringLiteral("%1 of %2 selected").arg(_count).arg(_selected.size());
}

bool OrderSelection::isSelected(int index) const {
    return index >= 0 && index < static_cast<int>(_selected.size()) && _selected[index];
}

// An index out of range, such as -1, leaves nothing selected and no anchor.
void OrderSelection::selectOnly(int index) {
    std::fill(_selected.begin(), _selected.end(), 0);
    _count = 0;
    _anchor = -1;
    if (index >= 0 && index < static_cast<int>(_selected.size())) {
        _selected[index] = 1;
        _count = 1;
        _anchor = index;
    }
    changed();
}

void OrderSelection::toggle(int index) {
    if (index < 0 || index >= static_cast<int>(_selected.size()))
        return;
    _selected[index] = !_selected[index];
    _count += _selected[index] ? 1 : -1;
    // The anchor moves here even when the entry was just switched off.
    _anchor = index;
    changed();
}

void OrderSelection::extendTo(int index) {
    const int size = static_cast<int>(_selected.size());
    if (index < 0 || index >= size)
        return;
    // The anchor stays put, so repeated calls pivot around it: with anchor 5, extendTo(2) selects
    // 2 to 5 (count 4), and extendTo(7) then selects 5 to 7 (count 3).
    const int from = _anchor >= 0 && _anchor < size ? _anchor : index;
    std::fill(_selected.begin(), _selected.end(), 0);
    const int first = std::min(from, index);
    const int last = std::max(from, index);
    std::fill(_selected.begin() + first, _selected.begin() + last + 1, 1);
    _count = last - first + 1;
    _anchor = from;
    changed();
}

void OrderSelection::selectAll() {
    std::fill(_selected.begin(), _selected.end(), 1);
    _count = static_cast<int>(_selected.size());
    if (_anchor < 0 && _count > 0)
        _anchor = 0;
    changed();
}

void OrderSelection::clear() {
    // Both are tested because toggling the last entry off leaves a count of 0 with an anchor still
    // set.
    if (_count == 0 && _anchor < 0)
        return;
    std::fill(_selected.begin(), _selected.end(), 0);
    _count = 0;
    _anchor = -1;
    changed();
}

QList<int> OrderSelection::indices() const {
    QList<int> chosen;
    chosen.reserve(_count);
    for (int i = 0; i < static_cast<int>(_selected.size()); ++i) {
        if (_selected[i])
            chosen.append(i);
    }
    return chosen;
}

int OrderSelection::moveTo(int to, int follow) {
    if (!_order || _count == 0)
        return -1;
    const QList<int> chosen = indices();
    // While this is set, orderEdited() leaves the selection alone; reselect() still needs the old
    // anchor.
    _editing = true;
    const QList<int> now = _order->moveEntries(chosen, to);
    _editing = false;
    return reselect({chosen.begin(), chosen.end()}, now, follow);
}

int OrderSelection::moveBy(int step, int follow) {
    if (!_order || _count == 0)
        return -1;
    const QList<int> chosen = indices();
    _editing = true;
    const QList<int> now = _order->moveEntriesBy(chosen, step);
    _editing = false;
    return reselect({chosen.begin(), chosen.end()}, now, follow);
}

int OrderSelection::removeSelected() {
    if (!_order || _count == 0)
        return -1;
    const QList<int> chosen = indices();
    _order->deleteEntries(chosen);  // the edit clears the selection
    // The positions were gathered in ascending order, so this is the lowest one removed.
    return chosen.front();
}

// After a move: the moved entries selected where they went, the anchor and the followed
// entry with them.
int OrderSelection::reselect(const std::vector<int>& before, const QList<int>& after, int follow) {
    if (after.size() != static_cast<qsizetype>(before.size())) {
        clear();  // the move did not happen (a save is under way)
        return -1;
    }
    followLength();
    std::fill(_selected.begin(), _selected.end(), 0);
    // There is a first element: callers return early on an empty selection, and the sizes match.
    // It stands in when the followed entry or the anchor was not among those moved.
    int followed = after.front();
    int anchor = after.front();
    // Both lists run in step: with before {1, 3}, after {4, 5} and follow 3, the result is 5.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const int now = after[static_cast<qsizetype>(i)];
        if (now >= 0 && now < static_cast<int>(_selected.size()))
            _selected[now] = 1;
        if (before[i] == follow)
            followed = now;
        if (before[i] == _anchor)
            anchor = now;
    }
    // Counted from the flags, since a position out of range set none.
    _count = static_cast<int>(std::count(_selected.begin(), _selected.end(), 1));
    _anchor = anchor;
    changed();
    return followed;
}

void OrderSelection::orderEdited() {
    if (!_editing)
        clear();
}

// A new working order of another length (a reload, an entry dropped in): the positions
// say nothing of it any more.
void OrderSelection::followLength() {
    // Without an order the length is 0, which empties the flags.
    const std::size_t size = _order ? static_cast<std::size_t>(_order->entryCount()) : 0;
    if (size == _selected.size())
        return;
    _selected.assign(size, 0);
    _count = 0;
    _anchor = -1;
    changed();
}

void OrderSelection::changed() {
    ++_revision;
    emit selectionChanged();
}

}  // namespace lanternmoth
