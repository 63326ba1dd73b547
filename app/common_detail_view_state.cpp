#include "common_detail_view_state.h"

#include <QMouseEvent>

#include "content/scene_lookups.h"
#include "content/scene_scan.h"
#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "editor/editor_answers.h"
#include "editor/scene_order_loading.h"
#include "future_result.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

namespace {

QString entryKey(const OrderEntry& entry) {
    return QString::fromStdString(entry.displayName) + QChar(0) +
           QString::fromStdString(entry.fileName.value_or("")) +
           (entry.missing() ? QStringLiteral("\1missing") : QString());
}

struct RowAnswers {
    std::vector<std::pair<OrderEntry, EntryAnswer>> entries;
    std::vector<std::pair<std::string, AvailableSceneAnswer>> available;
};

}  // namespace

CommonDetailViewState::CommonDetailViewState(QObject* parent) : QObject(parent) {
    // The model follows every state change in the same step.
    connect(this, &CommonDetailViewState::stateChanged, this,
            [this] { _orderModel.setRows(rows()); });
}

void CommonDetailViewState::setDevicePath(const QString& path) {
    if (path == _devicePath)
        return;
    _devicePath = path;
    emit devicePathChanged();
    if (_started)
        startLoads();
}

void CommonDetailViewState::componentComplete() {
    _started = true;
    startLoads();
}

void CommonDetailViewState::startLoads() {
    loadAvailableScenes();
    loadOrder();
}

void CommonDetailViewState::loadOrder() {
    const int generation = ++_orderLoadGeneration;
    _orderLoad = Pending;
    emit loadsChanged();
    const std::string device = _devicePath.toStdString();
    whenAnswered(
        this, attemptOnDevice(device, [device] { return loadSceneOrderFromDevice(device); }),
        [this, generation](const Attempt<LoadedOrder>& result) {
            if (generation != _orderLoadGeneration)
                return;
            _orderLoad = result.value ? Done : Failed;
            _orderLoadError = result.failure;
            // The first order the editor holds is the one a save must find unchanged.
            if (result.value && !_editor.currentOrder())
                _loadedPlaylist = result.value->playlistText;
            if (result.value && _editor.takeFirstLoadedOrder(result.value->order))
                changed();
            emit loadsChanged();
        },
        [this, generation] {
            if (generation == _orderLoadGeneration)
                showOrderSilence();
        },
        [] {});
}

// The order's place says the device does not answer; a load still under way is dropped
// when it ends.
void CommonDetailViewState::showOrderSilence() {
    ++_orderLoadGeneration;
    _orderLoad = Failed;
    _orderLoadError = QString::fromUtf8(kDeviceNotResponding.data(), kDeviceNotResponding.size());
    emit loadsChanged();
}

void CommonDetailViewState::showAvailableSilence() {
    ++_availableLoadGeneration;
    _availableLoad = Failed;
    _availableLoadError =
        QString::fromUtf8(kDeviceNotResponding.data(), kDeviceNotResponding.size());
    emit loadsChanged();
}

void CommonDetailViewState::loadAvailableScenes() {
    const int generation = ++_availableLoadGeneration;
    _availableLoad = Pending;
    emit loadsChanged();
    const std::string device = _devicePath.toStdString();
    whenAnswered(
        this, attemptOnDevice(device, [device] { return loadAvailableScenesFromDevice(device); }),
        [this, generation](const Attempt<std::vector<std::string>>& result) {
            if (generation == _availableLoadGeneration)
                showAvailableScenes(result);
        },
        [this, generation] {
            if (generation == _availableLoadGeneration)
                showAvailableSilence();
        },
        [] {});
}

void CommonDetailViewState::showAvailableScenes(const Attempt<std::vector<std::string>>& loaded) {
    _availableLoad = loaded.value ? Done : Failed;
    _availableLoadError = loaded.failure;
    QStringList scenes;
    for (const std::string& name : loaded.value.value_or(std::vector<std::string>{}))
        scenes.append(QString::fromStdString(name));
    if (scenes != _availableScenes) {
        _availableScenes = std::move(scenes);
        emit availableScenesChanged();
    }
    emit loadsChanged();
    answerRows();
}

std::vector<SceneOrderModel::Row> CommonDetailViewState::rows() const {
    std::vector<SceneOrderModel::Row> shown;
    const SceneOrder& order = _editor.currentOrder() ? *_editor.currentOrder() : SceneOrder{};
    shown.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        SceneOrderModel::Row& row = shown.emplace_back();
        row.name = QString::fromStdString(order[i].displayName);
        row.file = QString::fromStdString(order[i].fileName.value_or(""));
        row.changed = _editor.changedIndices().contains(static_cast<int>(i));
        // The name until the device has answered.
        const auto answer = _entryAnswers.constFind(entryKey(order[i]));
        row.label = answer != _entryAnswers.cend() ? answer->label : row.name;
        row.editable = answer != _entryAnswers.cend() && answer->editable;
        row.missing = order[i].missing();
    }
    return shown;
}

