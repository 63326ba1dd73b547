/*
 * Carries device data and user edits into the order list's model. Loads start only once
 * componentComplete has run; startLoads then fetches the order, the scenes folder's files and the
 * row answers in one refresh, and showLoadedRows puts them on show. Edits go through _editor and
 * end in changed(), which redraws from the answers at hand and has answerRows scan the device for
 * new ones. Replies come back later and possibly out of date, so two counters judge them:
 * _loadGeneration for loads and _answersSerial for answer scans.
 */
#include "common_detail_view_state.h"

#include <QMouseEvent>

#include <algorithm>

#include "content/scene_lookups.h"
#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "editor/editor_refresh.h"
#include "editor/scene_order_loading.h"
#include "future_result.h"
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

}  // namespace

CommonDetailViewState::CommonDetailViewState(QObject* parent) : QObject(parent) {
    // The model follows every state change in the same step.
    // Rows a load made ready on the worker are taken as they are.
    connect(this, &CommonDetailViewState::stateChanged, this, [this] {
        // Emptying the slot makes the prepared rows good for one update only. The next
        // stateChanged builds its rows from the editor again, so a later edit is not hidden behind
        // rows from the load.
        auto prepared = std::exchange(_preparedRows, std::nullopt);
        _orderModel.setRows(prepared ? std::move(*prepared) : rows());
    });
}

void CommonDetailViewState::setDevicePath(const QString& path) {
    if (path == _devicePath)
        return;
    _devicePath = path;
    emit devicePathChanged();
    // QML sets initial properties before componentComplete, so a path given there is only stored
    // and the first load starts once, with the component's properties in place.
    if (_started)
        startLoads();
}

void CommonDetailViewState::componentComplete() {
    _started = true;
    startLoads();
}

// May be called while an earlier load runs: the new generation number makes that one's result
// count for nothing, and both lists go back to Pending together because one refresh serves them
// both.
void CommonDetailViewState::startLoads() {
    const int generation = ++_loadGeneration;
    _orderLoad = Pending;
    _availableLoad = Pending;
    emit loadsChanged();
    whenAnswered(this, refreshOnPool(_devicePath),
              [this, generation](Attempt<PreparedRefresh> result) {
                  // If the path changes twice quickly, the first load holds generation 1 while
                  // _loadGeneration is already 2, so its result is dropped and cannot show one
                  // device's order under another's path.
                  if (generation != _loadGeneration)
                      return;
                  _orderLoad = result.value ? Done : Failed;
                  _orderLoadError = result.failure;
                  // A failed load leaves the editor's order alone but empties the available files,
                  // so the rows still held are asked about again with that empty list.
                  if (!result.value) {
                      setAvailableScenes(std::nullopt, result.failure);
                      emit loadsChanged();
                      answerRows();
                      return;
                  }
                  PreparedRefresh& loaded = *result.value;
                  takePlaylistState(loaded.loaded);
                  // Both flags must be read before takeFirstLoadedOrder: the call can give the
                  // editor an order, and it is handed the loaded one by move.
                  const bool hadOrder = _editor.currentOrder().has_value();
                  const bool loadedNone = loaded.loaded.order.empty();
                  // The first order the editor holds is the one a save must find unchanged.
                  if (!hadOrder)
                      _loadedPlaylist = std::move(loaded.loaded.playlistText);
                  const bool taken = _editor.takeFirstLoadedOrder(std::move(loaded.loaded.order));
                  setAvailableScenes(std::move(loaded.availableScenes), {});
                  // An empty order taken by no one is still the order the answers are for.
                  showLoadedRows(std::move(loaded), taken, taken || (!hadOrder && loadedNone));
              },
              [this, generation] {
                  if (generation == _loadGeneration)
                      showLoadSilence();
              },
              [] {});
}

