// A start-up self-check for the packaging test: with "--check-start" the app starts as
// usual, says when the first frame is drawn and then what its window shows once the work
// held for the first frame has run, and quits with 0. A window that cannot be created (a
// QML module not found) still ends the app with 1.
#pragma once

#include <QStringList>

class QQmlApplicationEngine;

namespace lanternmoth {

bool startCheckRequested(const QStringList& arguments);

// Prints "first frame" at the first frame, then "started: <window title>; icon sizes: 16
// 22 ..." once the work held for it has run, and quits.
void quitAfterFirstFrame(QQmlApplicationEngine& engine);

}  // namespace lanternmoth
