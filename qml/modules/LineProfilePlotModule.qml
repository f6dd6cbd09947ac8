import QtQuick
import QtQuick.Controls
import com.vyra.zvkir 1.0
import com.vyra.zvkui 1.0
import "../controls"
import "../controls/Icons.js" as Icons
import "../popups/FramePopups.js" as FramePopups

// The line profiles of the module drawn in a graph, with the x unit and each curve's
// settings in a configuration popup and CSV and PNG exports.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null
    property var parentDynamicFrame: null

    readonly property var module: moduleModel ? moduleModel : model
    readonly property var plots: module ? module.lineProfileModel : null
    readonly property color accentOrange: "#ff9d3b"
    readonly property color accentBlue: "#3b9dff"
    color: "#333333"

    function cleanUpBeforeClose() {
        if (plots)
            plots.removeAllPlots()
        return false
    }
    function cleanUp() {
        return cleanUpBeforeClose()
    }
    function markDirty() {
        if (backend)
            backend.workspaceDirty = true
    }
    function showMessage(text, transparent) {
        messages.show(text, transparent)
    }
    function unitTitle(unit, tempType, conflict) {
        var name = (typeof app !== "undefined" && app.unitNameAndSuffixFromUnitAndSubUnit)
            ? app.unitNameAndSuffixFromUnitAndSubUnit(unit, tempType) : ""
        return conflict ? name + " *" : name
    }
    function unitFormat(unit) {
        if (unit === 3 || unit === 2 || unit === 5)
            return "%0.2f"
        if (unit === 1 || unit === 4)
            return "%0.2:1e"
        return "%d"
    }
    function xTitle() {
        if (!plots)
            return ""
        var star = plots.lengthUnitConflict ? "*" : ""
        switch (plots.lengthUnit) {
        case LineProfileItemModel.LENGTH_PIXEL: return qsTr("Pixel")
        case LineProfileItemModel.LENGTH_CENTIMETERS: return qsTr("Centimeters") + star
        case LineProfileItemModel.LENGTH_FEET: return qsTr("Feet") + star
        case LineProfileItemModel.LENGTH_INCHES: return qsTr("Inches") + star
        case LineProfileItemModel.LENGTH_METERS: return qsTr("Meters") + star
        }
        return qsTr("Unknown Length Unit: %1").arg(plots.lengthUnit)
    }
    function addGraphItem(curve) {
        var item = graph.addLineItem(curve)
        item.xData = Qt.binding(function () { return curve.length })
        item.yData = Qt.binding(function () { return curve.values })
        item.axis = Qt.binding(function () { return curve.axis })
        item.color = Qt.binding(function () { return curve.roi ? curve.roi.color : "white" })
        item.enabled = curve.visible
        item.valid = true
        return item
    }
    function options() {
        var o = module ? module.options : null
        return {
            type: o && o.hasThickProfileType ? o.thickProfileType : LineProfileItemModel.TYPE_VERT,
            stat: o && o.hasThickProfileStatistic ? o.thickProfileStatistic : LineProfileItemModel.STAT_MEAN,
            hasType: o ? o.hasThickProfileType : false,
            hasStat: o ? o.hasThickProfileStatistic : false
        }
    }
    function addRequested() {
        if (!module || !plots || !module.documentModelToBeAdded)
            return
        var o = options()
        var curve = plots.addPlot(module.documentModelToBeAdded, module.roiModelToBeAdded,
                                  o.hasType && o.hasStat ? o.type : LineProfileItemModel.TYPE_VERT,
                                  o.hasType && o.hasStat ? o.stat : LineProfileItemModel.STAT_MEAN)
        if (curve && plots.items.indexOf(curve) >= 0)
            addGraphItem(curve)
        markDirty()
    }
    function lengthConflict() {
        if (plots && plots.lengthUnitConflict) {
            configPopup.close()
            showMessage(qsTr("At least one ROI has an invalid length."), false)
        }
    }
    function chooseLengthUnit(index) {
        if (!plots || index === plots.lengthUnitIndex)
            return
        var view = plots.rescaleView(plots.lengthUnitIndex, Qt.point(graph.xViewMin, graph.xViewMax), index)
        plots.lengthUnitIndex = index
        graph.xViewMin = view.x
        graph.xViewMax = view.y
        markDirty()
    }
    function toggleCurve(graphItem) {
        var curve = graphItem.ref
        curve.visible = !curve.visible
        graphItem.enabled = curve.visible
        markDirty()
    }
    function removeCurve(curve) {
        plots.removePlot(curve)
        if (plots.items.size === 0)
            configPopup.close()
        markDirty()
    }
    function rememberFolder(url) {
        if (typeof app !== "undefined")
            app.lastDirectoryOpened = DialogPaths.folderUrl(url)
    }
    function saveCsv(url) {
        var name = backend ? backend.localPathAndFileFromQmlPath(url) : String(url)
        var writable = backend ? backend.fileIsWritableOrDoesntExist(String(url)) : true
        if (writable && plots.save(String(url)))
            showMessage(qsTr("CSV file saved.") + "\r\n" + name, false)
        else
            failed(qsTr("Cannot write to file or directory.") + "\r\n" + name)
    }
    function savePng(url, done) {
        var path = backend ? backend.localPathAndFileFromQmlPath(url) : String(url)
        if (backend && !backend.fileIsWritableOrDoesntExist(String(url))) {
            failed(qsTr("Cannot write to file or directory.") + "\r\n" + path)
            return
        }
        tools.visible = false
        root.grabToImage(function (result) {
            tools.visible = true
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
    // The one way a module's failure reaches the user: the main window's message dialog.
    function failed(text) {
        if (typeof app !== "undefined" && app)
            app.showMessage(text)
        else
            console.warn(text)
    }

    Component.onCompleted: {
        if (module)
            module.documentModelToBeAddedChanged.connect(addRequested)
        if (plots) {
            plots.lengthUnitConflictChanged.connect(lengthConflict)
            var o = options()
            for (var i = 0; i < plots.items.size; ++i) {
                var curve = plots.items.at(i)
                if (o.hasType)
                    curve.thickProfileTypeIndex = o.type
                if (o.hasStat)
                    curve.thickProfileStatIndex = o.stat
                addGraphItem(curve)
            }
        }
    }
    Component.onDestruction: {
        if (module)
            module.documentModelToBeAddedChanged.disconnect(addRequested)
        if (plots)
            plots.lengthUnitConflictChanged.disconnect(lengthConflict)
    }

    SequentialAnimation {
        id: flash
        PropertyAction { target: root; property: "color"; value: "white" }
        ColorAnimation { target: root; property: "color"; to: "#333333"; duration: 800; easing.type: Easing.InQuad }
    }

    ClickArea {
        anchors.fill: parent
        onClicked: if (root.parentDynamicFrame && root.parentDynamicFrame.setFrameToActive) root.parentDynamicFrame.setFrameToActive()
    }

    // The tools keep to the right edge also while the graph is hidden (all curves off), as a
    // row would move them to the left in its place.
    Item {
        anchors.fill: parent
        visible: root.plots && root.plots.items.size > 0
        GraphView {
            id: graph
            objectName: "graph"
            width: parent.width - tools.width
            height: parent.height - 10
            y: 10
            visible: !itemsPopulatedButNoneVisible
            xAxisTitle: root.xTitle()
            xAxisFormat: root.plots && root.plots.lengthUnit !== LineProfileItemModel.LENGTH_PIXEL
                         && root.plots.lengthUnit <= LineProfileItemModel.LENGTH_INCHES ? "%0.2f" : "%d"
            yAxisLeftTitle: root.plots ? root.unitTitle(root.plots.leftUnit, root.plots.leftTempType, root.plots.leftUnitConflict) : ""
            yAxisRightTitle: root.plots ? root.unitTitle(root.plots.rightUnit, root.plots.rightTempType, root.plots.rightUnitConflict) : ""
            yAxisLeftFormat: root.plots ? root.unitFormat(root.plots.leftUnit) : "%d"
            yAxisRightFormat: root.plots ? root.unitFormat(root.plots.rightUnit) : "%d"
            xDisplayOffset: 0
            // Room for the markers of the line's ends and of its highest and lowest values.
            yAutoScaleMargin: 8
            xInset: 8
            autoScale: root.plots ? root.plots.autoScale : true
            onAutoScaleChanged: if (root.plots && root.plots.autoScale !== autoScale) root.plots.autoScale = autoScale
            Component.onCompleted: {
                for (var i = 0; i < items.size; ++i)
                    items.at(i).enabled = items.at(i).ref ? items.at(i).ref.visible : true
            }
        }
        Column {
            id: tools
            objectName: "tools"
            anchors.right: parent.right
            width: 40
            spacing: 4
            IconButton {
                objectName: "resetView"
                glyph: "\uf0e2"
                glyphPixelSize: 24
                toolTipText: qsTr("Reset View")
                ToolTip.delay: 500
                // Through the model, so that the graph keeps following it.
                onClicked: { if (root.plots) root.plots.autoScale = true; root.markDirty() }
            }
            IconButton {
                id: configureButton
                objectName: "configure"
                glyph: "\uf0ad"
                glyphPixelSize: 24
                toolTipText: qsTr("Configure")
                ToolTip.delay: 500
                onClicked: configPopup.toggle(function () {
                    FramePopups.openOutsideFrameOrLeftOf(configPopup, root.module ? root.module.frame : null, configureButton)
                })
                Rectangle { width: 5; height: parent.height; color: root.accentBlue; visible: configPopup.opened }
            }
            IconButton {
                id: exportButton
                objectName: "export"
                visible: root.module !== null
                glyph: "\uf064"
                glyphPixelSize: 24
                glyphColor: root.plots ? "#FAFAFA" : "#EE4545"
                toolTipText: exportPopup.opened ? "" : qsTr("Export Options")
                ToolTip.delay: 500
                onClicked: exportPopup.toggle()
            }
        }
    }

    Popup {
        id: exportPopup
        objectName: "exportPopup"
        toggleButton: exportButton
        width: 250
        x: tools.x - width - 4
        y: tools.y + exportButton.y
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 175 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 175 } }
        // The entries take the popup's whole width, so that the longer one reads whole.
        padding: 4
        contentItem: Column {
            spacing: 4
            Button {
                objectName: "exportCsv"
                width: exportPopup.availableWidth
                leftPadding: 6
                rightPadding: 6
                text: "\uf0f6  " + qsTr("Export measurements to CSV")
                onClicked: { if (!csvDialog.visible) csvDialog.open(); exportPopup.close() }
            }
            Button {
                objectName: "exportPng"
                width: exportPopup.availableWidth
                leftPadding: 6
                rightPadding: 6
                text: "\uf1c5  " + qsTr("Export image to PNG")
                onClicked: { if (!pngDialog.visible) pngDialog.open(); exportPopup.close() }
            }
        }
    }

    Popup {
        id: configPopup
        objectName: "configPopup"
        toggleButton: configureButton
        width: Math.min(625, root.width)
        height: Math.min(280, root.height)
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
        background: Rectangle { color: "black"; border.color: "#22222b"; border.width: 1 }
        contentItem: Column {
            spacing: 8
            Row {
                spacing: 8
                Label { text: qsTr("Plot vs"); color: "white"; horizontalAlignment: Text.AlignRight; anchors.verticalCenter: parent.verticalCenter }
                ComboBox {
                    objectName: "plotVs"
                    width: 200
                    enabled: root.plots ? root.plots.lengthValid : false
                    model: root.plots ? root.plots.lengthUnitStrings : []
                    currentIndex: root.plots ? root.plots.lengthUnitIndex : 0
                    onActivated: (index) => root.chooseLengthUnit(index)
                }
            }
            ListView {
                objectName: "curveList"
                width: configPopup.availableWidth
                height: configPopup.availableHeight - 48
                clip: true
                model: graph.items
                ScrollBar.vertical: ScrollBar { objectName: "curveListScrollBar"; policy: ScrollBar.AlwaysOn }
                delegate: Rectangle {
                    required property var item
                    readonly property var curve: item.ref
                    width: ListView.view.width - 12
                    height: 50
                    color: "#111111"
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        IconButton {
                            objectName: "onOff"
                            glyph: item.enabled ? "\uf06e" : "\uf070"
                            toolTipText: item.enabled ? qsTr("On") : qsTr("Off")
                            onClicked: root.toggleCurve(item)
                        }
                        Rectangle { width: 34; height: 34; color: curve && curve.roi ? curve.roi.color : "gray" }
                        Column {
                            width: 155
                            Label { width: parent.width; elide: Text.ElideMiddle; font.strikeout: !item.enabled
                                    color: item.enabled ? "white" : root.accentOrange
                                    text: curve && curve.document ? curve.document.name : "" }
                            Label { width: parent.width; elide: Text.ElideMiddle; font.strikeout: !item.enabled
                                    color: item.enabled ? "white" : root.accentOrange
                                    text: curve && curve.roi ? curve.roi.name : "" }
                        }
                        Row {
                            visible: curve ? curve.isThick : false
                            spacing: 4
                            // The arrows' image is 40 pixels wide with clear margins around the
                            // arrows; the choice may run into its left margin, so that
                            // "Horizontal" reads whole in the 120 pixels.
                            ComboBox {
                                objectName: "statistic"
                                width: 120
                                rightPadding: 30
                                enabled: item.enabled
                                model: curve ? curve.thickProfileStatStrings : []
                                currentIndex: curve ? curve.thickProfileStatIndex : 0
                                onActivated: (index) => { curve.thickProfileStatIndex = index; root.markDirty() }
                            }
                            ComboBox {
                                objectName: "direction"
                                width: 120
                                rightPadding: 30
                                enabled: item.enabled
                                model: curve ? curve.thickProfileTypeStrings : []
                                currentIndex: curve ? curve.thickProfileTypeIndex : 0
                                onActivated: (index) => { curve.thickProfileTypeIndex = index; root.markDirty() }
                            }
                        }
                        Item { visible: curve ? !curve.isThick : true; width: 244; height: 1 }
                        Button {
                            objectName: "axis"
                            width: 34
                            enabled: item.enabled
                            text: curve && curve.axis === 0 ? "L" : "R"
                            ToolTip.visible: hovered
                            ToolTip.text: curve && curve.axis === 0 ? qsTr("Label Left") : qsTr("Label Right")
                            onClicked: { curve.axis = curve.axis === 0 ? 1 : 0; root.markDirty() }
                        }
                        IconButton {
                            objectName: "remove"
                            glyph: "\uf00d"
                            toolTipText: qsTr("Remove")
                            onClicked: root.removeCurve(curve)
                        }
                    }
                }
            }
        }
    }

    WidgetFileDialog {
        id: csvDialog
        objectName: "csvDialog"
        title: qsTr("Save CSV file")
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
        title: qsTr("Save PNG file")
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
            objectName: "emptyText"
            width: parent.width
            visible: !root.plots || root.plots.items.size === 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            color: "#fafafa"
            text: qsTr("This Line Profile Plot Module is not tracking any ROIs")
        }
        Label {
            objectName: "allHiddenText"
            width: parent.width
            visible: root.plots !== null && root.plots.items.size > 0 && graph.itemsPopulatedButNoneVisible
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: root.accentOrange
            font.pixelSize: 16
            text: qsTr("All items have been hidden")
        }
    }
}
