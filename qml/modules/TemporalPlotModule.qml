import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import com.vyra.zvkir 1.0
import com.vyra.zvkui 1.0
import "../controls"
import "../icons"
import "../controls/Icons.js" as Icons
import "../popups/FramePopups.js" as FramePopups

// One temporal plot: its curves in a graph with a range slider under it and a tool column
// beside it, the curves' settings in a configuration popup, and CSV and PNG exports. The
// view mode is not kept here: it follows from the model's following and the graph's scaling.
FocusScope {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null
    property var parentDynamicFrame: null

    readonly property var module: moduleModel ? moduleModel : model
    readonly property var plots: module ? module.temporalPlotModel : null
    readonly property int curveCount: plots ? plots.items.size : 0
    readonly property color accentBlue: "#18aae2"
    readonly property color accentOrange: "#ff6a00"
    readonly property color dirtyRed: "#EE4545"
    readonly property color foreground: "#FAFAFA"
    readonly property int toolbarHeight: 40
    readonly property int glyphSize: 24

    readonly property string buildText: qsTr("Build")
    readonly property string needRebuildText: qsTr("(Need Rebuild)")
    readonly property string cancelRebuildText: qsTr("Cancel Rebuild")
    readonly property string clearLiveDataText: qsTr("Clear Live Data")
    readonly property string configureText: qsTr("Configure")
    readonly property string exportOptionsText: qsTr("Export Options")
    readonly property string saveCsvTitle: qsTr("Save CSV file")
    readonly property string savePngTitle: qsTr("Save PNG file")
    readonly property var viewModeTexts: [qsTr("Follow with Manual Span"), qsTr("Fit with Auto Span & Scaling"),
                                          qsTr("Manual Span & Scaling")]
    readonly property int viewMode: plots && plots.follow ? 0 : graph.autoScale ? 1 : 2
    // The CSV file chosen while curves were still building, saved once they have ended.
    property string pendingCsvUrl: ""

    function cleanUp() {
        return false
    }
    function cleanUpBeforeClose() {
        return false
    }
    function markDirty() {
        if (backend)
            backend.workspaceDirty = true
    }
    function blinkColor(isDirty) {
        return blink.on && isDirty ? dirtyRed : foreground
    }
    function xTitle() {
        if (!plots)
            return qsTr("Frame")
        switch (plots.axisUnit) {
        case TemporalPlotItemModel.AXIS_REL_TIME: return qsTr("Relative Time (Seconds)")
        case TemporalPlotItemModel.AXIS_ABS_TIME: return qsTr("Absolute Time")
        }
        return qsTr("Frame")
    }
    function withRebuild(text, isDirty) {
        return isDirty ? text + " " + needRebuildText : text
    }

    // ---- Messages -------------------------------------------------------------------------
    function showMessage(text, transparent) {
        messages.show(text, transparent)
    }
    // The one way a module's failure reaches the user: the main window's message dialog.
    function failed(text) {
        if (typeof app !== "undefined" && app)
            app.showMessage(text)
        else
            console.warn(text)
    }
    function unitConflict() {
        if (plots && (plots.leftUnitConflict || plots.rightUnitConflict))
            showMessage(qsTr("There are multiple units assigned to one of the Y-axes. Only one unit can be displayed on an axis at a time. The axis with a conflict is marked with an asterisk."), false)
    }
    function notBuilt(text) {
        showMessage(text, false)
    }
    function allPlotsRemoved() {
        graph.yLeftAutoScale = true
        graph.yRightAutoScale = true
    }

    // ---- Curves ---------------------------------------------------------------------------
    function addGraphItem(curve) {
        if (!curve || graph.itemWithRef(curve))
            return null
        var item = graph.addLineItem(curve)
        item.xData = Qt.binding(function () { return curve.xData })
        item.baseTime = Qt.binding(function () { return curve.baseTime })
        item.axis = Qt.binding(function () { return curve.axis })
        item.yData = Qt.binding(function () { return curve.values })
        item.color = Qt.binding(function () {
            return curve.roi ? curve.roi.color : curve.func ? curve.func.color : "white"
        })
        item.enabled = curve.visible
        item.valid = true
        return item
    }
    function optionStatistic() {
        var o = module ? module.options : null
        return o && o.hasStatistic ? o.statistic : TemporalPlotItemModel.STAT_MEAN
    }
    function addRoiCurve(document, roi) {
        var curve = plots.addPlot(document, roi, optionStatistic())
        if (curve && plots.items.indexOf(curve) >= 0)
            addGraphItem(curve)
    }
    // A document (with a ROI, or all its ROIs as the options say) dropped onto the module.
    function documentRequested() {
        if (!module || !plots || !module.documentModelToBeAdded)
            return
        var document = module.documentModelToBeAdded
        var o = module.options
        if (o && o.hasPlotOptions) {
            var rois = document.rois ? document.rois.rois : null
            for (var i = 0; rois && i < rois.size; ++i) {
                var roi = rois.at(i)
                if (roi.type !== RoiModel.IMAGE || o.plotAllRoisIncludesImageRoi)
                    addRoiCurve(document, roi)
            }
        } else if (module.roiModelToBeAdded) {
            addRoiCurve(document, module.roiModelToBeAdded)
        }
        markDirty()
    }
    function functionRequested() {
        if (!module || !plots || !module.functionModelToBeAdded)
            return
        var o = module.options
        var curve = plots.addPlotForFunction(module.functionModelToBeAdded,
                                             o && o.hasTemporalAlignment ? o.temporalAlignment
                                                                         : TemporalPlotItemModel.ALIGN_REL_TIME)
        if (curve && plots.items.indexOf(curve) >= 0)
            addGraphItem(curve)
        markDirty()
    }
    function toggleCurve(graphItem) {
        var curve = graphItem.ref
        curve.visible = !curve.visible
        graphItem.enabled = curve.visible
        markDirty()
    }
    function flipAxis(curve) {
        curve.axis = curve.axis === TemporalPlotItemModel.AXIS_LEFT ? TemporalPlotItemModel.AXIS_RIGHT
                                                                   : TemporalPlotItemModel.AXIS_LEFT
        markDirty()
    }
    function removeCurve(curve) {
        plots.removePlot(curve)
        if (plots.items.size === 0)
            configPopup.close()
        markDirty()
    }
    function curveName(curve) {
        if (curve.roi)
            return (curve.document ? curve.document.name + ": " : "") + curve.roi.name
        return curve.func ? curve.func.name : ""
    }
    function curveIsLive(curve) {
        if (curve.roi)
            return curve.document ? curve.document.isLive : false
        return curve.func ? !curve.func.isFile : false
    }

    // ---- View -----------------------------------------------------------------------------
    function chooseViewMode(mode) {
        if (!plots)
            return
        var old = viewMode
        if (mode === 0) {
            plots.follow = true
            graph.xAutoScale = false
            graph.autoScale = false
            if (old === 1)
                plots.restoreSpan()
        } else if (mode === 1) {
            plots.follow = false
            graph.autoScale = true
            if (old !== 1)
                plots.stashSpan()
        } else {
            plots.follow = false
            graph.autoScale = false
            if (old === 1)
                plots.restoreSpan()
        }
        markDirty()
    }
    function resetView() {
        graph.xAutoScale = false
        graph.autoScale = false
        graph.yLeftAutoScale = true
        graph.yRightAutoScale = true
        if (plots)
            plots.resetView()
        markDirty()
    }
    function chooseAxisUnit(index) {
        if (plots && index !== plots.axisUnitIndex) {
            plots.axisUnitIndex = index
            markDirty()
        }
    }
    function moveSliderHandle(first, value) {
        graph.xAutoScale = false
        if (first)
            plots.xViewMinScaled = value
        else
            plots.xViewMaxScaled = value
    }
    function setSpan(text) {
        if (!plots)
            return
        if (plots.axisUnit === TemporalPlotItemModel.AXIS_FRAME) {
            var frames = parseInt(text, 10)
            if (frames >= 1)
                plots.frameCountViewSpan = frames
        } else {
            var seconds = Number.fromLocaleString(Qt.locale(), text)
            if (isFinite(seconds) && seconds >= 0.1)
                plots.timeViewSpanInSeconds = seconds
        }
    }
    function spanText() {
        if (!plots)
            return ""
        if (plots.axisUnit === TemporalPlotItemModel.AXIS_FRAME)
            return String(plots.frameCountViewSpan)
        return backend ? backend.safeConvertFloatToLocaleString(plots.timeViewSpanInSeconds, 3)
                       : plots.timeViewSpanInSeconds.toFixed(3)
    }

    // ---- Exports --------------------------------------------------------------------------
    function exportCsv() {
        if (plots && plots.dirty)
            plots.buildAll()
        if (!csvDialog.visible)
            csvDialog.open()
        exportPopup.close()
    }
    function rememberFolder(url) {
        if (typeof app !== "undefined")
            app.lastDirectoryOpened = DialogPaths.folderUrl(url)
    }
    // A file chosen while curves build is saved when the last build has ended.
    function saveCsv(url) {
        var text = String(url)
        var name = backend ? backend.localPathAndFileFromQmlPath(text) : text
        if (backend && !backend.fileIsWritableOrDoesntExist(text)) {
            failed(qsTr("Cannot write to file or directory.") + "\r\n" + name)
            return
        }
        if (plots && plots.building) {
            pendingCsvUrl = text
            return
        }
        writeCsv(text)
    }
    function writeCsv(url) {
        var name = backend ? backend.localPathAndFileFromQmlPath(url) : url
        // A curve still dirty after its build has ended failed to build: the file lacks it.
        var missing = []
        for (var i = 0; i < curveCount; ++i) {
            var curve = plots.items.at(i)
            if (curve.dirty)
                missing.push(curveName(curve))
        }
        if (!plots.save(url)) {
            failed(qsTr("Failed to create CSV file.") + "\r\n" + name)
            return
        }
        var text = qsTr("CSV file saved.") + "\r\n" + name
        if (missing.length > 0)
            text += "\r\n" + qsTr("Not built, so not in the file: %1").arg(missing.join(", "))
        showMessage(text, false)
    }
    function buildingChanged() {
        if (pendingCsvUrl.length > 0 && plots && !plots.building) {
            var url = pendingCsvUrl
            pendingCsvUrl = ""
            writeCsv(url)
        }
    }
    function savePng(url, done) {
        var path = backend ? backend.localPathAndFileFromQmlPath(String(url)) : String(url)
        if (backend && !backend.fileIsWritableOrDoesntExist(String(url))) {
            failed(qsTr("Cannot write to file or directory.") + "\r\n" + path)
            return
        }
        tools.visible = false
        slider.visible = false
        root.grabToImage(function (result) {
            tools.visible = true
            slider.visible = Qt.binding(function () { return graph.visible })
            if (result.saveToFile(path)) {
                flash.restart()
                showMessage(qsTr("PNG file saved.") + "\r\n" + path, true)
            } else {
                failed(qsTr("Failed to create PNG file.") + "\r\n" + path)
            }
            if (done)
                done()
        })
    }

    // ---- Popups ---------------------------------------------------------------------------
    function toggleConfigPopup() {
        configPopup.toggle(function () {
            FramePopups.openOutsideFrameOrLeftOf(configPopup, module ? module.frame : null, configureButton)
        })
    }

    Component.onCompleted: {
        if (module) {
            module.documentModelToBeAddedChanged.connect(documentRequested)
            module.functionModelToBeAddedChanged.connect(functionRequested)
        }
        if (plots) {
            var o = module ? module.options : null
            for (var i = 0; i < plots.items.size; ++i) {
                var curve = plots.items.at(i)
                if (o && o.hasStatistic)
                    curve.stat = o.statistic
                addGraphItem(curve)
            }
            plots.leftUnitConflictChanged.connect(unitConflict)
            plots.rightUnitConflictChanged.connect(unitConflict)
            plots.allPlotsRemoved.connect(allPlotsRemoved)
            plots.buildingChanged.connect(buildingChanged)
            plots.notBuilt.connect(notBuilt)
            plots.buildAll()
        }
        if (module && module.options)
            module.options.clear()
    }
    Component.onDestruction: {
        if (module) {
            module.documentModelToBeAddedChanged.disconnect(documentRequested)
            module.functionModelToBeAddedChanged.disconnect(functionRequested)
        }
        if (plots) {
            plots.leftUnitConflictChanged.disconnect(unitConflict)
            plots.rightUnitConflictChanged.disconnect(unitConflict)
            plots.allPlotsRemoved.disconnect(allPlotsRemoved)
            plots.buildingChanged.disconnect(buildingChanged)
            plots.notBuilt.disconnect(notBuilt)
        }
    }

    // Five blinks in three seconds when the plot turns dirty, then steady red.
    Timer {
        id: blink
        property int counter: 10
        property bool on: true
        property bool done: false
        readonly property bool plotDirty: root.plots !== null && root.plots.dirty
        interval: 300
        repeat: true
        running: plotDirty && !done
        onPlotDirtyChanged: if (!plotDirty) done = false
        onTriggered: {
            --counter
            on = counter % 2 === 0
            if (counter <= 0) {
                done = true
                counter = 10
                on = true
            }
        }
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: "#333333"
        ClickArea {
            anchors.fill: parent
            onClicked: if (root.parentDynamicFrame && root.parentDynamicFrame.setFrameToActive) root.parentDynamicFrame.setFrameToActive()
        }
        SequentialAnimation {
            id: flash
            PropertyAction { target: background; property: "color"; value: "white" }
            ColorAnimation { target: background; property: "color"; to: "#333333"; duration: 800; easing.type: Easing.InQuad }
        }
    }

    Item {
        id: plotArea
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: tools.left }
        visible: root.curveCount > 0
        GraphView {
            id: graph
            objectName: "graph"
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 10; bottom: slider.top }
            visible: !itemsPopulatedButNoneVisible
            xAxisTitle: root.xTitle()
            xAxisMode: root.plots ? root.plots.axisUnit : 0
            xDisplayOffset: 1
            // Room for the large markers of a curve's highest and lowest values, and for the
            // first and last points' markers at the frame's sides.
            yAutoScaleMargin: 8
            xInset: 8
            yAxisLeftTitle: root.plots ? root.plots.leftAxisLabel : ""
            yAxisRightTitle: root.plots ? root.plots.rightAxisLabel : ""
            yAxisLeftFormat: root.plots ? root.plots.leftNumberFormat : "%d"
            yAxisRightFormat: root.plots ? root.plots.rightNumberFormat : "%d"
            xViewMin: root.plots ? root.plots.xViewMin : 0
            xViewMax: root.plots ? root.plots.xViewMax : 1
            refLinePos: root.plots ? root.plots.xTarget : 0
            showRefLine: root.plots ? root.plots.canBuildAll : false
            xAutoScale: false
            onXViewMinChanged: if (root.plots && root.plots.xViewMin !== xViewMin) root.plots.xViewMin = xViewMin
            onXViewMaxChanged: if (root.plots && root.plots.xViewMax !== xViewMax) root.plots.xViewMax = xViewMax
            onEdited: {
                if (!root.plots)
                    return
                root.plots.xViewMin = xViewMin
                root.plots.xViewMax = xViewMax
            }
            Component.onCompleted: {
                for (var i = 0; i < items.size; ++i)
                    items.at(i).enabled = items.at(i).ref ? items.at(i).ref.visible : true
            }
        }
        RangeSliderEx {
            id: slider
            objectName: "rangeSlider"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: 8; rightMargin: 8 }
            height: 24
            visible: graph.visible
            from: 0
            to: 1
            first.value: root.plots ? root.plots.xViewMinScaled : 0
            second.value: root.plots ? root.plots.xViewMaxScaled : 1
            first.onMoved: root.moveSliderHandle(true, first.value)
            second.onMoved: root.moveSliderHandle(false, second.value)
            onGutterMoved: (firstValue, secondValue) => {
                graph.xAutoScale = false
                if (root.plots)
                    root.plots.panViewXScaled(firstValue, secondValue)
            }
            background: Rectangle {
                x: slider.leftPadding
                y: (slider.height - height) / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: "#111111"
            }
            gutter: Rectangle {
                x: slider.first.handle.x + slider.first.handle.width / 2
                y: (slider.height - height) / 2
                width: slider.second.handle.x - slider.first.handle.x
                height: 8
                color: "#6c6c72"
            }
            first.handle: Rectangle {
                x: slider.leftPadding + slider.first.visualPosition * (slider.availableWidth - width)
                y: (slider.height - height) / 2
                width: 14
                height: 18
                radius: 3
                color: slider.first.pressed ? root.accentBlue : "#cccccc"
            }
            second.handle: Rectangle {
                x: slider.leftPadding + slider.second.visualPosition * (slider.availableWidth - width)
                y: (slider.height - height) / 2
                width: 14
                height: 18
                radius: 3
                color: slider.second.pressed ? root.accentBlue : "#cccccc"
            }
        }
    }

    component ToolColumnButton: IconButton {
        implicitWidth: root.toolbarHeight
        implicitHeight: root.toolbarHeight
        glyphPixelSize: root.glyphSize
        ToolTip.delay: 500
    }

    Rectangle {
        id: tools
        objectName: "tools"
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: root.toolbarHeight
        visible: root.curveCount > 0
        color: "#22222b"
        Column {
            ToolColumnButton {
                objectName: "resetView"
                glyph: "\uf0e2"
                toolTipText: qsTr("Reset View")
                onClicked: root.resetView()
            }
            ToolColumnButton {
                id: viewModeButton
                objectName: "viewMode"
                toolTipText: qsTr("View Mode")
                onClicked: viewModePopup.toggle()
                contentItem: Item {
                    TemporalPlotViewModeIcon {
                        anchors.centerIn: parent
                        index: root.viewMode
                    }
                }
                Popup {
                    id: viewModePopup
                    objectName: "viewModePopup"
                    toggleButton: viewModeButton
                    x: -width - 4
                    width: 144
                    height: 48
                    padding: 4
                    background: Rectangle { color: "black"; border.color: "#22222b" }
                    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 175 } }
                    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 175 } }
                    contentItem: Row {
                        spacing: 4
                        Repeater {
                            model: 3
                            delegate: ToolButton {
                                id: modeChoice
                                required property int index
                                objectName: "viewModeChoice" + index
                                width: 40
                                height: 40
                                ToolTip.visible: hovered
                                ToolTip.delay: 500
                                readonly property string toolTipText: root.viewModeTexts[index]
                                ToolTip.text: toolTipText
                                contentItem: Item { TemporalPlotViewModeIcon { anchors.centerIn: parent; index: modeChoice.index } }
                                onClicked: { root.chooseViewMode(index); viewModePopup.close() }
                            }
                        }
                    }
                }
            }
            ToolColumnButton {
                id: configureButton
                objectName: "configure"
                glyph: "\uf0ad"
                glyphColor: root.plots ? root.blinkColor(root.plots.dirty) : root.dirtyRed
                toolTipText: root.withRebuild(root.configureText, root.plots !== null && root.plots.dirty)
                onClicked: root.toggleConfigPopup()
                Rectangle { width: 5; height: parent.height; color: root.accentBlue; visible: configPopup.opened }
            }
            ToolColumnButton {
                objectName: "build"
                visible: root.plots !== null && root.plots.canBuildAll
                glyph: "\uf1ad"
                glyphColor: root.blinkColor(root.plots !== null && root.plots.dirty)
                toolTipText: root.withRebuild(root.buildText, root.plots !== null && root.plots.dirty)
                onClicked: root.plots.buildAll()
            }
            ToolColumnButton {
                objectName: "clearLiveData"
                visible: root.plots !== null && root.plots.canClearLiveDataOnAll
                glyph: "\uf12d"
                toolTipText: root.clearLiveDataText
                onClicked: root.plots.clearLiveDataOnAll()
            }
            ToolColumnButton {
                id: exportButton
                objectName: "export"
                visible: root.plots !== null
                glyph: "\uf064"
                toolTipText: exportPopup.opened || (root.plots !== null && root.plots.dirty) ? "" : root.exportOptionsText
                onClicked: exportPopup.toggle()
                Popup {
                    id: exportPopup
                    objectName: "exportPopup"
                    toggleButton: exportButton
                    x: -width - 4
                    width: 250
                    padding: 4
                    background: Rectangle { color: "black"; border.color: "#22222b" }
                    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 175 } }
                    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 175 } }
                    contentItem: Column {
                        spacing: 2
                        FaIconWithTextButton {
                            objectName: "exportCsv"
                            designedWidth: 242
                            faIconText: "\uf0f6"
                            translatableText: qsTr("Export measurements to CSV")
                            onClicked: root.exportCsv()
                        }
                        FaIconWithTextButton {
                            objectName: "exportPng"
                            designedWidth: 242
                            faIconText: "\uf1c5"
                            translatableText: qsTr("Export image to PNG")
                            onClicked: { if (!pngDialog.visible) pngDialog.open(); exportPopup.close() }
                        }
                    }
                }
            }
        }
    }

    component ViewModeComboBox: ComboBox {
        id: combo
        model: root.viewModeTexts
        delegate: Component {
            ItemDelegate {
                id: modeEntry
                required property int index
                required property string modelData
                width: combo.width
                contentItem: Row {
                    spacing: 6
                    TemporalPlotViewModeIcon { index: modeEntry.index; basePixelSize: 16 }
                    Label { text: modeEntry.modelData; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }

    Popup {
        id: configPopup
        objectName: "configPopup"
        toggleButton: configureButton
        width: 560
        height: 400
        padding: 8
        background: Rectangle { color: "black"; border.color: "#22222b"; border.width: 1 }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 175 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 175 } }
        onOpened: {
            if (root.module && root.module.frame) {
                if (root.module.frame.tab) root.module.frame.tab.dimAllFramesExcept(root.module.frame)
                root.module.frame.actionBarEnabled = false
            }
        }
        onClosed: {
            if (root.module && root.module.frame) {
                if (root.module.frame.tab) root.module.frame.tab.clearDimmingOnAllFrames()
                root.module.frame.actionBarEnabled = true
            }
        }
        contentItem: Column {
            spacing: 8
            Row {
                spacing: 8
                Label { text: qsTr("View Mode:"); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                ViewModeComboBox {
                    objectName: "viewModeCombo"
                    width: 260
                    currentIndex: root.viewMode
                    onActivated: (index) => root.chooseViewMode(index)
                }
            }
            Row {
                spacing: 8
                Label { text: qsTr("Plot vs"); color: "white"; anchors.verticalCenter: parent.verticalCenter }
                ComboBox {
                    objectName: "plotVs"
                    width: 160
                    model: root.plots ? root.plots.axisUnitStrings : []
                    currentIndex: root.plots ? root.plots.axisUnitIndex : 0
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Unit for the X-Axis")
                    onActivated: (index) => root.chooseAxisUnit(index)
                }
                Label {
                    readonly property bool frames: root.plots !== null && root.plots.axisUnit === TemporalPlotItemModel.AXIS_FRAME
                    objectName: "spanLabel"
                    enabled: root.viewMode !== 1
                    color: enabled ? "white" : "#6c6c72"
                    anchors.verticalCenter: parent.verticalCenter
                    text: frames ? qsTr("Span (frames):") : qsTr("Span (seconds):")
                }
                TextField {
                    objectName: "spanField"
                    width: 110
                    enabled: root.viewMode !== 1
                    text: root.spanText()
                    validator: root.plots && root.plots.axisUnit === TemporalPlotItemModel.AXIS_FRAME
                               ? frameValidator : secondsValidator
                    onEditingFinished: { root.setSpan(text); root.markDirty() }
                    IntValidator { id: frameValidator; bottom: 1; top: 2147483647 }
                    DoubleValidator { id: secondsValidator; bottom: 0.1; top: 1000000.0; locale: Qt.locale().name }
                }
            }
            ListView {
                objectName: "curveList"
                width: configPopup.availableWidth
                height: configPopup.availableHeight - 104
                clip: true
                model: graph.items
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
                delegate: Rectangle {
                    id: row
                    required property var item
                    readonly property var curve: item.ref
                    readonly property bool shown: item.enabled
                    width: ListView.view.width - 12
                    height: 50
                    color: "#111111"
                    border.color: "black"
                    border.width: 3
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 4
                        spacing: 4
                        IconButton {
                            objectName: "onOff"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: row.shown ? "\uf06e" : "\uf070"
                            toolTipText: row.shown ? qsTr("On") : qsTr("Off")
                            onClicked: root.toggleCurve(row.item)
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 34
                            height: 34
                            color: row.curve && row.curve.roi ? row.curve.roi.color
                                   : row.curve && row.curve.func ? row.curve.func.color : "white"
                        }
                        Column {
                            width: 155
                            anchors.verticalCenter: parent.verticalCenter
                            Label {
                                objectName: "curveTitle"
                                width: parent.width
                                elide: Text.ElideMiddle
                                font.strikeout: !row.shown
                                color: row.shown ? "white" : root.accentOrange
                                text: !row.curve ? "" : row.curve.roi ? (row.curve.document ? row.curve.document.name : "")
                                                                      : (row.curve.func ? row.curve.func.name : "")
                            }
                            Label {
                                width: parent.width
                                visible: row.curve !== null && row.curve.roi !== null
                                elide: Text.ElideMiddle
                                font.strikeout: !row.shown
                                color: row.shown ? "white" : root.accentOrange
                                text: row.curve && row.curve.roi ? row.curve.roi.name : ""
                            }
                        }
                        ComboBox {
                            objectName: "statistic"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.curve !== null && row.curve.roi !== null && row.curve.roi.type !== RoiModel.CURSOR
                            width: 140
                            enabled: row.shown
                            model: row.curve ? row.curve.statStrings : []
                            currentIndex: row.curve ? row.curve.statIndex : 0
                            onActivated: (index) => { row.curve.statIndex = index; root.markDirty() }
                        }
                        Item {
                            visible: !(row.curve !== null && row.curve.roi !== null && row.curve.roi.type !== RoiModel.CURSOR)
                            width: 144
                            height: 1
                        }
                        IconButton {
                            objectName: "curveBuild"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.curve !== null && !root.curveIsLive(row.curve)
                            enabled: row.shown
                            glyph: "\uf1ad"
                            glyphColor: row.curve && row.curve.building ? "#FCF77A"
                                        : root.blinkColor(row.curve !== null && row.curve.dirty)
                            toolTipText: row.curve && row.curve.building ? root.cancelRebuildText
                                         : root.withRebuild(root.buildText, row.curve !== null && row.curve.dirty)
                            onClicked: row.curve.building ? row.curve.cancelBuild() : row.curve.build()
                        }
                        IconButton {
                            objectName: "curveClear"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.curve !== null && root.curveIsLive(row.curve)
                            enabled: row.shown
                            glyph: "\uf12d"
                            toolTipText: root.clearLiveDataText
                            onClicked: row.curve.reset()
                        }
                        Button {
                            objectName: "axis"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 34
                            text: row.curve && row.curve.axis === TemporalPlotItemModel.AXIS_LEFT ? "L" : "R"
                            ToolTip.visible: hovered
                            ToolTip.text: row.curve && row.curve.axis === TemporalPlotItemModel.AXIS_LEFT ? qsTr("Label Left")
                                                                                                          : qsTr("Label Right")
                            onClicked: root.flipAxis(row.curve)
                        }
                        IconButton {
                            id: removeButton
                            objectName: "remove"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\uf00d"
                            glyphColor: hovered ? "black" : "#dddddd"
                            toolTipText: qsTr("Remove")
                            background: Rectangle { color: removeButton.hovered ? "#ff6666" : "#3B3B43" }
                            onClicked: root.removeCurve(row.curve)
                        }
                    }
                }
            }
        }
    }

    WidgetFileDialog {
        id: csvDialog
        objectName: "csvDialog"
        title: root.saveCsvTitle
        nameFilters: root.backend && root.backend.fileDialogHelper ? [root.backend.fileDialogHelper.csvFilter] : []
        folder: typeof app !== "undefined" && app.lastDirectoryOpened.toString().length > 0 ? app.lastDirectoryOpened
                                                                                          : shortcuts.documents
        onAccepted: {
            root.rememberFolder(fileUrl)
            root.saveCsv(fileUrl)
        }
    }
    WidgetFileDialog {
        id: pngDialog
        objectName: "pngDialog"
        title: root.savePngTitle
        nameFilters: root.backend && root.backend.fileDialogHelper ? [root.backend.fileDialogHelper.pngFilter] : []
        folder: typeof app !== "undefined" && app.lastDirectoryOpened.toString().length > 0 ? app.lastDirectoryOpened
                                                                                          : shortcuts.documents
        onAccepted: {
            root.rememberFolder(fileUrl)
            root.savePng(fileUrl)
        }
    }

    PlotMessages {
        id: messages
        anchors.fill: parent
        module: root.module
        toolColumn: tools
        Label {
            objectName: "notTrackingText"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width,
                            Math.max(0, (typeof app !== "undefined" && app.minimumFrameWidth ? app.minimumFrameWidth : 590) - 100))
            visible: root.curveCount === 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            color: "#cccccc"
            text: qsTr("This Temporal Plot Module is not tracking any items")
        }
        Label {
            objectName: "allHiddenText"
            width: parent.width
            visible: root.curveCount > 0 && graph.itemsPopulatedButNoneVisible
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: root.accentOrange
            font.pixelSize: 16
            text: qsTr("All items have been hidden")
        }
    }
}
