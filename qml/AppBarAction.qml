import QtQuick
import QtQuick.Controls
import LanternMoth

// A command in the app bar: an icon in the bar's text colour, a tooltip naming what it
// will do, and the same name for a screen reader.
ToolButton {
    id: action

    property string iconKind
    property string toolTip

    display: AbstractButton.IconOnly
    text: toolTip
    icon.source: SceneIcons.source(iconKind, Theme.appBarText)
    icon.color: "transparent"  // the picture is drawn in its colour already
    icon.width: 24
    icon.height: 24
    opacity: enabled ? 1 : 0.4
    focusPolicy: Qt.StrongFocus
    // A button that opens a menu hides its tip while the menu is open: it would cover the
    // menu's first items.
    property bool menuShown: false
    ToolTip.visible: hovered && toolTip !== "" && !menuShown
    ToolTip.delay: 500
    ToolTip.text: toolTip
    Accessible.name: toolTip
    Accessible.ignored: !visible
    Accessible.onPressAction: if (enabled) clicked()
    Keys.onReturnPressed: if (enabled) clicked()
    Keys.onEnterPressed: if (enabled) clicked()

    FocusRing {
        control: action
    }
}
