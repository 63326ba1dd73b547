import QtQuick
import QtQuick.Controls

// The style of a device tile's title: one line, size 18, weight 600. The home screen
// measures the label "LANTERNMOTH" in this very font to size its tiles.
Label {
    maximumLineCount: 1
    font.pixelSize: 18
    font.weight: Font.DemiBold
}
