/*
 * Takes changes to a scene order back and does them again. A step is a list of splices, played
 * first to last going forward and last to first, with removed and inserted swapped, going back.
 * Before a step touches the order it is tried on a copy, so a step that does not fit leaves the
 * order as it was and empties the history.
 */
#include "editor/order_history.h"

#include <algorithm>

namespace lanternmoth {

namespace {

// The caller must know that `out` stands at `at`: with A B C D, at 1, out B C and in X, the result
// is A X D.
void splice(SceneOrder& order, int at, const SceneOrder& out, const SceneOrder& in) {
    const auto begin = order.begin() + at;
    order.erase(begin, begin + static_cast<std::ptrdiff_t>(out.size()));
    // The erase made `begin` invalid, so the position is worked out again.
    order.insert(order.begin() + at, in.begin(), in.end());
}

// Splices as splice() does, but only when `out` is at `at`; answers whether it was.
bool checkedSplice(SceneOrder& order, int at, const SceneOrder& out, const SceneOrder& in) {
    // The sign is tested before the cast, which would turn -1 into a huge number, and the length
    // before the comparison, which would read past the end.
    if (at < 0 || static_cast<std::size_t>(at) + out.size() > order.size() ||
        !std::equal(out.begin(), out.end(), order.begin() + at))
        return false;
    splice(order, at, out, in);
    return true;
}

}  // namespace

bool OrderStep::appliesTo(const SceneOrder& order) const {
    // Here the first splice must cover the whole order: one that removed 3 entries is refused on
    // an order of 4.
    if (marksBefore && !splices.empty() && order.size() != splices.front().removed.size())
        return false;
    // Each splice's position counts on the ones before it having been played, so they are tried in
    // turn on one copy.
    SceneOrder probe = order;
    return std::all_of(splices.begin(), splices.end(), [&](const OrderSplice& s) {
        return checkedSplice(probe, s.at, s.removed, s.inserted);
    });
}

bool OrderStep::revertsOn(const SceneOrder& order) const {
    if (marksBefore && !splices.empty() && order.size() != splices.back().inserted.size())
        return false;
    SceneOrder probe = order;
    return std::all_of(splices.rbegin(), splices.rend(), [&](const OrderSplice& s) {
        return checkedSplice(probe, s.at, s.inserted, s.removed);
    });
}

void OrderStep::applyTo(SceneOrder& order) const {
    for (const OrderSplice& s : splices)
        splice(order, s.at, s.removed, s.inserted);
}

void OrderStep::revertOn(SceneOrder& order) const {
    for (auto s = splices.rbegin(); s != splices.rend(); ++s)
        splice(order, s->at, s->inserted, s->removed);
}

void OrderHistory::record(OrderStep step) {
    _undone.clear();
    _done.push_back(std::move(step));
    if (_done.size() > kMaxSteps)
        _done.pop_front();
}

void OrderHistory::clear() {
    _done.clear();
    _undone.clear();
}

namespace {

// Plays the last step of `from` on the order (taking it back or doing it again) when it
// `fits` there, and hands it to `to`; answers the step played.
template <typename From, typename To>
const OrderStep* playLast(From& from, To& to, SceneOrder& order,
                          bool (OrderStep::*fits)(const SceneOrder&) const,
                          void (OrderStep::*play)(SceneOrder&) const) {
    if (from.empty() || !(from.back().*fits)(order))
        return nullptr;
    (from.back().*play)(order);
    // A step moves between the lists, so their total does not grow here and needs no trimming.
    to.push_back(std::move(from.back()));
    from.pop_back();
    // Points into `to`, so it is to be used before the history changes again.
    return &to.back();
}

}  // namespace

const OrderStep* OrderHistory::undo(SceneOrder& order) {
    const OrderStep* played =
        playLast(_done, _undone, order, &OrderStep::revertsOn, &OrderStep::revertOn);
    if (!played && canUndo())
        clear();  // the order is not the one its steps were made on
    return played;
}

const OrderStep* OrderHistory::redo(SceneOrder& order) {
    const OrderStep* played =
        playLast(_undone, _done, order, &OrderStep::appliesTo, &OrderStep::applyTo);
    if (!played && canRedo())
        clear();
    return played;
}

// Entries changed here must change alike in the live order, or the next undo finds no match and
// clears the history.
void OrderHistory::forEachEntry(const std::function<void(OrderEntry&)>& visit) {
    const auto visitStep = [&](OrderStep& step) {
        for (OrderSplice& s : step.splices) {
            for (OrderEntry& e : s.removed)
                visit(e);
            for (OrderEntry& e : s.inserted)
                visit(e);
        }
    };
    for (OrderStep& step : _done)
        visitStep(step);
    for (OrderStep& step : _undone)
        visitStep(step);
}

}  // namespace lanternmoth