// The lists' places say the device does not answer; a load still under way is dropped
// when it ends.
void CommonDetailViewState::showLoadSilence() {
    ++_loadGeneration;
    const QString silence = QString::fromUtf8(kDeviceNotResponding.data(), kDeviceNotResponding.size());
    // Only the load states, their error texts and the available files change here. The working
    // order stays in the editor, so unsaved edits outlive a device that does not answer.
    _orderLoad = Failed;
    _orderLoadError = silence;
    setAvailableScenes(std::nullopt, silence);
    emit loadsChanged();
}

void CommonDetailViewState::takePlaylistState(const LoadedOrder& loaded) {
    _playlistProblem = QString::fromStdString(loaded.playlistProblem);
    _playlistRead = loaded.playlistRead;
    _playlistReplaceable = loaded.playlistReplaceable;
}

void CommonDetailViewState::setAvailableScenes(std::optional<QStringList> scenes,
                                               const QString& failure) {
    // Sets the state and error without announcing them; the callers emit loadsChanged once their
    // own fields are set too.
    _availableLoad = scenes ? Done : Failed;
    _availableLoadError = failure;
    // No list counts as an empty one, so a failed load clears the files shown, and a second
    // failure in a row emits nothing. value_or copies here, which leaves scenes whole for the move
    // below.
    if (scenes.value_or(QStringList()) != _availableScenes) {
        _availableScenes = std::move(scenes).value_or(QStringList());
        emit availableScenesChanged();
    }
}

void CommonDetailViewState::showLoadedRows(PreparedRefresh loaded, bool orderReplaced,
                                           bool answersFit) {
    bool entriesChanged = false;
    if (answersFit) {
        // Answers still being made were asked before this look at the device: they are
        // dropped when they come, and so is any request that waited for them.
        ++_answersSerial;
        // With a scan running under serial 3 and the serial now 4, its reply is not installed, and
        // the cleared flag keeps it from starting another scan.
        _answersOutdated = false;
        entriesChanged = installAnswers(loaded.answers);
    }
    if (orderReplaced || entriesChanged) {
        // The rows must be in place before stateChanged, whose handler in the constructor takes
        // them. When only the answers changed, the slot stays empty and the handler builds the
        // rows from the editor's order.
        if (orderReplaced)
            _preparedRows = std::move(loaded.rows);
        emit stateChanged();
    }
    emit loadsChanged();
    if (!answersFit) {
        answerRows();
    } else if (!_rowsAnswered) {
        _rowsAnswered = true;
        emit answersChanged();
    }
}

