#include "editor/scene_order_editor.h"

#include <algorithm>

namespace lanternmoth {

bool SceneOrderEditor::takeFirstLoadedOrder(SceneOrder loaded) {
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
    if (from < to)
        --to;
    to = std::clamp(to, 0, size - 1);
    if (from != to) {
        const OrderEntry& moved = order[from];
        take({"move of " + moved.displayName, {{from, {moved}, {}}, {to, {}, {moved}}}});
    }
    markDifferences();
    // Unsaved whenever the orders differ, a shorter working order included: its missing
    // tail has no position to mark, but a deletion there is still unsaved.
    _hasUnsavedChanges = _currentOrder != _storedOrder;
}

void SceneOrderEditor::_toggleOrDeleteAt(int index) {
    if (_pendingDeleteIndex != index) {
        _pendingDeleteIndex = index;
        return;
    }
    if (_currentOrder && index >= 0 && index < static_cast<int>(_currentOrder->size())) {
        const OrderEntry& deleted = (*_currentOrder)[index];
        take({"deletion of " + deleted.displayName, {{index, {deleted}, {}}}});
    }
    _pendingDeleteIndex.reset();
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
    if (_currentOrder && _storedOrder && _currentOrder != _storedOrder)
        _history.record({"reset", {{0, *_currentOrder, *_storedOrder}}});
    _currentOrder = _storedOrder;
    _changedIndices.clear();
    _hasUnsavedChanges = false;
}

void SceneOrderEditor::_saveSucceeded(const SceneOrder& saved) {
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
        const bool standsForFile = entry.fileName
                                       ? *entry.fileName == fileName
                                       : !entry.missing() && entry.displayName == formerName;
        if (standsForFile && entry.displayName != displayName) {
            entry.displayName = displayName;
            renamed = true;
        }
    };
    for (std::optional<SceneOrder>* order : {&_storedOrder, &_currentOrder}) {
        if (*order)
            std::for_each((*order)->begin(), (*order)->end(), rename);
    }
    _history.forEachEntry(rename);  // an undone deletion comes back under the new name
    return renamed;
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
    followHistory();
    return true;
}

void SceneOrderEditor::take(OrderStep step) {
    step.applyTo(*_currentOrder);
    _history.record(std::move(step));
}

void SceneOrderEditor::followHistory() {
    markDifferences();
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
    const std::size_t common = std::min(stored.size(), current.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (stored[i] != current[i])
            _changedIndices.insert(static_cast<int>(i));
    }
    for (std::size_t i = stored.size(); i < current.size(); ++i)
        _changedIndices.insert(static_cast<int>(i));
}

}  // namespace lanternmoth
