// The scene order editor's state: the working order, the order as last loaded or saved,
// the marks the list draws and the entry armed for deletion. Every operation is one whole
// step; none touches the device (loading and saving hand their results in).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/order_entry.h"
#include "editor/order_history.h"
#include "editor/order_rearrangement.h"

namespace lanternmoth {

class SceneOrderEditor {
public:
    const std::optional<SceneOrder>& storedOrder() const { return _storedOrder; }
    const std::optional<SceneOrder>& currentOrder() const { return _currentOrder; }
    const std::set<int>& changedIndices() const { return _changedIndices; }
    bool hasUnsavedChanges() const { return _hasUnsavedChanges; }
    std::optional<int> pendingDeleteIndex() const { return _pendingDeleteIndex; }
    std::optional<int> hoverInsertIndex() const { return _hoverInsertIndex; }

    // The first non-empty loaded order becomes both orders; later arrivals change nothing.
    // Answers whether the state changed.
    bool takeFirstLoadedOrder(SceneOrder loaded);

    // A drag moved the entry at `from` to `to`, where `to` counts positions before the
    // entry is taken out (moving entry 0 below entry 1 reports 0, 2). Marks positions
    // that differ from the stored order and those beyond its end.
    void _onReorder(int from, int to);
    // A tap on a badge: arms that entry, or deletes it when it is the armed one.
    void _toggleOrDeleteAt(int index);
    // Disarms; answers whether anything was armed.
    bool _clearPendingDelete();
    // Inserts at `position` clamped to the order's ends; marks every position.
    void _handleExternalDrop(const OrderEntry& entry, int position);
    // Replaces the entry at `position` when there is one; marks every position regardless.
    void _handleExternalReplace(const OrderEntry& entry, int position);
    void _resetChanges();
    // A save of `saved` succeeded: it is the stored order now; the working order (which
    // may have changed while the save ran) is compared with it again.
    void _saveSucceeded(const SceneOrder& saved);
    // The device's order, reloaded, replaces both orders and drops unsaved edits, the
    // armed entry and the history, whose steps were made on another order.
    void _refreshed(SceneOrder loaded);
    // The device's order replaces both orders after a restore wrote it (or it changed on
    // the device while nothing here was unsaved). Unlike a reload this is a step of the
    // history, named `stepName`, whenever the working order changes: taking it back brings
    // back the working order as it was, its marks included, now unsaved against the
    // device's order, and the steps before it play on that order again; doing it again
    // puts the device's order back.
    void _restored(const SceneOrder& loaded, const std::string& stepName = "restore");
    // A scene file was rewritten under a new name: every entry that stands for it, in both
    // orders, is shown under that name (as is every entry without a file that was shown
    // under `formerName`, when given). Marks and unsaved changes stay as they were.
    // Answers whether any entry changed.
    bool _sceneRenamed(const std::string& fileName, const std::string& displayName,
                       const std::optional<std::string>& formerName = std::nullopt);
    // Edits of many entries at once (positions in any order; any outside the order are left
    // out). Each is one step of the history, named for what it did ("move of 10 scenes",
    // "move of Sunrise" for one), and none when the order stays as it was. Their marks are
    // the positions that differ from the stored order, as after undo and redo, so that those
    // give back exactly the marks each side of the step had; nothing stays armed.
    // The chosen entries put together at `to` (see chosenMovedTo) or moved a place up or
    // down (see chosenMovedBy); both answer where the chosen entries are now, in order.
    std::vector<int> _moveEntries(const std::vector<int>& indices, int to);
    std::vector<int> _moveEntriesBy(const std::vector<int>& indices, int step);
    void _deleteEntries(const std::vector<int>& indices);
    // By the labels the rows show (one per entry); by the panel's order of scene files,
    // entries of no listed file last; reversed.
    void _sortByName(const std::vector<std::string>& labels);
    void _sortByFileOrder(const std::vector<std::string>& fileOrder);
    void _reverseOrder();

    // Answers whether the value changed.
    bool setHoverInsertIndex(std::optional<int> index);

    // Every change of the working order above is a step that can be taken back and done
    // again. After either, the marks and unsaved changes follow the order as after a
    // reorder, so undoing past a save makes the order unsaved again (taking back a step
    // from the device puts back the marks it found); nothing stays armed.
    // Answer whether there was a step.
    bool _undo();
    bool _redo();
    const OrderHistory& history() const { return _history; }

private:
    void clearMarks();
    void markAll();
    void markDifferences();
    void followHistory();
    // Makes the step on the working order and keeps it for undo.
    void take(OrderStep step);
    // Puts the working order in `arrangement` as one step named `stepName` (when it
    // changes anything) and marks it; answers where each entry went.
    std::vector<int> rearrange(const Arrangement& arrangement, const std::string& stepName);
    // The step name of an edit of `chosen`: the entry's name for one, else their count.
    std::string namedFor(const std::string& edit, const std::vector<int>& chosen) const;

    std::optional<SceneOrder> _storedOrder;
    std::optional<SceneOrder> _currentOrder;
    std::set<int> _changedIndices;
    bool _hasUnsavedChanges = false;
    std::optional<int> _pendingDeleteIndex;
    std::optional<int> _hoverInsertIndex;
    OrderHistory _history;
};

}  // namespace lanternmoth
