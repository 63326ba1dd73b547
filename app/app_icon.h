// The app's own icon for its windows (taskbar, window switcher), and the name of its
// installed desktop entry, which desktops use to tie the running window to its menu entry.
#pragma once

#include <QIcon>
#include <QString>

namespace lanternmoth {

// The desktop entry's name without ".desktop"; also the icon's name in the hicolor theme.
inline const QString kAppId = QStringLiteral("org.lanternmoth.LanternMoth");

// Every size of the installed hicolor icon, compiled in so that a window from any build,
// installed or not, shows it; each size is decoded when asked for and not kept.
QIcon appIcon();

}  // namespace lanternmoth
