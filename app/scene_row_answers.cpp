#include "scene_row_answers.h"

#include "content/scene_scan.h"
#include "editor/editor_refresh.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

namespace {

std::vector<std::string> toStd(const QStringList& names) {
    std::vector<std::string> converted;
    converted.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        converted.push_back(name.toStdString());
    return converted;
}

bool everyEntryAnswered(const SceneOrder& order, const QHash<QString, EntryShown>& answers) {
    for (const OrderEntry& entry : order) {
        if (!answers.contains(entryKey(entry)))
            return false;
    }
    return true;
}

}  // namespace

SceneRowAnswers::SceneRowAnswers(QObject* parent) : QObject(parent) {}

void SceneRowAnswers::setSession(DeviceSession* session) {
    if (session == _session)
        return;
    if (_session)
        disconnect(_session, nullptr, this, nullptr);
    _session = session;
    if (session)
        connect(session, &DeviceSession::wroteDevice, this, &SceneRowAnswers::dropAnswersAsked);
    emit sessionChanged();
}

// Answers being made may have read what the write replaced: they are dropped when they
// come, and asked again then.
void SceneRowAnswers::dropAnswersAsked() {
    ++_answersSerial;
    if (_answering)
        _answersOutdated = true;
}

void SceneRowAnswers::setOrder(SceneOrderState* order) {
    if (order == _order)
        return;
    if (_order)
        disconnect(_order, nullptr, this, nullptr);
    _order = order;
    if (order) {
        // The model follows every state change of the order in the same step.
        connect(order, &SceneOrderState::stateChanged, this, &SceneRowAnswers::updateModel);
        connect(order, &SceneOrderState::orderEdited, this, &SceneRowAnswers::answerRows);
        connect(order, &SceneOrderState::lookSeen, this, &SceneRowAnswers::followLook);
    }
    emit orderChanged();
    updateModel();
}

const SceneOrder& SceneRowAnswers::currentOrder() const {
    static const SceneOrder none;
    return _order && _order->editor().currentOrder() ? *_order->editor().currentOrder() : none;
}

std::vector<SceneOrderModel::Row> SceneRowAnswers::rows() const {
    return orderRows(currentOrder(), _entryAnswers,
                     [this](int i) { return _order->editor().changedIndices().contains(i); });
}

void SceneRowAnswers::updateModel() {
    // Rows a look made ready on the worker are taken as they are.
    auto prepared = std::exchange(_preparedRows, std::nullopt);
    _orderModel.setRows(prepared ? std::move(*prepared) : rows());
    emit rowsChanged();
}

QVariantList SceneRowAnswers::entries() const {
    QVariantList shown;
    for (const SceneOrderModel::Row& row : rows()) {
        shown.append(QVariantMap{{QStringLiteral("name"), row.name},
                                 {QStringLiteral("file"), row.file},
                                 {QStringLiteral("changed"), row.changed},
                                 {QStringLiteral("label"), row.label},
                                 {QStringLiteral("editable"), row.editable},
                                 {QStringLiteral("missing"), row.missing},
                                 {QStringLiteral("damage"), row.damage},
                                 {QStringLiteral("labelStandIn"), row.labelStandIn}});
    }
    return shown;
}

QVariantMap SceneRowAnswers::availableAnswers() const {
    QVariantMap shown;
    for (auto answer = _availableAnswers.cbegin(); answer != _availableAnswers.cend(); ++answer)
        shown.insert(answer.key(), answer->toMap());
    return shown;
}

QVariantMap SceneRowAnswers::availableAnswer(const QString& fileName) const {
    const auto answer = _availableAnswers.constFind(fileName);
    return answer != _availableAnswers.cend() ? answer->toMap() : QVariantMap();
}

// The order has seen the session's newest look. Its answers are every row's when they
// cover the order as it stands (always so when the order is the look's); otherwise they
// show until the rows the look did not answer are answered again.
void SceneRowAnswers::followLook(bool orderTaken) {
    const PreparedRefresh* look = _session ? _session->look() : nullptr;
    if (!look || _session->generation() == _lookShown) {
        answerRows();  // no new look: a failure, or one seen before
        return;
    }
    _lookShown = _session->generation();
    // Answers still being made were asked before this look: they are dropped when they
    // come, and so is any request that waited for them.
    ++_answersSerial;
    _answersOutdated = false;
    if (orderTaken || everyEntryAnswered(currentOrder(), look->answers.entries)) {
        const bool entriesChanged = installAnswers(look->answers);
        if (orderTaken)
            _preparedRows = look->rows;  // the order's state change that follows shows them
        else if (entriesChanged)
            updateModel();
        setAnswered();
        return;
    }
    ShownAnswers shown = look->answers;
    for (auto answer = _entryAnswers.cbegin(); answer != _entryAnswers.cend(); ++answer) {
        if (!shown.entries.contains(answer.key()))
            shown.entries.insert(answer.key(), answer.value());
    }
    if (installAnswers(shown))
        updateModel();
    answerRows();
}

bool SceneRowAnswers::installAnswers(const ShownAnswers& answers) {
    // Unchanged answers redraw nothing (a drag in progress keeps its rows).
    if (answers.available != _availableAnswers) {
        _availableAnswers = answers.available;
        ++_answersRevision;
        emit answersChanged();
    }
    if (answers.entries == _entryAnswers)
        return false;
    _entryAnswers = answers.entries;
    return true;
}

void SceneRowAnswers::setAnswered() {
    if (_rowsAnswered)
        return;
    _rowsAnswered = true;
    emit answersChanged();
}

// Asks every row's questions again from one scan off the UI thread. A request for the
// rows the running scan answers joins it; others that come while a scan runs are folded
// into one more scan after it, so a burst of edits costs at most two.
void SceneRowAnswers::answerRows() {
    if (!_session)
        return;
    if (_rowsAnswered) {
        _rowsAnswered = false;
        emit answersChanged();
    }
    std::pair<SceneOrder, std::vector<std::string>> request{currentOrder(),
                                                            toStd(_session->availableScenes())};
    if (_answering) {
        if (request != _answeringFor || _answeringSerial != _answersSerial)
            _answersOutdated = true;
        return;
    }
    _answering = true;
    _answersOutdated = false;
    _answeringFor = std::move(request);
    _answeringSerial = _answersSerial;
    _session->run(
        this,
        [device = _session->devicePath().toStdString(), request = _answeringFor] {
            SceneScan scan(device);
            return showAnswers(
                lanternmoth::answerRows(scan, appStockScenes(), request.first, request.second));
        },
        [this](const Attempt<ShownAnswers>& result) {
            _answering = false;
            const bool current = result.value && _answeringSerial == _answersSerial;
            if (current && installAnswers(*result.value))
                updateModel();
            if (_answersOutdated)
                answerRows();
            else if (current)
                setAnswered();
        });
}

}  // namespace lanternmoth
