// Runs a device search on a worker thread and brings back its paths or its failure's
// text as a plain value, so that continuations on the UI thread never see an exception.
#pragma once

#include <QFuture>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace lanternmoth {

struct SearchOutcome {
    std::vector<std::string> paths;
    QString failure;  // empty when the search succeeded
};

QFuture<SearchOutcome> runSearchInBackground(std::function<std::vector<std::string>()> search);

}  // namespace lanternmoth