// The two halves are announced differently: available files through answersChanged here, entries
// through the stateChanged the caller emits on true. That lets showLoadedRows fold a new order and
// new answers into one redraw.
bool CommonDetailViewState::installAnswers(const ShownAnswers& answers) {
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

QVariantMap CommonDetailViewState::availableAnswers() const {
    QVariantMap shown;
    for (auto answer = _availableAnswers.cbegin(); answer != _availableAnswers.cend(); ++answer)
        shown.insert(answer.key(), answer->toMap());
    return shown;
}

// A file with no answer yet gives an empty map, so callers must cope with absent keys.
QVariantMap CommonDetailViewState::availableAnswer(const QString& fileName) const {
    const auto answer = _availableAnswers.constFind(fileName);
    return answer != _availableAnswers.cend() ? answer->toMap() : QVariantMap();
}

std::vector<SceneOrderModel::Row> CommonDetailViewState::rows() const {
    return orderRows(_editor.currentOrder().value_or(SceneOrder{}), _entryAnswers,
                     [this](int i) { return _editor.changedIndices().contains(i); });
}

// Built from rows(), as the model is when no prepared rows wait, so both views of the order follow
// the same answers and change marks.
QVariantList CommonDetailViewState::entries() const {
    QVariantList shown;
    for (const SceneOrderModel::Row& row : rows()) {
        shown.append(QVariantMap{{QStringLiteral("name"), row.name},
                                 {QStringLiteral("file"), row.file},
                                 {QStringLiteral("changed"), row.changed},
                                 {QStringLiteral("label"), row.label},
                                 {QStringLiteral("editable"), row.editable},
                                 {QStringLiteral("missing"), row.missing},
                                 {QStringLiteral("damage"), row.damage}});
    }
    return shown;
}

// Any negative index means no hover position, matching the -1 the getter returns for none.
void CommonDetailViewState::setHoverInsertIndex(int index) {
    if (_editor.setHoverInsertIndex(index < 0 ? std::nullopt : std::optional<int>(index)))
        emit stateChanged();
}

void CommonDetailViewState::setListArea(QQuickItem* item) {
    if (_listArea == item)
        return;
    _listArea = item;
    emit listAreaChanged();
}

void CommonDetailViewState::setTapArea(QQuickItem* item) {
    if (_tapArea == item)
        return;
    // Without this, the former area would still report its window changes and pull the event
    // filter over to its own window.
    if (_tapArea)
        disconnect(_tapArea, nullptr, this, nullptr);
    _tapArea = item;
    if (item) {
        connect(item, &QQuickItem::windowChanged, this, &CommonDetailViewState::watchPressesIn);
        // windowChanged tells only of later changes, so the window the item is already in must be
        // taken up by hand. It may be null, and then watchPressesIn only removes the old filter.
        watchPressesIn(item->window());
    }
    emit tapAreaChanged();
}

// Keeps the filter on one window at a time: it leaves the old window before the new one gets it,
// so a press is not handled twice.
void CommonDetailViewState::watchPressesIn(QQuickWindow* window) {
    if (_filteredWindow)
        _filteredWindow->removeEventFilter(this);
    _filteredWindow = window;
    if (window)
        window->installEventFilter(this);
}

// Sees every press of the window before the items do, and never takes it from them.
bool CommonDetailViewState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _filteredWindow && event->type() == QEvent::MouseButtonPress && _tapArea &&
        _tapArea->isVisible()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The hit test needs the area's own coordinates, while handleGlobalTapDown gets the screen
        // position because it compares against the list's box on the screen.
        const QPointF local = _tapArea->mapFromScene(press->scenePosition());
        if (_tapArea->contains(local))
            handleGlobalTapDown(press->globalPosition());
    }
    return QObject::eventFilter(watched, event);
}

void CommonDetailViewState::onReorder(int from, int to) {
    _editor._onReorder(from, to);
    changed();
}

void CommonDetailViewState::toggleOrDeleteAt(int index) {
    _editor._toggleOrDeleteAt(index);
    changed();
}

// Only a mark changes, not the order or the files the answers depend on, so the rows are redrawn
// without a new device scan.
void CommonDetailViewState::clearPendingDelete() {
    if (_editor._clearPendingDelete())
        emit stateChanged();
}

void CommonDetailViewState::handleGlobalTapDown(QPointF screenPosition) {
    if (!_editor.pendingDeleteIndex())
        return;
    QQuickItem* area = _listArea;
    // A list that is hidden, in no window or without size cannot contain the press, so the armed
    // deletion is cleared as for a press outside.
    if (area && area->isVisible() && area->window() && area->width() > 0 && area->height() > 0) {
        // With the left edge at 100 and a width of 200, a press at x = 100 is inside and one at x
        // = 300 is outside.
        const QPointF topLeft = area->mapToGlobal(QPointF(0, 0));
        // Left and top edges belong to the box, right and bottom edges do not.
        const bool inside =
            screenPosition.x() >= topLeft.x() && screenPosition.x() < topLeft.x() + area->width() &&
            screenPosition.y() >= topLeft.y() && screenPosition.y() < topLeft.y() + area->height();
        if (inside)
            return;
    }
    clearPendingDelete();
}

