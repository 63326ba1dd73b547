/*
 * Holds a working order beside a stored one, with marks and an unsaved flag about the two. An edit
 * describes itself as an OrderStep built from the entries as they stand, and take applies and
 * records it, so that undo can play it back. Edits of one entry set the marks and the flag
 * themselves, while edits of many, undo and redo end in followHistory, which compares the orders.
 * Orders from the device replace both sides; a finished save replaces only the stored one.
 */
#include "editor/scene_order_editor.h"

#include <algorithm>
#include <map>

namespace lanternmoth {

bool SceneOrderEditor::takeFirstLoadedOrder(SceneOrder loaded) {
    // An empty order is turned away without being kept, so a later one with entries can still be
    // the first.
    if (_currentOrder || loaded.empty())
        return false;
    _currentOrder = loaded;
    _storedOrder = std::move(loaded);
    return true;
}

void SceneOrderEditor::_onReorder(int from, int to) {
    if (!_currentOrder)
        return;
    SceneOrder& order = *_currentOrder;
    const int size = static_cast<int>(order.size());
    if (from < 0 || from >= size)
        return;
    // Taking the entry out shifts everything below it up by one: from 0 to 2 becomes 1, and from 0
    // to 1 becomes 0, which is no move and records no step.
    if (from < to)
        --to;
    to = std::clamp(to, 0, size - 1);
    if (from != to) {
        const OrderEntry& moved = order[from];
        // `moved` refers into the order, but the splices hold copies made before take changes
        // anything. The removal plays first, so the insertion's position counts in the shortened
        // order.
        take({"move of " + moved.displayName, {{from, {moved}, {}}, {to, {}, {moved}}}});
    }
    markDifferences();
    // Unsaved whenever the orders differ, a shorter working order included: its missing
    // tail has no position to mark, but a deletion there is still unsaved.
    _hasUnsavedChanges = _currentOrder != _storedOrder;
}

void SceneOrderEditor::_toggleOrDeleteAt(int index) {
    // With nothing armed the empty optional differs from any index, so a first tap arms and
    // returns.
    if (_pendingDeleteIndex != index) {
        _pendingDeleteIndex = index;
        return;
    }
    if (_currentOrder && index >= 0 && index < static_cast<int>(_currentOrder->size())) {
        const OrderEntry& deleted = (*_currentOrder)[index];
        take({"deletion of " + deleted.displayName, {{index, {deleted}, {}}}});
    }
    _pendingDeleteIndex.reset();
    // Marks every remaining position, not just those that differ; a later undo or redo narrows the
    // marks to the differences.
    markAll();
    _hasUnsavedChanges = true;
}

bool SceneOrderEditor::_clearPendingDelete() {
    if (!_pendingDeleteIndex)
        return false;
    _pendingDeleteIndex.reset();
    return true;
}

void SceneOrderEditor::_handleExternalDrop(const OrderEntry& entry, int position) {
    // Without an order yet, the entry goes into a new empty one, where the clamp leaves only
    // position 0.
    if (!_currentOrder)
        _currentOrder.emplace();
    SceneOrder& order = *_currentOrder;
    position = std::clamp(position, 0, static_cast<int>(order.size()));
    take({"insertion of " + entry.displayName, {{position, {}, {entry}}}});
    markAll();
    _hasUnsavedChanges = true;
    _pendingDeleteIndex.reset();
}

void SceneOrderEditor::_handleExternalReplace(const OrderEntry& entry, int position) {
    if (!_currentOrder)
        _currentOrder.emplace();
    SceneOrder& order = *_currentOrder;
    if (position >= 0 && position < static_cast<int>(order.size())) {
        take({"replacement of " + order[position].displayName,
              {{position, {order[position]}, {entry}}}});
    }
    markAll();
    _hasUnsavedChanges = true;
    _pendingDeleteIndex.reset();
}

void SceneOrderEditor::_resetChanges() {
    // Recorded before the assignment below, while the working order is still there to copy. The
    // step carries no marksBefore, so undoing a reset takes its marks from comparing the orders.
    if (_currentOrder && _storedOrder && _currentOrder != _storedOrder)
        _history.record({"reset", {{0, *_currentOrder, *_storedOrder}}});
    _currentOrder = _storedOrder;
    _changedIndices.clear();
    _hasUnsavedChanges = false;
}

void SceneOrderEditor::_saveSucceeded(const SceneOrder& saved) {
    // The history is kept, so undo can go back past a save; the flag then comes from comparing
    // with this new stored order.
    _storedOrder = saved;
    if (_currentOrder == _storedOrder) {
        _changedIndices.clear();
        _hasUnsavedChanges = false;
        return;
    }
    markDifferences();
    _hasUnsavedChanges = true;
}

void SceneOrderEditor::_refreshed(SceneOrder loaded) {
    _history.clear();
    _currentOrder = loaded;
    _storedOrder = std::move(loaded);
    clearMarks();
}

void SceneOrderEditor::_restored(const SceneOrder& loaded, const std::string& stepName) {
    // The marks are copied into the step here because clearMarks empties them below. marksBefore
    // is set even when there were none, a case _undo checks for.
    if (_currentOrder && *_currentOrder != loaded)
        _history.record({stepName, {{0, *_currentOrder, loaded}}, _changedIndices});
    _currentOrder = loaded;
    _storedOrder = loaded;
    clearMarks();
}

// A new order from the device: nothing in it is marked, and no position stays armed or
// lit, for another scene may stand there now.
void SceneOrderEditor::clearMarks() {
    _changedIndices.clear();
    _hasUnsavedChanges = false;
    _pendingDeleteIndex.reset();
    _hoverInsertIndex.reset();
}

bool SceneOrderEditor::_sceneRenamed(const std::string& fileName, const std::string& displayName,
                                     const std::optional<std::string>& formerName) {
    bool renamed = false;
    const auto rename = [&](OrderEntry& entry) {
        // An entry with a file is matched by that file alone, so a namesake from another file
        // keeps its name. An empty `formerName` equals no string, so without it the entries that
        // have no file stay as they are.
        const bool standsForFile = entry.fileName
                                       ? *entry.fileName == fileName
                                       : !entry.missing() && entry.displayName == formerName;
        if (standsForFile && entry.displayName != displayName) {
            entry.displayName = displayName;
            renamed = true;
        }
    };
    // Both orders take the new name, so the rename is not itself a difference when they are next
    // compared.
    for (std::optional<SceneOrder>* order : {&_storedOrder, &_currentOrder}) {
        if (*order)
            std::for_each((*order)->begin(), (*order)->end(), rename);
    }
    // The same lambda runs here, so the answer is true even when only a recorded step held the old
    // name.
    _history.forEachEntry(rename);  // an undone deletion comes back under the new name
    return renamed;
}

namespace {

// The chosen positions inside an order of `size`, each once, in order.
std::vector<int> chosenInOrder(const std::vector<int>& indices, int size) {
    std::vector<int> chosen;
    for (const int at : indices) {
        if (at >= 0 && at < size)
            chosen.push_back(at);
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first: {3, 1, 3, 9} in
    // an order of 5 becomes {1, 3}.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

}  // namespace

// Reads the name from the order as it stands, so it must run before the edit is applied. An empty
// choice gives "of 0 scenes", which never reaches the history, as the callers then change nothing.
std::string SceneOrderEditor::namedFor(const std::string& edit,
                                       const std::vector<int>& chosen) const {
    if (chosen.size() == 1)
        return edit + " of " +
               (*_currentOrder)[static_cast<std::size_t>(chosen.front())].displayName;
    return edit + " of " + std::to_string(chosen.size()) + " scenes";
}

// Needs a working order and a permutation of exactly its length, as neither is checked.
std::vector<int> SceneOrderEditor::rearrange(const Arrangement& arrangement,
                                             const std::string& stepName) {
    SceneOrder& order = *_currentOrder;
    const int size = static_cast<int>(order.size());
    // Only the stretch between the first and the last entry that moved goes into the
    // step, so a move of a few entries in a long order keeps little.
    int first = 0;
    // For {0, 2, 1, 3} the stretch is 1 to 2. An arrangement that moves nothing runs `first` up to
    // `size`, and no step is made.
    while (first < size && arrangement[static_cast<std::size_t>(first)] == first)
        ++first;
    int last = size - 1;
    while (last > first && arrangement[static_cast<std::size_t>(last)] == last)
        --last;
    if (first < size) {
        // Positions outside the stretch map to themselves, so the entries inside only trade places
        // with each other, and both sides of the splice are equally long.
        OrderSplice splice{first, {}, {}};
        splice.removed.assign(order.begin() + first, order.begin() + last + 1);
        splice.inserted.reserve(splice.removed.size());
        for (int i = first; i <= last; ++i)
            splice.inserted.push_back(
                order[static_cast<std::size_t>(arrangement[static_cast<std::size_t>(i)])]);
        take({stepName, {std::move(splice)}});
    }
    // Runs without a step too, so even an edit that moves nothing refreshes the marks and disarms.
    followHistory();
    return newPositions(arrangement);
}

std::vector<int> SceneOrderEditor::_moveEntries(const std::vector<int>& indices, int to) {
    if (!_currentOrder)
        return {};
    const int size = static_cast<int>(_currentOrder->size());
    const std::vector<int> chosen = chosenInOrder(indices, size);
    const std::vector<int> went =
        rearrange(chosenMovedTo(size, chosen, to), namedFor("move", chosen));
    // `went` is indexed by old position: moving 1 and 3 of 5 to 4 puts them at 2 and 3.
    std::vector<int> now;
    for (const int at : chosen)
        now.push_back(went[static_cast<std::size_t>(at)]);
    return now;
}

std::vector<int> SceneOrderEditor::_moveEntriesBy(const std::vector<int>& indices, int step) {
    if (!_currentOrder)
        return {};
    const int size = static_cast<int>(_currentOrder->size());
    const std::vector<int> chosen = chosenInOrder(indices, size);
    // Named for the entries that move: one blocked at an end stays where it is.
    const Arrangement arranged = chosenMovedBy(size, chosen, step);
    // With 0 and 2 of 4 chosen and `step` -1, entry 0 is blocked and 2 goes to 1: the step is
    // named for that one entry, while the answer covers both, {0, 1}.
    const std::vector<int> goes = newPositions(arranged);
    std::vector<int> moved;
    for (const int at : chosen) {
        if (goes[static_cast<std::size_t>(at)] != at)
            moved.push_back(at);
    }
    const std::vector<int> went = rearrange(arranged, namedFor("move", moved));
    std::vector<int> now;
    for (const int at : chosen)
        now.push_back(went[static_cast<std::size_t>(at)]);
    return now;
}

void SceneOrderEditor::_deleteEntries(const std::vector<int>& indices) {
    if (!_currentOrder)
        return;
    SceneOrder& order = *_currentOrder;
    const std::vector<int> chosen = chosenInOrder(indices, static_cast<int>(order.size()));
    if (!chosen.empty()) {
        // One splice from the first deleted entry to the last: what lay between them stays.
        const int first = chosen.front();
        const int last = chosen.back();
        OrderSplice splice{first, {}, {}};
        splice.removed.assign(order.begin() + first, order.begin() + last + 1);
        // `next` walks `chosen` alongside i, which works because the positions are sorted and
        // unique. Deleting 1 and 3 of 5 takes out 1 to 3 and puts back 2.
        std::size_t next = 0;
        for (int i = first; i <= last; ++i) {
            if (next < chosen.size() && chosen[next] == i)
                ++next;
            else
                splice.inserted.push_back(order[static_cast<std::size_t>(i)]);
        }
        take({namedFor("deletion", chosen), {std::move(splice)}});
    }
    followHistory();
}

void SceneOrderEditor::_sortByName(const std::vector<std::string>& labels) {
    // The sort answers with positions in `labels`, which rearrange uses as positions in the order,
    // so the two lengths must agree.
    if (!_currentOrder || labels.size() != _currentOrder->size())
        return;
    rearrange(sortedByKeys(labels), "sort by name");
}

void SceneOrderEditor::_sortByFileOrder(const std::vector<std::string>& fileOrder) {
    if (!_currentOrder)
        return;
    std::map<std::string, int> rankOf;
    for (std::size_t i = 0; i < fileOrder.size(); ++i)
        rankOf.emplace(fileOrder[i], static_cast<int>(i));
    std::vector<int> ranks;
    ranks.reserve(_currentOrder->size());
    for (const OrderEntry& entry : *_currentOrder) {
        // With three files listed the ranks run from 0 to 2, and an entry without a listed file
        // gets 3. Those entries share that rank, so the stable sort keeps them in their present
        // order.
        const auto found = entry.fileName ? rankOf.find(*entry.fileName) : rankOf.end();
        ranks.push_back(found != rankOf.end() ? found->second : static_cast<int>(fileOrder.size()));
    }
    rearrange(sortedByRank(ranks), "sort in the panel's order");
}

void SceneOrderEditor::_reverseOrder() {
    if (_currentOrder)
        rearrange(reversedOrder(static_cast<int>(_currentOrder->size())), "reversal of the order");
}

bool SceneOrderEditor::setHoverInsertIndex(std::optional<int> index) {
    if (_hoverInsertIndex == index)
        return false;
    _hoverInsertIndex = index;
    return true;
}

bool SceneOrderEditor::_undo() {
    const OrderStep* step = _currentOrder ? _history.undo(*_currentOrder) : nullptr;
    if (!step)
        return false;
    // Must come before the marks are put back: it overwrites _changedIndices and sets the unsaved
    // flag that the condition below reads. It leaves the history alone, so `step` still points at
    // a kept step.
    followHistory();
    // The marks the order had before a restore come back with it, while they still say
    // something: not once the order is the saved one again (a save since), and not where
    // there were none to keep (the order was saved when the device changed it).
    if (step->marksBefore && _hasUnsavedChanges && !step->marksBefore->empty())
        _changedIndices = *step->marksBefore;
    return true;
}

bool SceneOrderEditor::_redo() {
    if (!_currentOrder || !_history.redo(*_currentOrder))
        return false;
    // No kept marks are put back here, since marksBefore describes the order before the step, not
    // after it.
    followHistory();
    return true;
}

void SceneOrderEditor::take(OrderStep step) {
    // Needs a working order. `step` is taken by value and owns its entries, so changing the order
    // cannot alter them; it is applied first because the next line moves it away.
    step.applyTo(*_currentOrder);
    _history.record(std::move(step));
}

void SceneOrderEditor::followHistory() {
    markDifferences();
    // An order, even an empty one, differs from an empty optional, so with nothing stored the
    // working order counts as unsaved.
    _hasUnsavedChanges = _currentOrder != _storedOrder;
    _pendingDeleteIndex.reset();
}

void SceneOrderEditor::markAll() {
    _changedIndices.clear();
    const int size = _currentOrder ? static_cast<int>(_currentOrder->size()) : 0;
    for (int i = 0; i < size; ++i)
        _changedIndices.insert(i);
}

void SceneOrderEditor::markDifferences() {
    _changedIndices.clear();
    const SceneOrder empty;
    const SceneOrder& stored = _storedOrder ? *_storedOrder : empty;
    const SceneOrder& current = _currentOrder ? *_currentOrder : empty;
    // Compared position by position, not entry by entry: stored A B C against working A C marks
    // only 1, although what happened was a deletion.
    const std::size_t common = std::min(stored.size(), current.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (stored[i] != current[i])
            _changedIndices.insert(static_cast<int>(i));
    }
    // Runs only when the working order is the longer: stored A against working A B C marks 1 and
    // 2.
    for (std::size_t i = stored.size(); i < current.size(); ++i)
        _changedIndices.insert(static_cast<int>(i));
}

}  // namespace lanternmoth
