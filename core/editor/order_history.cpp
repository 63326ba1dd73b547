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

bool OrderHistory::undo(SceneOrder& order) {
    if (_done.empty())
        return false;
    _done.back().revertOn(order);
    _undone.push_back(std::move(_done.back()));
    _done.pop_back();
    return true;
}

bool OrderHistory::redo(SceneOrder& order) {
    if (_undone.empty())
        return false;
    _undone.back().applyTo(order);
    _done.push_back(std::move(_undone.back()));
    _undone.pop_back();
    return true;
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
