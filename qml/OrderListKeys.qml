import QtQuick
import LanternMoth

// The order list's keys and clicks, for the entry the keyboard is on. The arrows, Home,
// End, Page Up and Page Down move the keyboard and select the entry it lands on (with
// Shift: from the anchor to it; with Ctrl: the selection stays as it is); a few letters
// typed jump to the next entry whose label starts with them; Ctrl+A selects every entry,
// Ctrl+Space adds or takes out the one the keyboard is on, Esc selects none. Alt+Up/Down
// (or Ctrl+Shift+Up/Down) move the selection, or the entry when nothing is selected, and
// Delete deletes them, each one step of the history; Enter or F2 edits the entry's text.
Item {
    id: keys

    required property ListView list
    // The SceneOrderList: its order, rows, selection and focus moves.
    required property Item box

    // What was typed for the jump, forgotten after a second's pause.
    property string typed: ""
    readonly property OrderSelection selection: box.selection
    readonly property SceneOrderState order: box.order

    visible: false

    Timer {
        id: typingPause
        interval: 1000
        onTriggered: keys.typed = ""
    }

    // Esc belongs to the list while there is something for it to clear; else it goes back.
    function override(event) {
        if (event.key === Qt.Key_Escape && (selection.count > 0 || order.pendingDeleteIndex >= 0))
            event.accepted = true
    }

    // A click (not a drag) on the entry at `index`.
    function clicked(index, modifiers) {
        if (modifiers & Qt.ControlModifier) {
            selection.toggle(index)
        } else if (modifiers & Qt.ShiftModifier) {
            if (selection.anchor < 0)
                selection.selectOnly(box.focusedIndex >= 0 ? box.focusedIndex : index)
            selection.extendTo(index)
        } else {
            selection.selectOnly(index)
        }
        box.moveFocusTo(index)
    }

    // Where a key that moves the keyboard takes it from `index`; undefined for other keys.
    function target(key, index) {
        const last = list.count - 1
        switch (key) {
        case Qt.Key_Up: return Math.max(0, index - 1)
        case Qt.Key_Down: return Math.min(last, index + 1)
        case Qt.Key_Home: return 0
        case Qt.Key_End: return last
        case Qt.Key_PageUp: return Math.max(0, index - box.entriesPerPage())
        case Qt.Key_PageDown: return Math.min(last, index + box.entriesPerPage())
        }
        return undefined
    }

    function pressed(event, index, editable) {
        if (order.isSaving)
            return
        const ctrl = (event.modifiers & Qt.ControlModifier) !== 0
        const shift = (event.modifiers & Qt.ShiftModifier) !== 0
        const alt = (event.modifiers & Qt.AltModifier) !== 0
        const key = event.key
        if ((key === Qt.Key_Up || key === Qt.Key_Down) && ((alt && !ctrl && !shift) || (ctrl && shift && !alt))) {
            move(index, key === Qt.Key_Up ? -1 : 1)
            event.accepted = true
            return
        }
        if (alt)
            return
        const to = target(key, index)
        if (to !== undefined) {
            if (shift) {
                if (selection.anchor < 0)
                    selection.selectOnly(index)
                selection.extendTo(to)
            } else if (!ctrl) {
                selection.selectOnly(to)
            }
            typed = ""
            box.moveFocusTo(to)
            event.accepted = true
        } else if (ctrl && key === Qt.Key_A) {
            selection.selectAll()
            event.accepted = true
        } else if (ctrl && key === Qt.Key_Space) {
            selection.toggle(index)
            event.accepted = true
        } else if (key === Qt.Key_Escape) {
            event.accepted = selection.count > 0 || order.pendingDeleteIndex >= 0
            selection.clear()
            order.clearPendingDelete()
        } else if (key === Qt.Key_Delete && !ctrl && !shift) {
            if (selection.count > 0) {
                // The keyboard goes to the entry that takes the first deleted one's place,
                // where the list (built anew for a deletion of many) puts it back; when none
                // is left, Undo brings it back to the entry it is on.
                if (selection.count < list.count)
                    box.focusedIndex = selection.indices()[0]
                selection.removeSelected()
            } else
                order.deleteEntries([index])
            event.accepted = true
        } else if ((key === Qt.Key_Return || key === Qt.Key_Enter || key === Qt.Key_F2) && !ctrl && !shift) {
            if (editable)
                box.editRequested(index)
            event.accepted = true
        } else if (!ctrl && event.text.length === 1 && (event.text > " " || (event.text === " " && typed !== ""))) {
            jump(index, event.text)
            event.accepted = true
        } else if (key === Qt.Key_Space && !ctrl && !shift) {
            selection.selectOnly(index)
            event.accepted = true
        }
    }

    // The selection a place up or down (step -1 or 1), or the entry when none is selected;
    // the keyboard goes with the entry it was on.
    function move(index, step) {
        if (selection.count > 0) {
            const followed = selection.moveBy(step, index)
            if (followed >= 0)
                box.focusEntry(followed)
        } else if (index + step >= 0 && index + step < list.count) {
            box.moveByKey(index, step < 0 ? index - 1 : index + 2)
        }
    }

    // Typing the same letter again goes on to the next entry that starts with it.
    function jump(index, letter) {
        typed += letter
        typingPause.restart()
        const first = typed[0].toLowerCase()
        const oneLetter = typed.split("").every(c => c.toLowerCase() === first)
        const found = box.rows.orderModel.nextStartingWith(oneLetter ? typed[0] : typed,
                                                           oneLetter ? index : index - 1)
        if (found < 0)
            return
        selection.selectOnly(found)
        box.moveFocusTo(found)
    }
}
