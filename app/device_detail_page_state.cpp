/*
 * Gathers a device's summary in the background and publishes it as status, message and figures
 * through one signal. Each walk takes the next number from _walk, and its callbacks act only while
 * that number is still the latest, so a slow older walk can't overwrite a newer one. First walks
 * and retries go back to pending, while a refresh works behind a page that is already ready.
 */
#include "device_detail_page_state.h"

#include "device/device_failure_message.h"
#include "device_attempt.h"
#include "future_result.h"
#include "summary_walk.h"

namespace lanternmoth {

DeviceDetailPageState::DeviceDetailPageState(QObject* parent) : QObject(parent) {}

void DeviceDetailPageState::setDevicePath(const QString& devicePath) {
    if (devicePath == _devicePath)
        return;
    _devicePath = devicePath;
    emit devicePathChanged();
}

void DeviceDetailPageState::componentComplete() {
    gatherSummary();
}

void DeviceDetailPageState::retry() {
    gatherSummary();
}

void DeviceDetailPageState::refreshUsage() {
    if (_status != Status::Ready)
        return;  // a walk is under way or failed; its own outcome is what the page shows
    const int walk = ++_walk;
    whenReady(this, gatherSummaryInBackground(_devicePath),
              [this, walk](const SummaryOutcome& outcome) {
                  if (walk != _walk || outcome.failed)
                      return;
                  _summary = outcome.summary;
                  emit summaryChanged();
              });
}

void DeviceDetailPageState::gatherSummary() {
    const int walk = ++_walk;
    _status = Status::Pending;
    _errorMessage.clear();
    _summary = {};
    // Sent before the walk starts, so that the page drops the earlier figures or error while it
    // waits.
    emit summaryChanged();
    whenAnswered(
        this, gatherSummaryInBackground(_devicePath),
        [this, walk](const SummaryOutcome& outcome) {
            if (walk != _walk)
                return;
            _status = outcome.failed ? Status::Failed : Status::Ready;
            _errorMessage = outcome.failed ? outcome.failure : QString();
            _summary = outcome.summary;
            emit summaryChanged();
        },
        [this, walk] {
            // Once a retry has moved _walk from 1 to 2, walk 1 running out of time must not fail
            // walk 2.
            if (walk != _walk)
                return;
            ++_walk;  // its answer, should it come, is dropped
            _status = Status::Failed;
            _errorMessage = deviceNotRespondingText();
            emit summaryChanged();
        },
        [] {});
}

}  // namespace lanternmoth
