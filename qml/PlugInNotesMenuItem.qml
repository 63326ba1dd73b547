import QtQuick
import QtQuick.Controls
import LanternMoth

// Turns the desktop notes about plugged-in gadgets on or off (kept between runs).
MenuItem {
    objectName: "plugInNotesItem"
    text: "Notify when a LANTERNMOTH is plugged in"
    checkable: true
    checked: PlugInNotes.enabled
    onToggled: PlugInNotes.enabled = checked
}
