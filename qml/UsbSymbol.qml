import QtQuick

// The USB trident, drawn so that it needs no icon font; shown when the gadget's picture
// cannot be loaded.
Canvas {
    id: symbol

    property color color: "#5E35B1"

    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const s = Math.min(width, height)
        ctx.reset()
        ctx.translate((width - s) / 2, (height - s) / 2)
        ctx.strokeStyle = color
        ctx.fillStyle = color
        ctx.lineWidth = s * 0.06
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        // Stem with the arrow head at the top and the round foot at the bottom.
        ctx.beginPath(); ctx.moveTo(s * 0.5, s * 0.16); ctx.lineTo(s * 0.5, s * 0.84); ctx.stroke()
        ctx.beginPath()
        ctx.moveTo(s * 0.5, s * 0.04); ctx.lineTo(s * 0.42, s * 0.18); ctx.lineTo(s * 0.58, s * 0.18)
        ctx.closePath(); ctx.fill()
        ctx.beginPath(); ctx.arc(s * 0.5, s * 0.88, s * 0.07, 0, 2 * Math.PI); ctx.fill()
        // Left branch ending in a circle, right branch ending in a square.
        ctx.beginPath()
        ctx.moveTo(s * 0.5, s * 0.68); ctx.lineTo(s * 0.26, s * 0.52); ctx.lineTo(s * 0.26, s * 0.40)
        ctx.stroke()
        ctx.beginPath(); ctx.arc(s * 0.26, s * 0.36, s * 0.06, 0, 2 * Math.PI); ctx.fill()
        ctx.beginPath()
        ctx.moveTo(s * 0.5, s * 0.58); ctx.lineTo(s * 0.74, s * 0.44); ctx.lineTo(s * 0.74, s * 0.34)
        ctx.stroke()
        ctx.fillRect(s * 0.69, s * 0.24, s * 0.10, s * 0.10)
    }
}
