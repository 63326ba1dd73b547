// The undo and redo history of the working scene order. Each step keeps only what it
// changed (the entries taken out and put in at a position), so hundreds of steps over a
// long order cost little memory; a reset keeps the two whole orders.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editor/order_entry.h"

namespace lanternmoth {

// At `at`, `removed` was taken out of the order and `inserted` put in its place.
struct OrderSplice {
    int at = 0;
    SceneOrder removed;
    SceneOrder inserted;
};

struct OrderStep {
    std::string name;                  // what the step did, e.g. "move of Sunrise"
    std::vector<OrderSplice> splices;  // applied in this order
    // Set for a step that put an order from the device in place of the whole working order
    // (a restore, a change made on the device): the marks the working order had before it,
    // which taking the step back puts back with that order. Such a step plays only on an
    // order of exactly the length it left or found, not on one that merely begins alike.
    std::optional<std::set<int>> marksBefore = std::nullopt;

    // Does the step again, or takes it back, on the order it was made on.
    void applyTo(SceneOrder& order) const;
    void revertOn(SceneOrder& order) const;
    // Whether the entries the step took out (or put in) are where it left them in `order`,
    // so that doing it again (or taking it back) changes what the step changed and nothing else.
    bool appliesTo(const SceneOrder& order) const;
    bool revertsOn(const SceneOrder& order) const;
};

class OrderHistory {
public:
    // Far beyond a working session; the oldest steps go first.
    static constexpr std::size_t kMaxSteps = 1000;

    // A new step: whatever could be redone is gone.
    void record(OrderStep step);
    void clear();

    bool canUndo() const { return !_done.empty(); }
    bool canRedo() const { return !_undone.empty(); }
    // The name of the step undo or redo would take; empty when there is none.
    std::string undoName() const { return canUndo() ? _done.back().name : std::string(); }
    std::string redoName() const { return canRedo() ? _undone.back().name : std::string(); }

    // Take the last step back on `order` (or do the last undone one again) and answer it;
    // nothing when there is none. A step is only ever played on the order it was made on:
    // one whose entries are not where it left them (which no edit of the editor brings
    // about) is not played, and the history, which no longer describes the order, is cleared.
    const OrderStep* undo(SceneOrder& order);
    const OrderStep* redo(SceneOrder& order);

    // Every entry the history keeps, for a change that applies to all of them (a scene
    // shown under a new name).
    void forEachEntry(const std::function<void(OrderEntry&)>& visit);

private:
    std::deque<OrderStep> _done;
    std::vector<OrderStep> _undone;
};

}  // namespace lanternmoth
