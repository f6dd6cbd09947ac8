import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Units.js" as Units

// The statistics table: one block per tracked document and one for the delta rows, with
// the columns the module's flags choose.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null

    readonly property var stats: moduleModel
    readonly property real sizeScale: !stats ? 1.1 : [1.1, 1.5, 2.0][stats.textSize] || 1.1
    readonly property real rowScale: !stats ? 1 : [1, 1.6, 2.1][stats.textSize] || 1
    readonly property int fontSize: stats ? stats.pixelSize : 12
    readonly property var settings: backend ? backend.appSettingsModel : null
    // A row's remove button, and the gap after it and before the first value, which the
    // names and the name column's header keep alike.
    readonly property int removeButtonWidth: 20
    readonly property int nameGap: 6
    // What keeps the tool row and the table off the frame's border, and the space left
    // between the remove buttons of rows one above the other.
    readonly property int edgeMargin: 4
    readonly property int buttonGap: 2

    // Column id, header, base width, the module flag that shows it, precision field.
    readonly property var columns: [
        { id: "mean", title: qsTr("Mean"), width: 120, flag: "showMean", field: 1 },
        { id: "sum", title: qsTr("Sum"), width: 150, flag: "showSum", field: 15 },
        { id: "intensity", title: qsTr("Intensity"), width: 150, flag: "showIntensity", field: 16 },
        { id: "stdDev", title: qsTr("Std. Dev."), width: 120, flag: "showStdDev", field: 2 },
        { id: "min", title: qsTr("Minimum"), width: 200, flag: "showMinimumPosition", field: 3 },
        { id: "max", title: qsTr("Maximum"), width: 200, flag: "showMaximumPosition", field: 4 },
        { id: "center", title: qsTr("Center"), width: 213, flag: "showCenterPosition", field: 5 },
        { id: "numPixels", title: qsTr("Num Pixels"), width: 120, flag: "showNumPixels", field: 6 },
        { id: "pixelArea", title: qsTr("Pixel Area [cm²]"), width: 150, flag: "showSinglePixelArea", field: 7 },
        { id: "area", title: qsTr("Area [cm²]"), width: 120, flag: "showArea", field: 8 },
        { id: "length", title: qsTr("Length [cm]"), width: 120, flag: "showLength", field: 9 },
        { id: "emissivity", title: qsTr("Emissivity"), width: 120, flag: "showEmissivity", field: 10 },
        { id: "distance", title: qsTr("Distance [m]"), width: 120, flag: "showDistance", field: 11 }
    ]
    readonly property var shownColumns: {
        var shown = []
        if (!stats)
            return shown
        for (var i = 0; i < columns.length; ++i) {
            if (stats[columns[i].flag])
                shown.push(columns[i])
        }
        return shown
    }

    color: "#202023"

    function cleanUpBeforeClose() {
        return false
    }

    function number(unit, field, value) {
        var group = stats ? stats.precisionGroupForUnit(unit) : -1
        // The revision makes the cells follow a saved or reset precision at once.
        var precision = settings && group >= 0 && settings.precisionRevision >= 0
            ? settings.getPrecisionForUnitTypeAndField(group, field) : 2
        var text = Units.formatValue(Qt.locale(), unit, field, value, precision)
        return text === null ? "N/A" : text
    }

    function isRadiance(unit) { return unit === 1 || unit === 4 }

    // The cell of one ROI of a tracked document.
    // A ROI without the statistics of a frame (none measured yet, or the current frame
    // cannot be read) shows no values.
    function roiCell(column, roi, document) {
        if (!roi.hasStats)
            return ""
        var unit = document ? document.unit : 0
        var fov = roi.fovValid
        // Over no valid pixel (all segmented out) these statistics have no value.
        var values = roi.hasValues
        switch (column.id) {
        case "mean": return values ? number(unit, column.field, roi.mean) : "N/A"
        case "stdDev": return values ? number(unit, column.field, roi.stdDev) : "N/A"
        case "numPixels": return String(roi.numPixels)
        case "sum": return unit === 0 && values ? number(unit, column.field, roi.sum) : "N/A"
        case "intensity": return fov && isRadiance(unit) ? number(unit, column.field, roi.intensity) : "N/A"
        case "min": return values ? "(" + roi.minPos.x + ", " + roi.minPos.y + ") " + number(unit, column.field, roi.minValue) : "N/A"
        case "max": return values ? "(" + roi.maxPos.x + ", " + roi.maxPos.y + ") " + number(unit, column.field, roi.maxValue) : "N/A"
        // A ROI without any pixel (a rectangle made by a click) has no centre either.
        case "center": return roi.hasCenter ? "(" + roi.centerPos.x + ", " + roi.centerPos.y + ") " + number(unit, column.field, roi.centerValue) : "N/A"
        case "pixelArea": return fov ? number(unit, column.field, roi.pixelArea) : "N/A"
        case "area": return fov && roi.isFilled ? number(unit, column.field, roi.area) : "N/A"
        case "length": return fov && !roi.isFilled ? number(unit, column.field, roi.length) : "N/A"
        case "emissivity":
            return number(unit, column.field, roi.useEmissivity ? roi.emissivity : document.objectParameters.emissivity)
        case "distance":
            return number(unit, column.field, roi.useDistance ? roi.distance : document.objectParameters.distance)
        }
        return ""
    }

    // The cell of one delta row, printed in the first document's unit.
    function deltaCell(column, delta) {
        if (!delta.hasValues)
            return ""
        var first = delta.firstDoc
        var second = delta.secondDoc
        var unit = first ? first.unit : 0
        var values = delta.hasPixelValues
        switch (column.id) {
        case "mean": return values ? number(unit, column.field, delta.mean) : "N/A"
        case "stdDev": return values ? number(unit, column.field, delta.stdDev) : "N/A"
        case "numPixels": return String(delta.numPixels)
        case "min": return values ? number(unit, column.field, delta.min) : "N/A"
        case "max": return values ? number(unit, column.field, delta.max) : "N/A"
        case "center": return number(unit, column.field, delta.center)
        case "sum": return values && first && second && first.unit === 0 && second.unit === 0 ? number(unit, column.field, delta.sum) : "N/A"
        case "intensity":
            return delta.bothDocsHaveFovValid && first && second && first.unit === second.unit && isRadiance(first.unit)
                ? number(unit, column.field, delta.intensity) : "N/A"
        case "pixelArea": return delta.hasArea ? number(unit, column.field, delta.pixelArea) : "N/A"
        case "area": return delta.hasArea ? number(unit, column.field, delta.area) : "N/A"
        case "length": return delta.hasLength ? number(unit, column.field, delta.length) : "N/A"
        }
        return "N/A"
    }

    function groupTitle(group) {
        if (group.useDeltaListModel)
            return qsTr("Delta Measurements")
        var tracker = group.roiTrackerModel
        var document = tracker ? tracker.documentModel : null
        if (!document)
            return ""
        var title = document.name
        if (tracker.useAllRoisInDocument)
            title += "  (" + qsTr("All ROIs") + ")"
        return title + "   " + Units.suffix(document.unit, document.tempType)
    }

    Component.onCompleted: {
        if (stats && stats.documentModelToBeAdded && stats.documentModelToBeAdded.rois)
            stats.documentModelToBeAdded.rois.roisChanged.connect(stats.removeTrackedRoisNoLongerInDocument)
    }
    Connections {
        target: root.stats
        function onDocumentModelToBeAddedChanged() {
            var document = root.stats.documentModelToBeAdded
            if (!document)
                return
            root.stats.attachDocumentAndRoiModel(document, root.stats.roiModelToBeAdded)
            document.rois.roisChanged.connect(root.stats.removeTrackedRoisNoLongerInDocument)
            if (root.backend)
                root.backend.workspaceDirty = true
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: root.edgeMargin
            Button {
                objectName: "addDeltaButton"
                text: "a-b"
                enabled: root.ostrixModel !== null && root.ostrixModel.documents.size > 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Add Delta Measurements")
                onClicked: addDeltaDialog.open()
            }
            Item { Layout.fillWidth: true }
            TextSizeButton {
                moduleModel: root.stats
                menuAbove: false
            }
            Button {
                objectName: "configureStatsButton"
                text: "\u2699"
                enabled: root.stats !== null && root.stats.statsMixedDisplayListModel.size > 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Configure Statistics")
                onClicked: columnsDialog.open()
            }
        }

        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.stats || root.stats.statsMixedDisplayListModel.size === 0
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.WordWrap
            color: "#a0a0a6"
            text: qsTr("This Statistics Module is not tracking any items")
            font.pixelSize: root.fontSize
        }

        ScrollView {
            id: statsTable
            objectName: "statsTable"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.stats !== null && root.stats.statsMixedDisplayListModel.size > 0
            clip: true
            contentWidth: tableColumn.implicitWidth
            contentHeight: tableColumn.implicitHeight
            // The columns that do not fit are reached with a bar that shows they are there.
            ScrollBar.horizontal: ScrollBar {
                objectName: "statsTableScrollBar"
                parent: statsTable
                x: statsTable.leftPadding
                y: statsTable.height - height
                width: statsTable.availableWidth
                policy: statsTable.contentWidth > statsTable.width ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }
            Column {
                id: tableColumn
                leftPadding: root.edgeMargin
                rightPadding: root.edgeMargin
                Repeater {
                    model: root.stats ? root.stats.statsMixedDisplayListModel : null
                    delegate: Column {
                        id: groupView
                        required property var item
                        readonly property var tracker: item.useRoiTrackerModel ? item.roiTrackerModel : null
                        readonly property var document: tracker ? tracker.documentModel : null
                        readonly property var rows: item.useDeltaListModel ? item.deltaListModel
                            : !tracker ? null
                            : tracker.useAllRoisInDocument && document ? document.rois.rois : tracker.roisTracked

                        // The group's title on a row of its own: in the name column it was
                        // cut before the unit.
                        Label {
                            objectName: "statsGroupTitle"
                            height: 28 * root.rowScale
                            verticalAlignment: Text.AlignVCenter
                            text: groupView.item ? root.groupTitle(groupView.item) : ""
                            font.bold: true
                            font.pixelSize: root.fontSize
                        }
                        Row {
                            height: 28 * root.rowScale
                            Item {
                                width: root.stats.nameColumnWidth * root.sizeScale
                                height: parent.height
                                // Set as the other headers are, its text above the rows' names,
                                // which start after their remove buttons.
                                Label {
                                    objectName: "statsNameHeader"
                                    width: parent.width
                                    leftPadding: root.removeButtonWidth + root.nameGap
                                    rightPadding: root.nameGap
                                    elide: Text.ElideRight
                                    text: qsTr("Name")
                                    font.bold: true
                                    font.pixelSize: root.fontSize
                                }
                                // Stored unscaled, so that every text size widens it alike.
                                ColumnDivider {
                                    objectName: "statsNameDivider"
                                    anchors.right: parent.right
                                    height: parent.height
                                    columnWidth: parent.width
                                    onResized: function(columnWidth) {
                                        root.stats.nameColumnWidth
                                            = Math.max(120, Math.min(600, Math.round(columnWidth / root.sizeScale)))
                                    }
                                    onFinished: if (root.backend) root.backend.workspaceDirty = true
                                }
                            }
                            Repeater {
                                model: root.shownColumns
                                delegate: Label {
                                    required property var modelData
                                    width: modelData.width * root.sizeScale
                                    text: modelData.title
                                    font.bold: true
                                    font.pixelSize: root.fontSize
                                }
                            }
                        }
                        Repeater {
                            model: groupView.rows
                            delegate: Row {
                                id: rowView
                                required property var item
                                readonly property bool isDelta: groupView.item.useDeltaListModel
                                readonly property bool unitsDisagree: isDelta && !item.hasDocUnitsAgreement
                                height: 24 * root.rowScale
                                Button {
                                    objectName: "removeRoiButton"
                                    width: root.removeButtonWidth
                                    y: root.buttonGap / 2
                                    height: parent.height - root.buttonGap
                                    // The style's side padding would leave the cross no room.
                                    leftPadding: 0
                                    rightPadding: 0
                                    text: "\u2715"
                                    ToolTip.visible: hovered
                                    ToolTip.text: qsTr("Remove from list")
                                    onClicked: rowView.isDelta ? root.stats.removeDeltaFromStats(rowView.item)
                                                               : root.stats.removeRoiFromStats(groupView.tracker, rowView.item)
                                }
                                // A name longer than its column ends in an ellipsis short of
                                // the first value; its tool tip gives it whole.
                                ElidedLabel {
                                    objectName: "statsRowName"
                                    width: root.stats.nameColumnWidth * root.sizeScale - root.removeButtonWidth
                                    // A gap after the remove button's cross, and before the value.
                                    leftPadding: root.nameGap
                                    rightPadding: root.nameGap
                                    text: (rowView.unitsDisagree ? "\u26a0 " : "") + rowView.item.name
                                    font.bold: rowView.unitsDisagree
                                    font.pixelSize: root.fontSize
                                    toolTipText: rowView.unitsDisagree
                                        ? qsTr("The sources do not have the same units.") + (truncated ? "\n" + rowView.item.name : "")
                                        : truncated ? rowView.item.name : ""
                                }
                                // A value wider than its column keeps the row's font and
                                // ends in an ellipsis short of the next; its tool tip gives it whole.
                                Repeater {
                                    model: root.shownColumns
                                    delegate: ElidedLabel {
                                        required property var modelData
                                        objectName: "statsCell_" + modelData.id
                                        width: modelData.width * root.sizeScale
                                        font.pixelSize: root.fontSize
                                        font.strikeout: rowView.unitsDisagree
                                        text: rowView.isDelta ? root.deltaCell(modelData, rowView.item)
                                                              : root.roiCell(modelData, rowView.item, groupView.document)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: columnsDialog
        title: qsTr("Statistics Columns")
        anchors.centerIn: parent
        standardButtons: Dialog.Close
        Column {
            SelectAllButtons {
                onSelectAll: root.setAllColumns(true)
                onUnselectAll: root.setAllColumns(false)
            }
            Repeater {
                model: root.columns
                delegate: CheckBox {
                    required property var modelData
                    text: modelData.title + (modelData.id === "sum" ? "  " + qsTr("Counts Only")
                        : modelData.id === "intensity" ? "  " + qsTr("Radiance Only with Spatial Calibration")
                        : modelData.id === "length" ? "  " + qsTr("Line and Multi-Line ROIs Only") : "")
                    checked: root.stats ? root.stats[modelData.flag] : false
                    onToggled: root.stats[modelData.flag] = checked
                }
            }
        }
    }

    function setAllColumns(value) {
        for (var i = 0; i < columns.length; ++i)
            stats[columns[i].flag] = value
    }

    Dialog {
        id: addDeltaDialog
        objectName: "addDeltaDialog"
        title: qsTr("Add Delta Statistics")
        anchors.centerIn: parent
        readonly property var documents: root.ostrixModel ? root.ostrixModel.documents : null
        function documentAt(index) { return documents && index >= 0 ? documents.at(index) : null }
        function roiAt(document, index) { return document && index >= 0 ? document.rois.rois.at(index) : null }
        readonly property var firstDoc: documentAt(firstSource.currentIndex)
        readonly property var secondDoc: documentAt(secondSource.currentIndex)
        readonly property var firstRoi: roiAt(firstDoc, firstRoiBox.currentIndex)
        readonly property var secondRoi: roiAt(secondDoc, secondRoiBox.currentIndex)
        readonly property bool same: firstRoi !== null && firstRoi === secondRoi
        readonly property bool unitsAgree: {
            if (!firstDoc || !secondDoc)
                return false
            var a = firstDoc.unit, b = secondDoc.unit
            if (a === 2 || a === 5)
                return (b === 2 || b === 5) && firstDoc.tempType === secondDoc.tempType
            if (a === 1 || a === 4)
                return b === 1 || b === 4
            return a === b
        }
        onAboutToShow: {
            firstSource.currentIndex = 0
            firstRoiBox.currentIndex = 0
            secondSource.currentIndex = 0
            secondRoiBox.currentIndex = -1
        }
        onAccepted: root.stats.addDeltaMeasurement(firstSource.currentIndex, firstRoiBox.currentIndex,
                                                   secondSource.currentIndex, secondRoiBox.currentIndex, prefix.checked)
        // The boxes share the width the dialog is given (a long delta name below widens it),
        // and a name longer than its box ends in an ellipsis with the whole name in a tool tip.
        GridLayout {
            anchors.fill: parent
            columns: 3
            Label { text: qsTr("First") }
            ComboBox {
                id: firstSource
                objectName: "deltaFirstSource"
                Layout.fillWidth: true
                model: addDeltaDialog.documents
                displayText: addDeltaDialog.firstDoc ? addDeltaDialog.firstDoc.name : ""
                delegate: ItemDelegate { required property var item; text: item.name }
            }
            ComboBox {
                id: firstRoiBox
                objectName: "deltaFirstRoi"
                Layout.fillWidth: true
                model: addDeltaDialog.firstDoc ? addDeltaDialog.firstDoc.rois.rois : null
                displayText: addDeltaDialog.firstRoi ? addDeltaDialog.firstRoi.name : ""
                delegate: ItemDelegate { required property var item; text: item.name }
            }
            Label { text: qsTr("Second") }
            ComboBox {
                id: secondSource
                objectName: "deltaSecondSource"
                Layout.fillWidth: true
                model: addDeltaDialog.documents
                displayText: addDeltaDialog.secondDoc ? addDeltaDialog.secondDoc.name : ""
                delegate: ItemDelegate { required property var item; text: item.name }
            }
            ComboBox {
                id: secondRoiBox
                objectName: "deltaSecondRoi"
                Layout.fillWidth: true
                model: addDeltaDialog.secondDoc ? addDeltaDialog.secondDoc.rois.rois : null
                displayText: addDeltaDialog.secondRoi ? addDeltaDialog.secondRoi.name : ""
                delegate: ItemDelegate { required property var item; text: item.name }
            }
            Switch { id: prefix; objectName: "deltaPrefixSwitch"; text: qsTr("Prefix Source Name"); Layout.columnSpan: 3 }
            Label {
                Layout.columnSpan: 3
                color: addDeltaDialog.same || !addDeltaDialog.unitsAgree ? "orange" : "white"
                text: addDeltaDialog.same ? qsTr("The first and second ROIs cannot be the same.")
                    : addDeltaDialog.firstDoc && addDeltaDialog.secondDoc && !addDeltaDialog.unitsAgree
                      ? qsTr("The units from the sources do not agree.")
                    : !addDeltaDialog.firstRoi || !addDeltaDialog.secondRoi ? ""
                    : prefix.checked ? "[" + addDeltaDialog.firstDoc.name + "].[" + addDeltaDialog.firstRoi.name + "] - ["
                                       + addDeltaDialog.secondDoc.name + "].[" + addDeltaDialog.secondRoi.name + "]"
                    : "[" + addDeltaDialog.firstRoi.name + "] - [" + addDeltaDialog.secondRoi.name + "]"
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deltaOkButton"
                text: qsTr("OK")
                // The default button: Return presses it while it is enabled.
                highlighted: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                enabled: addDeltaDialog.firstRoi !== null && addDeltaDialog.secondRoi !== null
                         && !addDeltaDialog.same && addDeltaDialog.unitsAgree
            }
            Button { text: qsTr("Cancel"); DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
        }
    }

    // A transient message of the module, shown briefly and then cleared.
    Rectangle {
        id: messageOverlay
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        visible: root.stats !== null && root.stats.displayMessage.length > 0
        width: messageText.implicitWidth + 24
        height: messageText.implicitHeight + 12
        radius: 3
        color: "#cc000000"
        Label {
            id: messageText
            anchors.centerIn: parent
            text: root.stats ? root.stats.displayMessage : ""
        }
        Timer {
            running: messageOverlay.visible
            interval: 2500
            onTriggered: root.stats.displayMessage = ""
        }
    }
}
