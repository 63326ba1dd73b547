pragma Singleton
import QtQuick

// The app's colours, derived from one deep-purple seed so that every screen agrees.
QtObject {
    readonly property color seed: "#673AB7"
    // One fixed app-bar colour for every screen, under white titles.
    readonly property color appBar: seed
    readonly property color appBarText: "white"
    readonly property color mutedText: "#757575"
    readonly property color errorBar: "#FF5252"
}
