import QtQuick
import QtQuick.Controls

// A scroll bar for a view that shows its bar exactly while it can scroll (its `visible`
// says when): drawn whole the moment it shows, as the view's content is. The style fades
// its bar in over a quarter of a second and, once the bar is no longer needed, out again
// after two and a half; each step of a fade has the whole window drawn again, and the fade
// out ran behind a bar already hidden.
ScrollBar {
    id: bar

    transitions: []
    Binding {
        target: bar.contentItem
        property: "opacity"
        value: 1
    }
    Binding {
        target: bar.background
        property: "opacity"
        value: 1
    }
}
