// Gathers a device's directory summary on the device's own threads and brings back the summary
// or its failure's text as a plain value, so the screen never sees an exception.
#pragma once

#include <QFuture>
#include <QString>

#include <memory>

#include "device/directory_summary.h"
#include "directory_summary_value.h"

namespace lanternmoth {

struct SummaryOutcome {
    DirectorySummaryValue summary;
    bool failed = false;
    QString failure;  // what went wrong in the user's words, when the walk failed
};

QFuture<SummaryOutcome> gatherSummaryInBackground(const QString& root);

// The walker every later summary uses; tests pass one that fails or waits on demand.
// Call on the UI thread only; a walk already running keeps the walker it started with.
void setSummaryTreeWalker(std::shared_ptr<const TreeWalker> walker);

}  // namespace lanternmoth
