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
