import QtQuick
import QtTest
import com.vyra 1.0
import "qrc:/layouts"

// Each layout shows its frames, arranged as its table says, and a change of layout
// reloads the frames.
Item {
    id: root
    width: 1400
    height: 900

    Backend { id: backend }

    LayoutContainer {
        id: container
        anchors.fill: parent
        tabIndex: 0
    }

    TestCase {
        name: "LayoutContainer"
        when: windowShown

        readonly property var frameCounts: [1, 3, 4, 3, 3, 3, 2, 2]
        // [a, "left" | "above", b]: frame a lies left of (or above) frame b.
        readonly property var arrangements: [
            [],
            [[0, "left", 1], [0, "above", 2], [1, "above", 2]],
            [[0, "left", 1], [2, "left", 3], [0, "above", 2], [1, "above", 3]],
            [[0, "left", 1], [0, "left", 2], [1, "above", 2]],
            [[0, "above", 1], [0, "left", 2], [1, "left", 2]],
            [[0, "above", 1], [0, "above", 2], [1, "left", 2]],
            [[0, "above", 1]],
            [[0, "left", 1]]
        ]

        function registeredFrames(tab) {
            var count = 0
            for (var f = 0; f < 4; ++f) {
                if (tab.frames.at(f).container !== null)
                    ++count
            }
            return count
        }

        function box(tab, f) {
            var item = tab.frames.at(f).container
            var p = item.mapToItem(root, 0, 0)
            return { x: p.x, y: p.y, right: p.x + item.width, bottom: p.y + item.height, width: item.width,
                     height: item.height }
        }

        function test_every_layout_shows_its_frames_where_the_table_puts_them() {
            backend.addTab()
            var tab = backend.tabs.at(0)
            container.tabModel = tab
            var tour = [0, 1, 2, 3, 4, 5, 6, 7, 2, 0]
            for (var i = 0; i < tour.length; ++i) {
                var layout = tour[i]
                tab.layoutType = layout
                tryVerify(function() { return registeredFrames(tab) === frameCounts[layout] }, 3000,
                          "layout " + layout + " registers " + frameCounts[layout] + " frames")
                waitForRendering(container)
                var relations = arrangements[layout]
                for (var r = 0; r < relations.length; ++r) {
                    var a = box(tab, relations[r][0])
                    var b = box(tab, relations[r][2])
                    if (relations[r][1] === "left")
                        verify(a.right <= b.x + 1, "layout " + layout + ": F" + relations[r][0] + " left of F" + relations[r][2])
                    else
                        verify(a.bottom <= b.y + 1, "layout " + layout + ": F" + relations[r][0] + " above F" + relations[r][2])
                }
                for (var f = 0; f < frameCounts[layout]; ++f) {
                    var frameBox = box(tab, f)
                    verify(frameBox.width > 100 && frameBox.height > 60, "layout " + layout + ": F" + f + " has room")
                }
            }
            backend.removeTab(0)
        }

        function test_a_layout_outside_the_table_is_refused_and_the_frame_stays() {
            backend.addTab()
            var tab = backend.tabs.at(0)
            container.tabModel = tab
            tryVerify(function() { return registeredFrames(tab) === 1 })
            tab.layoutType = 9
            compare(tab.layoutType, 0)
            wait(50)
            compare(registeredFrames(tab), 1)
            verify(container.layoutItem !== null)
            backend.removeTab(0)
        }
    }
}