// The entry a dropped file becomes is looked up on the device off the UI thread; drops
// are applied in the order their lookups complete. `apply` answers where the entry went.
template <typename Apply>
void CommonDetailViewState::lookUpDroppedScene(const QString& fileName, Apply apply) {
    // The worker gets copies of the path and name and touches no member, so a path change during
    // the lookup does not affect it.
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    whenReady(this, attemptOnDevice(device, [device, file] {
                  SceneScan scan(device);
                  return droppedSceneEntry(scan, appStockScenes(), file);
              }),
              [this, file, apply](const Attempt<OrderEntry>& result) {
                  // A failed lookup still places the scene, as an entry made from the dropped file
                  // name alone.
                  const int placed = apply(result.value.value_or(OrderEntry{file, std::nullopt}));
                  // Must come before entryPlaced, so that the model already holds the row its
                  // listeners are pointed to.
                  changed();
                  if (placed >= 0)
                      emit entryPlaced(placed);
              });
}

void CommonDetailViewState::handleExternalDrop(const QString& fileName, int position) {
    lookUpDroppedScene(fileName, [this, position](const OrderEntry& entry) {
        _editor._handleExternalDrop(entry, position);
        // The count is read after the editor took the drop: with 4 entries by then, position 9 is
        // reported as 3 and -2 as 0.
        return std::clamp(position, 0, entryCount() - 1);
    });
}

void CommonDetailViewState::handleExternalReplace(const QString& fileName, int position) {
    lookUpDroppedScene(fileName, [this, position](const OrderEntry& entry) {
        _editor._handleExternalReplace(entry, position);
        // In an order of 3 entries, position 3 gives -1: the rows are still refreshed, but no
        // entryPlaced follows.
        return position >= 0 && position < entryCount() ? position : -1;
    });
}

void CommonDetailViewState::changed() {
    emit stateChanged();
    answerRows();
}

// Asks every row's questions again from one scan off the UI thread. A request for the
// rows the running scan answers joins it; others that come while a scan runs are folded
// into one more scan after it, so a burst of edits costs at most two.
void CommonDetailViewState::answerRows() {
    if (_rowsAnswered) {
        _rowsAnswered = false;
        emit answersChanged();
    }
    std::pair<SceneOrder, std::vector<std::string>> request{
        _editor.currentOrder().value_or(SceneOrder{}), toStd(_availableScenes)};
    if (_answering) {
        // The serial is compared as well because a load since the scan began means its reply will
        // be dropped; even an identical request then needs a scan of its own.
        if (request != _answeringFor || _answeringSerial != _answersSerial)
            _answersOutdated = true;
        return;
    }
    _answering = true;
    _answersOutdated = false;
    _answeringFor = std::move(request);
    _answeringSerial = _answersSerial;
    whenReady(this, attemptOnDevice(_devicePath.toStdString(), [device = _devicePath.toStdString(), request = _answeringFor] {
                  SceneScan scan(device);
                  // The free function needs its namespace here, since the member of the same name
                  // would otherwise hide it.
                  return showAnswers(
                      lanternmoth::answerRows(scan, appStockScenes(), request.first, request.second));
              }),
              [this](const Attempt<ShownAnswers>& result) {
                  // Must be cleared before answerRows is called below, which would otherwise take
                  // this finished scan for a running one and return without starting the next.
                  _answering = false;
                  const bool current = result.value && _answeringSerial == _answersSerial;
                  if (current && installAnswers(*result.value))
                      emit stateChanged();
                  // Say edits B and C arrive while A is scanned: both only set the flag, and this
                  // one further scan reads the order as C left it. A's answers may show until
                  // then, but rowsAnswered stays false.
                  if (_answersOutdated) {
                      answerRows();
                  } else if (current) {
                      // Reached only with a usable, up-to-date reply. After a failed scan the rows
                      // stay marked as unanswered until a later request or load succeeds.
                      _rowsAnswered = true;
                      emit answersChanged();
                  }
              });
}

}  // namespace lanternmoth
