#include "common_detail_view_state.h"

#include <QTimer>
#include <QtConcurrent>

#include "content/scene_scan.h"
#include "editor/scene_order_loading.h"
#include "editor/scene_order_saving.h"
#include "future_result.h"
#include "stock_scenes_instance.h"

namespace lanternmoth {

namespace {

// A worker's answer: its value, or the text of what it threw.
template <typename T>
struct Attempt {
    std::optional<T> value;
    QString failure;
};

template <typename F>
auto attemptOnPool(F work) -> QFuture<Attempt<decltype(work())>> {
    using T = decltype(work());
    return QtConcurrent::run([work = std::move(work)]() -> Attempt<T> {
        try {
            return {work(), {}};
        } catch (const std::exception& e) {
            return {std::nullopt, QString::fromUtf8(e.what())};
        } catch (...) {
            return {std::nullopt, QStringLiteral("Unknown error")};
        }
    });
}

struct Written {};

}  // namespace

CommonDetailViewState::CommonDetailViewState(QObject* parent) : QObject(parent) {}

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
    whenReady(this, attemptOnPool([device] { return getOrderedSceneFilesFromDevice(device); }),
              [this, generation](const Attempt<SceneOrder>& result) {
                  if (generation != _orderLoadGeneration)
                      return;
                  _orderLoad = result.value ? Done : Failed;
                  _orderLoadError = result.failure;
                  if (result.value && _editor.takeFirstLoadedOrder(*result.value))
                      emit stateChanged();
                  emit loadsChanged();
              });
}

void CommonDetailViewState::loadAvailableScenes() {
    const int generation = ++_availableLoadGeneration;
    _availableLoad = Pending;
    emit loadsChanged();
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnPool([device] { return loadAvailableScenesFromDevice(device); }),
              [this, generation](const Attempt<std::vector<std::string>>& result) {
                  if (generation != _availableLoadGeneration)
                      return;
                  _availableLoad = result.value ? Done : Failed;
                  _availableLoadError = result.failure;
                  _availableScenes.clear();
                  for (const std::string& name : result.value.value_or(std::vector<std::string>{}))
                      _availableScenes.append(QString::fromStdString(name));
                  emit loadsChanged();
              });
}

QVariantList CommonDetailViewState::entries() const {
    QVariantList shown;
    const SceneOrder& order = _editor.currentOrder() ? *_editor.currentOrder() : SceneOrder{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        shown.append(QVariantMap{
            {QStringLiteral("name"), QString::fromStdString(order[i].displayName)},
            {QStringLiteral("file"), QString::fromStdString(order[i].fileName.value_or(""))},
            {QStringLiteral("changed"), _editor.changedIndices().contains(static_cast<int>(i))},
        });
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

void CommonDetailViewState::onReorder(int from, int to) {
    _editor._onReorder(from, to);
    emit stateChanged();
}

void CommonDetailViewState::toggleOrDeleteAt(int index) {
    _editor._toggleOrDeleteAt(index);
    emit stateChanged();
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
    whenReady(this, attemptOnPool([device, file] {
                  SceneScan scan(device);
                  return droppedSceneEntry(scan, appStockScenes(), file);
              }),
              [this, file, apply](const Attempt<OrderEntry>& result) {
                  apply(result.value.value_or(OrderEntry{file, std::nullopt}));
                  emit stateChanged();
              });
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

void CommonDetailViewState::saveChanges() {
    if (_isSaving || !_editor.hasUnsavedChanges() || !_editor.currentOrder())
        return;
    // The save writes the order as it is now; edits made while it runs stay unsaved.
    const SceneOrder taken = *_editor.currentOrder();
    _isSaving = true;
    emit isSavingChanged();
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnPool([device, taken] {
                  updateShowcardOrder(device, taken);
                  return Written{};
              }),
              [this, taken](const Attempt<Written>& result) {
                  _isSaving = false;
                  emit isSavingChanged();
                  if (!result.value) {
                      emit saveFailed(QStringLiteral("Failed to save changes: ") + result.failure);
                      return;
                  }
                  emit saveSucceeded(QStringLiteral("Scene order saved successfully!"));
                  _editor._saveSucceeded(taken);
                  emit stateChanged();
              });
}

void CommonDetailViewState::resetChanges() {
    _editor._resetChanges();
    emit stateChanged();
}

// Reloads after a scene file was rewritten: the device's order replaces both orders in
// one step (unsaved order edits are dropped), both loads run again, and the editor is
// drawn once more a moment later. A failure leaves the state as it was.
void CommonDetailViewState::refreshSceneData() {
    const std::string device = _devicePath.toStdString();
    whenReady(this, attemptOnPool([device] { return getOrderedSceneFilesFromDevice(device); }),
              [this](const Attempt<SceneOrder>& result) {
                  if (result.value) {
                      _editor._refreshed(*result.value);
                      startLoads();
                  }
                  emit stateChanged();
                  QTimer::singleShot(100, this, [this] { emit stateChanged(); });
              });
}

}  // namespace lanternmoth
