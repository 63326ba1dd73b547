// A start-up self-check for the packaging test: with "--check-start" the app starts as
// usual, says what its window shows once the first frame is drawn, and quits with 0. A
// window that cannot be created (a QML module not found) still ends the app with 1.
#pragma once

#include <QStringList>

class QQmlApplicationEngine;

namespace lanternmoth {

bool startCheckRequested(const QStringList& arguments);

// Prints "started: <window title>; icon sizes: 16 22 ..." and quits after the first frame.
void quitAfterFirstFrame(QQmlApplicationEngine& engine);

}  // namespace lanternmoth
