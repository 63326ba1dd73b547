// Finds the first item below `item` (itself included) whose objectName is `name`.
function findByName(item, name) {
    if (!item)
        return null
    if (item.objectName === name)
        return item
    const children = item.children ?? []
    for (let i = 0; i < children.length; ++i) {
        const found = findByName(children[i], name)
        if (found)
            return found
    }
    return null
}

// Every item below `item` whose objectName is `name`, in tree order.
function findAllByName(item, name, found) {
    found = found ?? []
    if (!item)
        return found
    if (item.objectName === name)
        found.push(item)
    const children = item.children ?? []
    for (let i = 0; i < children.length; ++i)
        findAllByName(children[i], name, found)
    return found
}

// Whether a button draws its label as written. Material draws button labels in capitals
// unless told otherwise, and the `text` property cannot show that: this compares the
// width of the label as drawn with the width of the text as written, in the same font.
function drawsLabelAsWritten(button) {
    const label = button.contentItem
    const metrics = Qt.createQmlObject("import QtQuick; TextMetrics {}", button)
    metrics.font = label.font
    metrics.font.capitalization = 0  // Font.MixedCase
    metrics.text = button.text
    const asWritten = metrics.advanceWidth
    metrics.destroy()
    return label.text === button.text && Math.abs(label.implicitWidth - asWritten) < 0.5
}

// The order's rows on screen, by position. A row of an entry just taken out lingers until
// the list lets it go, with position -1: it is not on screen.
function entryRows(view) {
    return findAllByName(view, "entryRow").filter(r => r.visible && r.index >= 0)
                                          .sort((a, b) => a.index - b.index)
}
