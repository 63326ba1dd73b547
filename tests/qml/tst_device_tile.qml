import QtQuick
import QtTest
import LanternMoth
import "helpers.js" as Helpers

// One tile: its picture or the USB fall-back, and a title that shrinks but never grows.
Item {
    id: stage
    width: 800
    height: 600

    TestCase {
        id: testCase
        name: "DeviceTile"
        when: windowShown

        Component {
            id: tileComponent
            DeviceTile {}
        }

        function test_pictureOrUsbFallback_data() {
            return [
                { tag: "picture", source: "qrc:/static/lanternmoth_face2_square_full_white.png",
                  fallback: false },
                { tag: "missing", source: "qrc:/static/missing.png", fallback: true },
            ]
        }

        function test_pictureOrUsbFallback(data) {
            const tile = createTemporaryObject(tileComponent, stage,
                                               { title: "LANTERNMOTH", size: 300,
                                                 pictureSource: data.source })
            compare(Helpers.findByName(tile, "tilePicture").loaded, !data.fallback)
            const fallback = Helpers.findByName(tile, "usbFallback")
            compare(fallback.visible, data.fallback)
            // The symbol's canvas is made only when it is shown (canvases kept their buffers).
            compare(fallback.children[0].item !== null, data.fallback)
            if (data.fallback)
                compare(fallback.children[0].width, 0.45 * 300)
        }

        // Drawn at the tile's size, its corners rounded off to the card's white; drawn
        // again when the tile changes size.
        function test_pictureIsDrawnRoundedAtEverySize() {
            const tile = createTemporaryObject(tileComponent, stage,
                                               { title: "LANTERNMOTH", size: 200 })
            const picture = Helpers.findByName(tile, "tilePicture")
            for (const size of [200, 320]) {
                tile.size = size
                waitForRendering(tile)
                const image = grabImage(picture)
                compare(image.width, Math.round(picture.width))
                let coloured = 0
                for (let x = 0; x < image.width; x += 2) {
                    const c = image.pixel(x, Math.floor(image.height / 2))
                    if (c.r < 0.9 || c.g < 0.9 || c.b < 0.9)
                        ++coloured
                }
                verify(coloured > 10, "the picture is drawn across the middle at " + size)
                // The corner is cut off: the card's white shows there.
                const shown = grabImage(tile)
                const corner = picture.mapToItem(tile, 0, 0)
                verify(Qt.colorEqual(shown.pixel(Math.ceil(corner.x), Math.ceil(corner.y)),
                                     "white"), "rounded corner at " + size)
            }
        }

        function test_titleShrinksToFitButNeverGrows() {
            const shortTile = createTemporaryObject(tileComponent, stage,
                                                    { title: "LANTERNMOTH", size: 400 })
            const shortTitle = Helpers.findByName(shortTile, "tileTitle")
            waitForRendering(shortTitle)
            compare(shortTitle.fontInfo.pixelSize, 18)

            // A path used as the name is shown whole, shrunk to the card's width.
            const longTile = createTemporaryObject(tileComponent, stage,
                                                   { title: "/media/someone/volumes/LANTERNMOTH/",
                                                     size: 160 })
            const longTitle = Helpers.findByName(longTile, "tileTitle")
            waitForRendering(longTitle)
            verify(longTitle.fontInfo.pixelSize < 18)
            verify(longTitle.contentWidth <= longTitle.width + 0.5)
            compare(longTitle.text, "/media/someone/volumes/LANTERNMOTH/")
        }

        function test_tapRunsTheAction() {
            const tile = createTemporaryObject(tileComponent, stage,
                                               { title: "LANTERNMOTH", size: 200 })
            const clicked = createTemporaryQmlObject("import QtTest; SignalSpy {}", testCase)
            clicked.target = tile
            clicked.signalName = "clicked"
            mouseClick(tile, 20, 20)
            compare(clicked.count, 1)
        }
    }
}
