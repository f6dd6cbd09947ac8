import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/popups"

// The imagery view's plot actions on a real recording: each path from the plot kind through
// the ROI chooser and the statistic popup to the module offered for placement, with the
// options it leaves; the entries and ROIs that cannot be chosen; the chooser's height limit.
Item {
    id: root
    width: 1000
    height: 800

    Backend { id: backend }

    readonly property var appBackend: backend
    readonly property var registry: backend.ostrixModel
    property var document: null
    property bool multipleFrames: true

    Loader {
        id: popups
        sourceComponent: Item {
            readonly property var actions: actionsPopup
            readonly property var chooser: chooserPopup
            readonly property var statistic: statisticPopup
            ImageryViewGenericPlotRoisPopup {
                id: chooserPopup
                parent: Overlay.overlay
                backend: root.appBackend
                imageryViewModuleModel: imageryModule
            }
            ImageryViewGenericPlotRoisStatPopup {
                id: statisticPopup
                parent: Overlay.overlay
            }
            ImageryViewPlotActionsPopup {
                id: actionsPopup
                parent: Overlay.overlay
                x: 100
                y: 300
                documentModel: root.document
                roiListModel: root.document ? root.document.rois : null
                backend: root.appBackend
                multipleFrameFile: root.multipleFrames
                roiChooser: chooserPopup
                statisticPopup: statisticPopup
            }
        }
    }
    readonly property var actions: popups.item ? popups.item.actions : null
    readonly property var chooser: popups.item ? popups.item.chooser : null
    readonly property var statistic: popups.item ? popups.item.statistic : null

    // The imagery view's module object, as far as the chooser reads it.
    QtObject {
        id: imageryModule
        property int sliderDisplayUnit: 2
    }

    TestCase {
        name: "PlotActions"
        when: windowShown
        readonly property int timeout: 20000
        property var realDocument: null

        function initTestCase() {
            var document = registry.createDocument(testRecordingUrl)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            realDocument = document
            // Besides the whole-image ROI: a rectangle, a line and a cursor.
            document.rois.createRoi(RoiModel.RECT)
            document.rois.createRoi(RoiModel.LINE).points = [Qt.point(1, 1), Qt.point(10, 1)]
            document.rois.createRoi(RoiModel.CURSOR)
            root.document = document
        }
        function cleanup() {
            for (var popup of [root.statistic, root.chooser, root.actions]) {
                popup.close()
                tryCompare(popup, "visible", false)
            }
            if (backend.newModuleFramingInProgress)
                backend.cancelNewModuleInsertOnAllTabs()
            backend.newModuleOptions.clear()
            root.multipleFrames = true
        }

        function named(popup, name) {
            var found = findChild(popup.contentItem, name)
            verify(found !== null, name)
            return found
        }
        function click(control) {
            verify(control.visible && control.enabled, control.objectName + " can be clicked")
            mouseMove(control)
            mouseClick(control)
        }
        function roiIndex(type) {
            var rois = realDocument.rois.rois
            for (var i = 0; i < rois.size; ++i)
                if (rois.at(i).type === type)
                    return i
            return -1
        }
        function openChooser(action) {
            root.actions.open()
            tryCompare(root.actions, "opened", true)
            click(named(root.actions, action))
            tryCompare(root.chooser, "opened", true)
            compare(root.chooser.x, root.actions.x + root.actions.width, "the chooser opens beside the popup")
            verify(named(root.actions, action).marked, "the entry is marked while its chooser is open")
        }

        // Every path: the entry, the ROI choice, what the statistic popup offers and the
        // button pressed there; the module then offered and the options it carries.
        function test_each_path_starts_its_module_data() {
            return [
                {tag: "temporal plot of a cursor at once", action: "temporalPlotAction", roi: RoiModel.CURSOR,
                 kind: ModuleKind.TEMPORAL_PLOT, asks: false, options: {hasSliderDisplayUnit: true, sliderDisplayUnit: 2, hasStatistic: false}},
                {tag: "temporal plot of a rectangle's maximum", action: "temporalPlotAction", roi: RoiModel.RECT,
                 asks: true, width: 233, height: 60 + 4 * 40 - 4, header: "Statistics", press: "statistic1",
                 kind: ModuleKind.TEMPORAL_PLOT,
                 options: {hasStatistic: true, statistic: TemporalPlotItemModel.STAT_MAX, hasSliderDisplayUnit: true}},
                {tag: "line profile of a line at once", action: "lineProfilePlotAction", roi: RoiModel.LINE,
                 kind: ModuleKind.LINE_PROFILE_PLOT, asks: false, options: {hasThickProfileType: false, hasSliderDisplayUnit: false}},
                {tag: "line profile of a rectangle by vertical standard deviation", action: "lineProfilePlotAction",
                 roi: RoiModel.RECT, asks: true, width: 383, height: 60 + 46 * 5,
                 header: "Statistics by Thickness Orientation", press: "vertical4", kind: ModuleKind.LINE_PROFILE_PLOT,
                 options: {hasThickProfileType: true, thickProfileType: LineProfileItemModel.TYPE_VERT,
                           hasThickProfileStatistic: true, thickProfileStatistic: LineProfileItemModel.STAT_STD_DEV}},
                {tag: "line profile of a rectangle by horizontal sum", action: "lineProfilePlotAction",
                 roi: RoiModel.RECT, asks: true, width: 383, height: 60 + 46 * 5,
                 header: "Statistics by Thickness Orientation", press: "horizontal3", kind: ModuleKind.LINE_PROFILE_PLOT,
                 options: {thickProfileType: LineProfileItemModel.TYPE_HORZ, thickProfileStatistic: LineProfileItemModel.STAT_SUM}}
            ]
        }
        function test_each_path_starts_its_module(data) {
            openChooser(data.action)
            var index = roiIndex(data.roi)
            var roi = realDocument.rois.rois.at(index)
            click(named(root.chooser, "roiChoice" + index))
            if (data.asks) {
                tryCompare(root.statistic, "opened", true)
                verify(!backend.newModuleFramingInProgress)
                compare(root.statistic.width, data.width)
                compare(root.statistic.height, data.height)
                compare(named(root.statistic, "statisticHeader").text, data.header)
                verify(!named(root.actions, data.action).parent.enabled, "the plot entries rest while a statistic is asked for")
                verify(named(root.chooser, "roiChoice" + index).marked, "the chosen ROI is marked")
                click(named(root.statistic, data.press))
            }
            verify(backend.newModuleFramingInProgress)
            var waiting = backend.newModuleWaitingToBeFramedByUser
            compare(waiting.kind, data.kind)
            compare(waiting.roiModelToBeAdded, roi)
            for (var key in data.options)
                compare(backend.newModuleOptions[key], data.options[key], key)
            tryCompare(root.chooser, "visible", false)
            tryCompare(root.actions, "visible", false)
            tryCompare(root.statistic, "visible", false)
            compare(root.statistic.roiModel, null, "the statistic popup forgets its ROI when it hides")
        }

        function test_all_rois_without_image_asks_only_with_multi_pixel_rois() {
            openChooser("temporalPlotAction")
            var withoutImage = named(root.chooser, "allRoisWithoutImageButton")
            compare(withoutImage.text, "All ROIs Without Image (3)")
            // The rectangle and the line are multi-pixel ROIs besides the image.
            click(withoutImage)
            tryCompare(root.statistic, "opened", true)
            compare(root.statistic.roiModel, null)
            verify(backend.newModuleOptions.hasPlotOptions && backend.newModuleOptions.plotAllRois)
            verify(!backend.newModuleOptions.plotAllRoisIncludesImageRoi)
            click(named(root.statistic, "statistic2"))
            compare(backend.newModuleWaitingToBeFramedByUser.kind, ModuleKind.TEMPORAL_PLOT)
            compare(backend.newModuleOptions.statistic, TemporalPlotItemModel.STAT_MEAN)
            backend.cancelNewModuleInsertOnAllTabs()
            // With cursors alone besides the image, the plot starts at once.
            var rois = realDocument.rois
            var removed = []
            for (var i = rois.rois.size - 1; i >= 0; --i) {
                var roi = rois.rois.at(i)
                if (roi.type === RoiModel.RECT || roi.type === RoiModel.LINE) {
                    removed.push(roi.type)
                    rois.removeRoi(roi)
                }
            }
            openChooser("temporalPlotAction")
            click(named(root.chooser, "allRoisWithoutImageButton"))
            verify(backend.newModuleFramingInProgress)
            verify(!root.statistic.opened)
            tryCompare(root.chooser, "visible", false)
            backend.cancelNewModuleInsertOnAllTabs()
            rois.createRoi(RoiModel.RECT)
            rois.createRoi(RoiModel.LINE).points = [Qt.point(1, 1), Qt.point(10, 1)]
        }

        function test_disabled_entries() {
            // A line profile cannot be taken of a cursor, a measurement cursor or a crosshair.
            openChooser("lineProfilePlotAction")
            verify(!named(root.chooser, "roiChoice" + roiIndex(RoiModel.CURSOR)).enabled)
            verify(named(root.chooser, "roiChoice" + roiIndex(RoiModel.LINE)).enabled)
            compare(named(root.chooser, "allRoisWithoutImageButton").visible, false)
            // Without an active ROI the active-ROI button has nothing to start.
            realDocument.rois.activeRoi = null
            verify(!named(root.chooser, "activeRoiButton").enabled)
            click(named(root.actions, "lineProfilePlotAction"))
            tryCompare(root.chooser, "visible", false)
            openChooser("temporalPlotAction")
            verify(!named(root.chooser, "activeRoiButton").enabled)
            realDocument.rois.activeRoi = realDocument.rois.rois.at(roiIndex(RoiModel.CURSOR))
            verify(named(root.chooser, "activeRoiButton").enabled)
            root.chooser.close()
            // A single-image file has no temporal plot.
            root.multipleFrames = false
            verify(!named(root.actions, "temporalPlotAction").enabled)
            verify(named(root.actions, "lineProfilePlotAction").enabled)
        }

        function test_the_chooser_is_at_most_three_quarters_of_the_window() {
            var rois = realDocument.rois
            var added = []
            for (var i = 0; i < 20; ++i)
                added.push(rois.createRoi(RoiModel.CURSOR))
            openChooser("temporalPlotAction")
            compare(root.chooser.numRois, rois.rois.size)
            verify(root.chooser.neededHeight > root.chooser.maxHeight)
            compare(root.chooser.maxHeight, root.height * 0.75)
            compare(root.chooser.height, root.chooser.maxHeight)
            for (var j = 0; j < added.length; ++j)
                rois.removeRoi(added[j])
            tryCompare(root.chooser, "numRois", rois.rois.size)
            compare(root.chooser.height, 175 + 42 * rois.rois.size + 55)
        }
    }
}
