import QtQuick
import LanternMoth

// One of the scene editor's small line icons ("edit", "deleteForever", "animation",
// "film", "dragHandle", "save", "reset", "warning") in a colour and size; drawn once per kind,
// colour and size, then shared by every row that shows it.
Image {
    property string kind: "film"
    property color color: "black"
    property real size: 20

    width: size
    height: size
    sourceSize: Qt.size(size, size)
    source: SceneIcons.source(kind, color)
}
