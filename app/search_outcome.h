// Runs a device search on the search's own thread and brings back its paths or its failure's
// text as a plain value, so that continuations on the UI thread never see an exception.
#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "device/device_info.h"

namespace lanternmoth {

struct SearchOutcome {
    std::vector<std::string> paths;
    QString failure;  // empty when the search succeeded
};

// One record per path, in the same order.
QList<DeviceInfo> devicesFromPaths(const std::vector<std::string>& paths);

QFuture<SearchOutcome> runSearchInBackground(std::function<std::vector<std::string>()> search);

}  // namespace lanternmoth
