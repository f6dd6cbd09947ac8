import QtQuick
import QtTest

// The table-based module views load on their own and say when they track nothing.
Item {
    id: root
    width: 800
    height: 600

    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "InfoModules"
        when: windowShown

        function texts(item, found) {
            if (item.text !== undefined && item.visible)
                found.push(String(item.text))
            for (var i = 0; i < item.children.length; ++i)
                texts(item.children[i], found)
            return found
        }

        function test_views_load_and_show_their_empty_text_data() {
            return [
                { tag: "stats", file: "StatsModule.qml", text: "This Statistics Module is not tracking any items" },
                { tag: "metadata", file: "MetadataModule.qml", text: "This Metadata Module is not tracking any cameras or files" },
                { tag: "source", file: "SourceInfoModule.qml", text: "This Source Info Module is not tracking any cameras or files" },
                { tag: "record", file: "RecordInfoModule.qml", text: "No source" },
                { tag: "line profile", file: "LineProfilePlotModule.qml", text: "This Line Profile Plot Module is not tracking any ROIs" },
                { tag: "temporal plot", file: "TemporalPlotModule.qml", text: "This Temporal Plot Module is not tracking any items" }
            ]
        }

        function test_views_load_and_show_their_empty_text(data) {
            loader.source = "qrc:/modules/" + data.file
            tryCompare(loader, "status", Loader.Ready)
            verify(texts(loader.item, []).indexOf(data.text) >= 0, data.tag)
            verify(!loader.item.cleanUpBeforeClose())
            loader.source = ""
        }
    }
}
