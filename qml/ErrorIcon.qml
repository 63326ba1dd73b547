import QtQuick

// A filled circle with an exclamation mark, drawn so that it needs no icon font.
Rectangle {
    id: icon

    property real size: 64

    width: size
    height: size
    radius: size / 2
    color: Theme.errorText

    Rectangle {
        x: (icon.size - width) / 2
        y: icon.size * 0.22
        width: icon.size * 0.1
        height: icon.size * 0.36
        radius: width / 2
        color: "white"
    }
    Rectangle {
        x: (icon.size - width) / 2
        y: icon.size * 0.66
        width: icon.size * 0.11
        height: width
        radius: width / 2
        color: "white"
    }
}
