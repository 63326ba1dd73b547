pragma Singleton
import QtQuick

// The app's colours, derived from one deep-purple seed so that every screen agrees.
QtObject {
    readonly property color seed: "#673AB7"
    // One fixed app-bar colour for every screen, under white titles.
    readonly property color appBar: seed
    readonly property color appBarText: "white"
    readonly property color mutedText: "#757575"
    readonly property color darkGreyText: "#616161"
    readonly property color errorBar: "#FF5252"
    readonly property color errorText: "#D32F2F"
    // A caution that does not stop anything; dark enough to read on white.
    readonly property color warningText: "#8A5300"
    readonly property color cardBorder: "#E0E0E0"
    readonly property color storageBlue: "#1E88E5"
    readonly property color usageTrack: "#E0E0E0"
    readonly property color usageFillLight: "#64B5F6"
    readonly property color usageFillDark: "#1565C0"
}
