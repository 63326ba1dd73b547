// Routes the app-wide logger to Qt's logging, so its lines join Qt's own messages.
#pragma once

namespace lanternmoth {

void routeLogToQt();

}  // namespace lanternmoth
