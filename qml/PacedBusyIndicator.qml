import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import LanternMoth

// A busy indicator whose picture changes on a timer of its own, thirty times a second.
// The style's indicator is animated on the render thread, which draws a new frame as soon
// as the last one is out: where the display does not pace frames (no vertical sync, as on
// a virtual display or a remote desktop) that was hundreds of frames a second, several
// cores' worth while a long device search ran. Drawn like the style's: an arc in the
// accent colour that grows and shrinks while it turns.
BusyIndicator {
    id: control

    // Steps a second; frames follow them whatever the display does.
    readonly property int stepsPerSecond: 30

    contentItem: Item {
        implicitWidth: control.Material.touchTarget
        implicitHeight: control.Material.touchTarget

        // The picture is there only while the indicator turns and is shown: a canvas paints
        // itself once as soon as it is in a window, shown or not, and every indicator
        // waiting hidden had the window drawn again for it.
        Loader {
            anchors.fill: parent
            active: control.running && control.visible
            sourceComponent: Canvas {
                id: arc
                renderStrategy: Canvas.Immediate

                // Milliseconds into the animation, advanced one step per tick.
                property int elapsed: 0
                readonly property color color: control.Material.accentColor

                PlainTimer {
                    interval: 1000 / control.stepsPerSecond
                    repeat: true
                    running: true
                    onTriggered: arc.elapsed += interval
                }

                onElapsedChanged: requestPaint()
                onColorChanged: requestPaint()

                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    // One cycle of 1.33 s: the arc's head runs ahead (growing to 270 degrees),
                    // then its tail catches up (shrinking to 10), while the whole turns.
                    const cycle = 1333
                    const t = (elapsed % cycle) / cycle
                    const grow = t < 0.5 ? t * 2 : 1
                    const shrink = t < 0.5 ? 0 : (t - 0.5) * 2
                    const ease = x => x * x * (3 - 2 * x)
                    const turn = (elapsed / 4000) * 2 * Math.PI
                                 + Math.floor(elapsed / cycle) * 1.5 * Math.PI
                    const start = turn + ease(shrink) * 1.5 * Math.PI
                    const end = turn + (10 / 180) * Math.PI + ease(grow) * 1.5 * Math.PI
                    const lineWidth = Math.max(2, width / 12)
                    const radius = Math.min(width, height) / 2 - lineWidth
                    ctx.lineWidth = lineWidth
                    ctx.lineCap = "butt"
                    ctx.strokeStyle = arc.color
                    ctx.beginPath()
                    ctx.arc(width / 2, height / 2, radius, start, end)
                    ctx.stroke()
                }
            }
        }
    }
}
