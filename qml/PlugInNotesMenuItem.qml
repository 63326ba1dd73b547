import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material.impl
import LanternMoth

// Turns the desktop notes about plugged-in gadgets on or off (kept between runs).
MenuItem {
    id: item

    objectName: "plugInNotesItem"
    text: "Notify when a LANTERNMOTH is plugged in"
    checkable: true
    checked: PlugInNotes.enabled
    onToggled: {
        PlugInNotes.enabled = checked
        bounce.restart()
    }

    // The style's check box, placed as the style places it, and its bounce played when the
    // item is toggled. The style plays it on every change of state, the first included: at
    // every start, unseen in the closed menu, it had the whole window drawn again and again
    // for a quarter second.
    indicator: CheckIndicator {
        id: box

        x: item.text ? (item.mirrored ? item.width - width - item.rightPadding : item.leftPadding)
                     : item.leftPadding + (item.availableWidth - width) / 2
        y: item.topPadding + (item.availableHeight - height) / 2
        visible: item.checkable
        control: item
        checkState: item.checked ? Qt.Checked : Qt.Unchecked
        // Its states only start the bounce; nothing else follows them.
        states: []
    }

    SequentialAnimation {
        id: bounce
        NumberAnimation {
            target: box
            property: "scale"
            to: 1 - 2 / box.width
            duration: 120
        }
        NumberAnimation {
            target: box
            property: "scale"
            to: 1
            duration: 120
        }
    }
}
