import QtQuick
import QtQuick.Controls

// A label that keeps to one line of its row whatever it is given: line breaks read as
// spaces, a text too long is cut with an ellipsis, and the whole text shows in a tooltip
// (and is the name a screen reader reads).
Label {
    id: label

    // The text as given, line breaks and all.
    property string fullText

    readonly property bool shortened: truncated || text !== fullText

    text: fullText.replace(/\s*[\r\n\u2028\u2029]+\s*/g, " ")
    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    Accessible.name: fullText
    Accessible.ignored: !visible

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && shortened
    ToolTip.delay: 500
    ToolTip.text: fullText
}
