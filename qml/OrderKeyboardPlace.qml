import QtQuick
import LanternMoth
import "reveal.js" as Reveal

// Where the keyboard is on a device's editor: a control it lands on is scrolled into view,
// and it keeps its place in the order while the order's list goes and comes.
Item {
    id: place

    // The editor, the loader of its order's list and that of the empty order's box.
    required property Item editor
    required property Loader listLoader
    required property Loader boxLoader

    // The keyboard stays in the order while the list of entries goes and comes (its last
    // entries deleted, then brought back by Undo or a placed scene): on the empty order's
    // box, then on the entry it was on (or the last). Anywhere else the keyboard goes ends
    // this; the list's going drops the keyboard to its loader or to a scope around the
    // editor (the screen, the window), which does not.
    property bool keyboardInOrder: false
    property int keyboardEntry: 0
    function inside(item, area) {
        for (let at = item; at; at = at.parent) {
            if (at === area)
                return true
        }
        return false
    }
    function keyboardDropped(item) {
        return !item || item === place.listLoader || item === place.boxLoader
               || place.inside(place.editor, item)
    }
    Connections {
        target: place.editor.Window
        function onActiveFocusItemChanged() {
            const item = place.editor.Window.activeFocusItem
            // A control the keyboard lands on (Tab, Shift+Tab) is scrolled into view, wherever
            // on the page it is; once its focus reason is known, so a click scrolls nothing.
            if (item && item !== place.editor && place.inside(item, place.editor))
                Qt.callLater(place.revealKeyboardItem, item)
            if (place.keyboardDropped(item)) {
                if (place.keyboardInOrder)
                    Qt.callLater(place.backToOrder)
                return
            }
            if (place.listLoader.item && place.inside(item, place.listLoader.item)) {
                place.keyboardInOrder = true
            } else {
                place.keyboardInOrder = place.boxLoader.item !== null
                                        && place.inside(item, place.boxLoader.item)
            }
        }
    }
    Connections {
        target: place.listLoader.item
        ignoreUnknownSignals: true
        function onFocusedIndexChanged() {
            if (place.listLoader.item.focusedIndex >= 0)
                place.keyboardEntry = place.listLoader.item.focusedIndex
        }
    }
    function revealKeyboardItem(item) {
        if (item === place.editor.Window.activeFocusItem && item.visualFocus === true)
            Reveal.reveal(item)
    }
    function backToOrder() {
        const item = place.editor.Window.activeFocusItem
        const onBox = place.boxLoader.item && place.inside(item, place.boxLoader.item)
        if (!place.keyboardInOrder || !(place.keyboardDropped(item) || onBox))
            return
        if (place.listLoader.visible && place.listLoader.item)
            place.listLoader.item.focusEntry(place.keyboardEntry)
        else if (place.boxLoader.item && place.boxLoader.item.objectName === "orderBox")
            place.boxLoader.item.forceActiveFocus()
    }
}
