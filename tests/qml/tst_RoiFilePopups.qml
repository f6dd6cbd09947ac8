import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/popups"

// The imagery view's popups over a real document and a real tab: the ROI file actions
// write, clear and read a document's ROIs, and a popup of a module opens outside its frame
// where the layout leaves room, dimming the tab's other frames while it is open.
Item {
    id: root
    // Wide enough that the window never has to push a popup back inside.
    width: 1700
    height: 800

    Backend { id: backend }

    readonly property var registry: backend.ostrixModel
    property QtObject watched: null
    property var document: null

    QtObject {
        id: fakeWindow
        property url lastDirectoryOpened: ""
    }

    ImageryViewRoiImportExportPopup {
        id: filePopup
        documentModel: root.document
        backend: backend
        window: fakeWindow
    }

    // Where the frame's body would be on screen, and the column the popup opens from.
    Item {
        id: frameBody
        x: 600
        y: 60
        width: 400
        height: 300
        Item {
            id: buttonColumn
            x: 300
            y: 20
            width: 96
            height: 260
            ImageryViewSegmentationPopup {
                id: segmentationPopup
            }
        }
    }

    SignalSpy {
        id: messages
        target: root.document
        signalName: "sendMessageToUser"
    }

    TestCase {
        id: test
        name: "RoiFilePopups"
        when: windowShown

        readonly property int timeout: 20000

        function openRecording() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            tryVerify(function() { return document.rois.imageRoi !== null }, timeout)
            root.document = document
            return document
        }

        function names(document) {
            var found = []
            for (var i = 0; i < document.rois.rois.size; ++i)
                found.push(document.rois.rois.at(i).name)
            return found.join(",")
        }

        function cleanup() {
            segmentationPopup.close()
            filePopup.close()
            segmentationPopup.moduleFrame = null
            filePopup.moduleFrame = null
            backend.cleanGlobalRoiListModel()
            while (backend.numberOfTabsOpen > 0)
                backend.removeTab(0)
            root.document = null
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
        }

        function test_rois_are_exported_removed_and_imported_again() {
            var document = openRecording()
            var rect = document.rois.createRoi(RoiModel.RECT)
            var line = document.rois.createRoi(RoiModel.LINE)
            verify(rect !== null && line !== null)
            var saved = names(document)
            backend.updateGlobalRoiModel(document.rois, document, false)

            var folder = testRecordingUrl.substring(0, testRecordingUrl.lastIndexOf("/"))
            var url = folder + "/two rois.sroi"
            messages.clear()
            filePopup.exportTo(url)
            tryCompare(messages, "count", 1, timeout)
            verify(messages.signalArguments[0][0], "the export succeeded: " + messages.signalArguments[0][1])
            compare(String(fakeWindow.lastDirectoryOpened), folder + "/")

            filePopup.removeAll()
            compare(document.rois.rois.size, 1)
            verify(document.rois.imageRoi.isActive, "the whole-image ROI is active")
            compare(backend.globalRoiListModel.size, 1, "only the whole-image entry stays")
            compare(backend.globalRoiListModel.at(backend.selectedGlobalRoiModelIndex).roiModel, document.rois.imageRoi)

            messages.clear()
            filePopup.importFrom(url, true)
            tryCompare(messages, "count", 1, timeout)
            verify(messages.signalArguments[0][0], "the import succeeded")
            tryCompare(document.rois.rois, "size", 3, timeout)
            compare(names(document), saved)

            // A file that is not there leaves the ROIs as they were.
            messages.clear()
            filePopup.importFrom(folder + "/missing.sroi", true)
            tryCompare(messages, "count", 1, timeout)
            verify(!messages.signalArguments[0][0])
            compare(names(document), saved)
        }

        // Layout 1 leaves room right of its first frame: the popup opens there, aligned with
        // the frame's bottom; with no room it opens left of its buttons.
        function test_a_popup_opens_outside_its_frame_and_dims_the_others() {
            backend.addTab()
            var tab = backend.tabs.at(0)
            tab.layoutType = 1
            var frame = tab.frames.at(0)
            verify(frame.canDisplayPopupToRightOfFrame)
            frame.container = frameBody
            segmentationPopup.moduleFrame = frame
            segmentationPopup.open()
            tryCompare(segmentationPopup, "opened", true, timeout)
            compare(segmentationPopup.x, frameBody.width - buttonColumn.x + 4)
            compare(segmentationPopup.y, frameBody.height - buttonColumn.y - segmentationPopup.height)
            verify(!frame.dimmed)
            verify(tab.frames.at(1).dimmed && tab.frames.at(2).dimmed, "the other frames are dimmed")
            segmentationPopup.close()
            tryCompare(segmentationPopup, "visible", false, timeout)
            verify(!tab.frames.at(1).dimmed && !tab.frames.at(2).dimmed, "closing clears the dimming")

            // The single-frame layout has no room around its frame.
            tab.layoutType = 0
            verify(!frame.canDisplayPopupToRightOfFrame && !frame.canDisplayPopupBelowFrame)
            segmentationPopup.open()
            tryCompare(segmentationPopup, "opened", true, timeout)
            compare(segmentationPopup.x, -segmentationPopup.width - 4)
            compare(segmentationPopup.y, buttonColumn.height - segmentationPopup.height - 4)
            segmentationPopup.close()
            tryCompare(segmentationPopup, "visible", false, timeout)

            filePopup.moduleFrame = frame
            tab.layoutType = 2
            filePopup.open()
            tryCompare(filePopup, "opened", true, timeout)
            verify(tab.frames.at(3).dimmed, "the ROI file popup dims the other frames too")
            filePopup.close()
            tryCompare(filePopup, "visible", false, timeout)
            verify(!tab.frames.at(3).dimmed)
        }
    }
}
