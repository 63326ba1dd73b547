import QtQuick
import QtTest
import LanternMoth
import "helpers.js" as Helpers

// The disk usage card against the figures a device can have: how far the bar is filled,
// what stands on it and which lines show under it.
Item {
    id: stage
    width: 600
    height: 400

    TestCase {
        id: testCase
        name: "DiskUsageCard"
        when: windowShown

        Component {
            id: cardComponent
            DiskUsageCard {
                width: 500
            }
        }

        function part(card, name) {
            return Helpers.findByName(card, name)
        }

        function test_barAndLines_data() {
            return [
                { tag: "half", used: 995328, capacity: 1990656, fill: 0.5, percent: "50.0%",
                  usedText: "Used: 972.0 KB", freeText: "Free: 972.0 KB",
                  totalText: "Total: 1.9 MB" },
                { tag: "nothing used", used: 0, capacity: 1990656, fill: 0, percent: "0.0%",
                  usedText: "Used: 0.0 B", freeText: "Free: 1.9 MB", totalText: "Total: 1.9 MB" },
                { tag: "over capacity", used: 3000000, capacity: 1990656, fill: 1,
                  percent: "100.0%", usedText: "Used: 2.9 MB", freeText: "Free: 0.0 B",
                  totalText: "Total: 1.9 MB" },
            ]
        }

        function test_barAndLines(data) {
            const card = createTemporaryObject(cardComponent, stage,
                                               { usedBytes: data.used,
                                                 capacityBytes: data.capacity })
            waitForRendering(card)
            compare(part(card, "diskUsageHeading").text, "Disk Usage")
            verify(part(card, "storageIcon").visible)

            const track = part(card, "usageTrack")
            compare(track.height, 20)
            compare(track.radius, 10)
            verify(track.width > 400)
            const fill = part(card, "usageFill")
            verify(fill.visible)
            fuzzyCompare(fill.width, track.width * data.fill, 0.5)
            compare(fill.x, 0)

            const percent = part(card, "usagePercent")
            verify(percent.visible)
            compare(percent.text, data.percent)
            verify(percent.font.bold)
            compare(percent.color, Qt.color("white"))
            // Centred on the whole bar, whatever the fill.
            fuzzyCompare(percent.x + percent.width / 2, track.width / 2, 1)
            verify(!part(card, "capacityUnknown").visible)

            const used = part(card, "usedText")
            const free = part(card, "freeText")
            const total = part(card, "totalText")
            compare(used.text, data.usedText)
            compare(free.text, data.freeText)
            compare(total.text, data.totalText)
            verify(used.visible && free.visible && total.visible)
            verify(!part(card, "usedOnlyText").visible)
            // Used at the left end, free at the right end, total centred under them.
            const left = used.mapToItem(track, 0, 0)
            const right = free.mapToItem(track, free.width, 0)
            fuzzyCompare(left.x, 0, 1)
            fuzzyCompare(right.x, track.width, 1)
            verify(right.y > 20)
            const middle = total.mapToItem(track, total.width / 2, 0)
            fuzzyCompare(middle.x, track.width / 2, 1)
            verify(middle.y > right.y)
        }

        function fillColours(card) {
            const stops = part(card, "usageFill").gradient.stops
            return [stops[0].color, stops[stops.length - 1].color]
        }

        // A folder holding more than the gadget can: a full red bar, nothing free, and the
        // words that say why, between the amounts and the total.
        function test_overFullFolder() {
            const card = createTemporaryObject(cardComponent, stage,
                                               { usedBytes: 9267565, capacityBytes: 1990656 })
            waitForRendering(card)
            const track = part(card, "usageTrack")
            fuzzyCompare(part(card, "usageFill").width, track.width, 0.5)
            compare(fillColours(card), [Theme.errorBar, Theme.errorText])
            compare(part(card, "usedText").text, "Used: 8.8 MB")
            compare(part(card, "freeText").text, "Free: 0.0 B")
            const words = part(card, "overFullText")
            verify(words.visible)
            compare(words.text, "This folder holds 6.9 MB more than the gadget can.")
            compare(words.color, Theme.errorText)
            const free = part(card, "freeText")
            const total = part(card, "totalText")
            verify(words.mapToItem(track, 0, 0).y > free.mapToItem(track, 0, 0).y)
            verify(total.mapToItem(track, 0, 0).y > words.mapToItem(track, 0, 0).y)

            // Back within the capacity, the bar is blue again and the words go.
            card.usedBytes = 995328
            compare(fillColours(card), [Theme.usageFillLight, Theme.usageFillDark])
            verify(!words.visible)
            compare(part(card, "freeText").text, "Free: 972.0 KB")
        }

        function test_withoutCapacity_data() {
            return [
                { tag: "none", capacity: undefined },
                { tag: "zero", capacity: 0 },
                { tag: "negative", capacity: -1 },
            ]
        }

        function test_withoutCapacity(data) {
            const card = createTemporaryObject(cardComponent, stage,
                                               { usedBytes: 3000000,
                                                 capacityBytes: data.capacity })
            waitForRendering(card)
            const track = part(card, "usageTrack")
            const unknown = part(card, "capacityUnknown")
            verify(unknown.visible)
            compare(unknown.text, "Capacity unknown")
            fuzzyCompare(unknown.x + unknown.width / 2, track.width / 2, 1)
            verify(!part(card, "usageFill").visible)
            verify(!part(card, "usagePercent").visible)

            const usedOnly = part(card, "usedOnlyText")
            verify(usedOnly.visible)
            compare(usedOnly.text, "Used: 2.9 MB")
            fuzzyCompare(usedOnly.mapToItem(track, usedOnly.width / 2, 0).x, track.width / 2, 1)
            verify(!part(card, "usedText").visible)
            verify(!part(card, "freeText").visible)
            verify(!part(card, "totalText").visible)
        }

        function test_noUsedFigureCountsAsZero() {
            const card = createTemporaryObject(cardComponent, stage,
                                               { capacityBytes: 1990656 })
            compare(part(card, "usagePercent").text, "0.0%")
            compare(part(card, "usedText").text, "Used: 0.0 B")
            compare(part(card, "freeText").text, "Free: 1.9 MB")
        }
    }
}
