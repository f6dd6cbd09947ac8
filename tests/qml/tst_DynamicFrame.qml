import QtQuick
import QtTest
import com.vyra 1.0
import "qrc:/layouts"

// A frame shows its selected module's view, offers merges while empty and shows the
// placement overlay while a module waits for a frame.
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

    // Module views are kept alive by the main window; here by this list.
    property var views: []
    Connections {
        target: backend
        function onViewCreated(view) { root.views.push(view) }
        function onDestroyView(view) {
            root.views.splice(root.views.indexOf(view), 1)
            view.destroy()
        }
    }

    TestCase {
        name: "DynamicFrame"
        when: windowShown

        property var tab: null

        function init() {
            backend.addTab()
            tab = backend.tabs.at(backend.numberOfTabsOpen - 1)
            container.tabModel = tab
            tryVerify(function() { return tab.frames.at(0).container !== null })
        }

        function cleanup() {
            if (backend.newModuleFramingInProgress)
                backend.cancelNewModuleInsertOnAllTabs()
            if (backend.moduleIsMoving)
                backend.cancelModuleMoveOnAllTabs()
            backend.workspace.obliterate()
            container.tabModel = null
        }

        function findItem(item, predicate) {
            if (!item)
                return null
            if (predicate(item))
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = findItem(item.children[i], predicate)
                if (found)
                    return found
            }
            return null
        }

        function visibleButton(text, within) {
            return findItem(within || container, function(item) {
                return item.text === text && item.visible && typeof item.clicked === "function"
            })
        }

        function isShown(item) {
            for (var i = item; i; i = i.parent) {
                if (!i.visible)
                    return false
            }
            return true
        }

        function test_the_selected_modules_view_is_shown_in_the_frame() {
            var frame = tab.frames.at(0)
            frame.addModule(ModuleKind.STATS, "Statistics 1", null, "")
            var first = frame.selectedModule
            tryVerify(function() { return first.qmlLoaderDone }, 5000)
            compare(first.view.parent, frame.container)
            verify(isShown(first.view))
            verify(frame.actionBarEnabled)

            frame.addModule(ModuleKind.METADATA, "Metadata 1", null, "")
            var second = frame.selectedModule
            tryVerify(function() { return second.qmlLoaderDone }, 5000)
            verify(isShown(second.view))
            verify(!first.view.visible)

            frame.selectedModuleIndex = 0
            verify(first.view.visible)
            verify(!second.view.visible)
        }

        function test_an_empty_frame_offers_its_merges() {
            tab.layoutType = 7
            tryVerify(function() { return tab.frames.at(1).container !== null })
            tab.frames.at(0).addModule(ModuleKind.STATS, "Statistics 1", null, "")
            var merge = null
            tryVerify(function() {
                merge = visibleButton("Merge Left")
                return merge !== null
            })
            compare(visibleButton("Merge Right"), null, "F0 holds a module, so it offers nothing")
            mouseClick(merge)
            compare(tab.layoutType, 0)
        }

        function test_a_waiting_module_is_placed_with_the_overlay() {
            tab.layoutType = 6
            tryVerify(function() { return tab.frames.at(1).container !== null })
            backend.beginNewModuleInsertOnAllTabs(ModuleKind.METADATA, null, "", null, null)
            verify(backend.newModuleFramingInProgress)
            var places = []
            tryVerify(function() {
                places = []
                findItem(container, function(item) {
                    if (item.text === "Place In This Frame" && typeof item.clicked === "function" && isShown(item))
                        places.push(item)
                    return false
                })
                return places.length === 2
            })
            mouseClick(places[1])
            verify(!backend.newModuleFramingInProgress)
            compare(tab.frames.at(1).modules.size, 1)
            compare(tab.frames.at(1).selectedModule.name, "Metadata 1")
            compare(backend.getNextModuleName(ModuleKind.METADATA), "Metadata 2")
            compare(visibleButton("Place In This Frame"), null)
        }

        function test_a_module_moves_to_another_frame() {
            tab.layoutType = 7
            tryVerify(function() { return tab.frames.at(1).container !== null })
            var source = tab.frames.at(0)
            source.addModule(ModuleKind.STATS, "Statistics 1", null, "")
            var moving = source.selectedModule
            tryVerify(function() { return moving.qmlLoaderDone }, 5000)
            backend.beginModuleMoveOnAllTabs(0, 0, moving)
            // Both frames offer the button: on the sending frame it keeps the module there.
            var places = []
            tryVerify(function() {
                places = []
                findItem(container, function(item) {
                    if (item.text === "Place In This Frame" && typeof item.clicked === "function" && isShown(item))
                        places.push(item)
                    return false
                })
                return places.length === 2
            })
            mouseClick(places[0])
            verify(!backend.moduleIsMoving)
            compare(source.selectedModule, moving)
            backend.beginModuleMoveOnAllTabs(0, 0, moving)
            tryVerify(function() {
                places = []
                findItem(container, function(item) {
                    if (item.text === "Place In This Frame" && typeof item.clicked === "function" && isShown(item))
                        places.push(item)
                    return false
                })
                return places.length === 2
            })
            mouseClick(places[1])
            verify(!backend.moduleIsMoving)
            compare(tab.frames.at(1).selectedModule, moving)
            tryVerify(function() { return moving.view.parent === tab.frames.at(1).container && isShown(moving.view) })
        }
    }
}
