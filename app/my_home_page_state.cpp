#include "my_home_page_state.h"

#include "device/device_titles.h"
#include "device/tile_layout.h"
#include "device_manager.h"
#include "first_frame.h"
#include "util/error_handler.h"

namespace lanternmoth {

MyHomePageState::MyHomePageState(QObject* parent) : QObject(parent) {}

MyHomePageState::~MyHomePageState() {
    if (_subscription)
        _subscription->removeListener();
}

QString MyHomePageState::searchPlaces() const {
    QStringList roots;
    for (const std::string& root : DeviceManager::instance().scanRoots())
        roots.append(QString::fromStdString(root));
    if (roots.size() < 2)
        return roots.join(QString());
    const QString last = roots.takeLast();
    return roots.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

double MyHomePageState::tileSide(double areaWidth, double areaHeight, double labelWidth) {
    return deviceTileSide(areaWidth, areaHeight, labelWidth);
}

// The watcher's first poll walks the scan folders once and gives the first list; a
// separate one-time search beside it would walk the same tree again at start. That walk
// starts once the window shows its first frame: walking a large tree meanwhile would take
// a core from the window's start, and the list shows only once the walk is done anyway.
void MyHomePageState::componentComplete() {
    afterFirstFrame(this, [this] {
        _subscription = DeviceManager::instance().watchDevices(this);
        connect(_subscription, &DeviceWatcher::devicesChanged, this, &MyHomePageState::showDevices);
        connect(_subscription, &DeviceWatcher::searchFailed, this, &MyHomePageState::showFailure);
        _subscription->addListener();
    });
}

void MyHomePageState::showDevices(const QList<DeviceInfo>& devices) {
    const std::vector<DeviceInfo> listed(devices.begin(), devices.end());
    const std::vector<std::string> titles = deviceTitles(listed);
    QVariantList shown;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        shown.append(QVariantMap{
            {QStringLiteral("path"), QString::fromStdString(listed[i].path)},
            {QStringLiteral("name"), QString::fromStdString(listed[i].name)},
            {QStringLiteral("title"), QString::fromStdString(titles[i])},
        });
    }
    emit devicesAboutToChange();
    _devices = shown;
    _isLoading = false;
    emit devicesChanged();
}

void MyHomePageState::showFailure(const QString& failureText) {
    _devices.clear();
    _isLoading = false;
    emit devicesChanged();
    emit errorOccurred(
        QString::fromStdString(ErrorHandler::getErrorMessage(failureText.toStdString())));
}

}  // namespace lanternmoth
