.pragma library

// Scrolls every flickable that holds `item` (the inner list first, then the page) just
// far enough that the item is in view, with `margin` to spare where there is room.
function reveal(item, margin) {
    if (!item)
        return
    const spare = margin === undefined ? 8 : margin
    for (let p = item.parent; p; p = p.parent) {
        if (p.contentItem === undefined || p.contentY === undefined || p.flickableDirection === undefined)
            continue
        const top = item.mapToItem(p.contentItem, 0, 0).y
        const bottom = top + item.height
        const first = p.originY
        const last = p.originY + Math.max(0, p.contentHeight - p.height)
        // A flickable may have part of its view covered (a bar pinned over its bottom).
        const height = p.height - (p.revealInset !== undefined ? p.revealInset : 0)
        let y = p.contentY
        if (top - spare < y)
            y = top - spare
        else if (bottom + spare > y + height)
            y = Math.min(top - spare, bottom + spare - height)
        p.contentY = Math.max(first, Math.min(last, y))
    }
}
