#include "editor/order_history.h"

namespace lanternmoth {

namespace {

void splice(SceneOrder& order, int at, const SceneOrder& out, const SceneOrder& in) {
    const auto begin = order.begin() + at;
    order.erase(begin, begin + static_cast<std::ptrdiff_t>(out.size()));
    order.insert(order.begin() + at, in.begin(), in.end());
}

}  // namespace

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

// Plays the last step of `from` on the order (taking it back or doing it again) and hands
// it to `to`.
template <typename From, typename To>
bool playLast(From& from, To& to, SceneOrder& order, void (OrderStep::*play)(SceneOrder&) const) {
    if (from.empty())
        return false;
    (from.back().*play)(order);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return true;
}

}  // namespace

bool OrderHistory::undo(SceneOrder& order) {
    return playLast(_done, _undone, order, &OrderStep::revertOn);
}

bool OrderHistory::redo(SceneOrder& order) {
    return playLast(_undone, _done, order, &OrderStep::applyTo);
}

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