QVariantList CommonDetailViewState::entries() const {
    QVariantList shown;
    for (const SceneOrderModel::Row& row : rows()) {
        shown.append(QVariantMap{{QStringLiteral("name"), row.name},
                                 {QStringLiteral("file"), row.file},
                                 {QStringLiteral("changed"), row.changed},
                                 {QStringLiteral("label"), row.label},
                                 {QStringLiteral("editable"), row.editable},
                                 {QStringLiteral("missing"), row.missing}});
    }
    return shown;
}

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
    if (_tapArea)
        disconnect(_tapArea, nullptr, this, nullptr);
    _tapArea = item;
    if (item) {
        connect(item, &QQuickItem::windowChanged, this, &CommonDetailViewState::watchPressesIn);
        watchPressesIn(item->window());
    }
    emit tapAreaChanged();
}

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

void CommonDetailViewState::clearPendingDelete() {
    if (_editor._clearPendingDelete())
        emit stateChanged();
}

void CommonDetailViewState::handleGlobalTapDown(QPointF screenPosition) {
    if (!_editor.pendingDeleteIndex())
        return;
    QQuickItem* area = _listArea;
    if (area && area->isVisible() && area->window() && area->width() > 0 && area->height() > 0) {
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
// are applied in the order their lookups complete.
template <typename Apply>
void CommonDetailViewState::lookUpDroppedScene(const QString& fileName, Apply apply) {
    const std::string device = _devicePath.toStdString();
    const std::string file = fileName.toStdString();
    whenAnswered(
        this,
        attemptOnDevice(device,
                        [device, file] {
                            SceneScan scan(device);
                            return droppedSceneEntry(scan, appStockScenes(), file);
                        }),
        [this, file, apply](const Attempt<OrderEntry>& result) {
            apply(result.value.value_or(OrderEntry{file, std::nullopt}));
            changed();
        },
        // The drop is not lost to a device that does not answer: it goes in by file name.
        [this, file, apply] {
            apply(OrderEntry{file, std::nullopt});
            changed();
        },
        [] {});
}

void CommonDetailViewState::handleExternalDrop(const QString& fileName, int position) {
    lookUpDroppedScene(fileName, [this, position](const OrderEntry& entry) {
        _editor._handleExternalDrop(entry, position);
    });
}

void CommonDetailViewState::handleExternalReplace(const QString& fileName, int position) {
    lookUpDroppedScene(fileName, [this, position](const OrderEntry& entry) {
        _editor._handleExternalReplace(entry, position);
    });
}

void CommonDetailViewState::changed() {
    emit stateChanged();
    answerRows();
}

// Asks every row's questions again from one scan off the UI thread. Requests that come
// while a scan runs are folded into one more scan after it, so a burst of edits costs
// at most two.
void CommonDetailViewState::answerRows() {
    if (_rowsAnswered) {
        _rowsAnswered = false;
        emit answersChanged();
    }
    if (_answering) {
        _answersOutdated = true;
        return;
    }
    _answering = true;
    _answersOutdated = false;
    const std::string device = _devicePath.toStdString();
    const SceneOrder order = _editor.currentOrder().value_or(SceneOrder{});
    std::vector<std::string> available;
    for (const QString& name : _availableScenes)
        available.push_back(name.toStdString());
    whenAnswered(this, attemptOnDevice(device, [device, order, available] {
                  SceneScan scan(device);
                  const StockScenes& stock = appStockScenes();
                  RowAnswers answers;
                  for (const OrderEntry& entry : order)
                      answers.entries.emplace_back(entry, answerEntry(scan, stock, entry));
                  for (const std::string& file : available)
                      answers.available.emplace_back(file, answerAvailableScene(scan, stock, file));
                  return answers;
              }),
              [this](const Attempt<RowAnswers>& result) {
                  _answering = false;
                  if (result.value) {
                      QHash<QString, EntryShown> entryAnswers;
                      for (const auto& [entry, answer] : result.value->entries) {
                          entryAnswers.insert(
                              entryKey(entry),
                              {QString::fromStdString(answer.label), answer.editable});
                      }
                      QVariantMap availableAnswers;
                      for (const auto& [file, answer] : result.value->available) {
                          availableAnswers.insert(
                              QString::fromStdString(file),
                              QVariantMap{{"title", QString::fromStdString(answer.title)},
                                          {"isTextAnimation", answer.isTextAnimation},
                                          {"text", QString::fromStdString(answer.text)},
                                          {"dragLabel", QString::fromStdString(answer.dragLabel)}});
                      }
                      // Unchanged answers redraw nothing (a drag in progress keeps its rows).
                      if (entryAnswers != _entryAnswers) {
                          _entryAnswers = std::move(entryAnswers);
                          emit stateChanged();
                      }
                      if (availableAnswers != _availableAnswers) {
                          _availableAnswers = std::move(availableAnswers);
                          ++_answersRevision;
                          emit answersChanged();
                      }
                  }
                  if (_answersOutdated) {
                      answerRows();
                  } else if (result.value) {
                      _rowsAnswered = true;
                      emit answersChanged();
                  }
              },
              [this] { showAvailableSilence(); },
              // Asked for again only if something changed meanwhile.
              [this] {
                  _answering = false;
                  if (_answersOutdated)
                      answerRows();
              });
}

}  // namespace lanternmoth
