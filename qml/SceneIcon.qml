import QtQuick

// The small line icons of the scene editor, drawn so that they need no icon font:
// "edit" (pencil), "deleteForever" (bin with a cross), "animation" (three rings),
// "film" (a film strip), "dragHandle" (two bars), "save" (a disk), "reset" (a circular
// arrow).
Canvas {
    id: icon

    property string kind: "film"
    property color color: "black"
    property real size: 20

    implicitWidth: size
    implicitHeight: size
    onKindChanged: requestPaint()
    onColorChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        const s = Math.min(width, height)
        ctx.reset()
        ctx.save()
        ctx.scale(s / 24, s / 24)
        ctx.strokeStyle = icon.color
        ctx.fillStyle = icon.color
        ctx.lineWidth = 2
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        switch (icon.kind) {
        case "edit":
            ctx.beginPath()
            ctx.moveTo(4, 20); ctx.lineTo(5, 15); ctx.lineTo(15.5, 4.5); ctx.lineTo(19.5, 8.5)
            ctx.lineTo(9, 19); ctx.closePath()
            ctx.stroke()
            ctx.beginPath(); ctx.moveTo(13, 7); ctx.lineTo(17, 11); ctx.stroke()
            break
        case "deleteForever":
            ctx.beginPath(); ctx.moveTo(4, 6); ctx.lineTo(20, 6); ctx.stroke()
            ctx.beginPath(); ctx.moveTo(9, 6); ctx.lineTo(9.5, 3.5); ctx.lineTo(14.5, 3.5)
            ctx.lineTo(15, 6); ctx.stroke()
            ctx.beginPath(); ctx.moveTo(6, 6); ctx.lineTo(7, 21); ctx.lineTo(17, 21)
            ctx.lineTo(18, 6); ctx.stroke()
            ctx.beginPath(); ctx.moveTo(9.5, 10.5); ctx.lineTo(14.5, 16.5)
            ctx.moveTo(14.5, 10.5); ctx.lineTo(9.5, 16.5); ctx.stroke()
            break
        case "animation":
            for (const c of [[8, 16, 5], [12, 12, 5], [16, 8, 5]]) {
                ctx.beginPath(); ctx.arc(c[0], c[1], c[2], 0, 2 * Math.PI); ctx.stroke()
            }
            break
        case "film":
            ctx.strokeRect(5, 3, 14, 18)
            ctx.beginPath(); ctx.moveTo(9, 3); ctx.lineTo(9, 21); ctx.moveTo(15, 3)
            ctx.lineTo(15, 21); ctx.stroke()
            for (let y = 6; y <= 18; y += 4) {
                ctx.fillRect(6, y - 0.75, 2, 1.5); ctx.fillRect(16, y - 0.75, 2, 1.5)
            }
            break
        case "dragHandle":
            ctx.beginPath(); ctx.moveTo(5, 9.5); ctx.lineTo(19, 9.5); ctx.moveTo(5, 14.5)
            ctx.lineTo(19, 14.5); ctx.stroke()
            break
        case "save":
            ctx.beginPath(); ctx.moveTo(4, 4); ctx.lineTo(17, 4); ctx.lineTo(20, 7)
            ctx.lineTo(20, 20); ctx.lineTo(4, 20); ctx.closePath(); ctx.stroke()
            ctx.strokeRect(8, 4, 7, 5)
            ctx.beginPath(); ctx.arc(12, 14.5, 2.5, 0, 2 * Math.PI); ctx.stroke()
            break
        case "reset":
            ctx.beginPath(); ctx.arc(12, 12, 7, -Math.PI * 0.35, Math.PI * 1.45); ctx.stroke()
            ctx.beginPath(); ctx.moveTo(16.5, 2.5); ctx.lineTo(16.5, 7); ctx.lineTo(12, 7)
            ctx.stroke()
            break
        }
        ctx.restore()
    }
}
