pragma Singleton
import QtQuick

// The scene editor's state colours: entries, drop strips, the panel of available scenes.
QtObject {
    readonly property color listBorder: "#90CAF9"
    readonly property color listFill: "#F3F9FF"
    readonly property color rowBorder: "#90CAF9"
    readonly property color badgeFill: "#BBDEFB"
    readonly property color badgeText: "#0D47A1"
    readonly property color changedFill: "#FFF3E0"
    readonly property color changedBorder: "#FB8C00"
    readonly property color changedBadge: "#FFB74D"
    readonly property color changedText: "#E65100"
    // The changed text colour, darkened to stay readable on the orange badge.
    readonly property color changedBadgeText: "#BF360C"
    readonly property color armedBadge: "#E53935"
    readonly property color armedIcon: "#7F0000"
    readonly property color hover: "#43A047"
    // Selected entries of the order, and the ring around the one the keyboard is on.
    readonly property color selectedFill: "#E8DEF8"
    readonly property color selectedBorder: "#7E57C2"
    readonly property color focusRing: "#4527A0"
    readonly property color editBlue: "#1E88E5"
    readonly property color editBox: "#E3F2FD"
    readonly property color animationOrange: "#FB8C00"
    readonly property color filmPurple: "#8E24AA"
    readonly property color missingAmber: "#F9A825"
    readonly property color handleGrey: "#9E9E9E"
    readonly property color panelBorder: "#A5D6A7"
    readonly property color panelFill: "#F1F8F1"
    readonly property color cardBorder: "#B0BEC5"
    readonly property color unsavedText: "#E65100"
    readonly property color unsavedFill: "#FFF3E0"
    readonly property color unsavedBorder: "#FB8C00"
    readonly property color saveGreen: "#43A047"
    readonly property color saveDisabled: "#A5D6A7"
    // White is too faint on the pale disabled green.
    readonly property color saveDisabledText: "#1B5E20"
    readonly property color resetGrey: "#616161"
    readonly property color successBar: "#43A047"
}
