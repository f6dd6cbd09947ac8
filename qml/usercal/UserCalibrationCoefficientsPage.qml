import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "CalibrationDialogs.js" as CalibrationDialogs

// The "Coefficients" step of the calibration window: for the chosen preset, the counts to
// radiance fit with its override and background correction, the lookup table, the check
// calculator and the ranges.
Item {
    id: root
    // The UserCalibrationModel under edit.
    property var calibration: null
    property var backend: null
    readonly property int presetIndex: presetCombo.currentIndex
    readonly property var page: calibration && presetIndex >= 0 ? calibration.pages.at(presetIndex) : null
    readonly property bool overriding: page ? page.overrideCoeffs : false
    readonly property bool specialOrder: page ? (page.overrideOrder === -1 || page.overrideOrder === -2) : false
    property bool showGraphs: false
    readonly property alias backgroundDialog: backgroundDialog
    readonly property alias calculationFailedDialog: calculationFailed

    // The orders the combo offers: the fit's, or the override's with the two special ones.
    readonly property var orderChoices: overriding ? [-2, -1, 1, 2, 3, 4] : [1, 2, 3, 4]

    function coefficient(n) {
        if (!page)
            return 0
        return overriding ? page["overrideCoeff" + n] : page["coeff" + n]
    }
    function coefficientCount() {
        if (!page)
            return 0
        return overriding ? page.numOverrideCoeffs : page.numCoeffs
    }
    function setOrder(order) {
        if (!page)
            return
        if (overriding)
            page.overrideOrder = order
        else
            page.order = order
    }
    function autoCalculate() {
        if (page && !page.calculateOverrideCoeffs())
            calculationFailed.open()
    }
    function setBackgroundChoice(index) {
        if (!page)
            return
        page.backgroundType = index + 1
        page.backgroundCorrection.reference = index === 2 ? 1 : 0
    }
    function loadBackground(url) {
        if (!page)
            return
        page.backgroundCorrection.fileUrl = ""
        page.backgroundCorrection.fileUrl = url
        page.backgroundCorrection.apply()
    }
    function showGraph(graph) {
        if (graph)
            graph.configureGraphView(graphView)
        else
            graphView.removeAllItems()
    }
    function setAllExpanded(expanded) {
        for (var i = 0; i < sections.children.length; ++i) {
            if (sections.children[i].expanded !== undefined)
                sections.children[i].expanded = expanded
        }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                ComboBox {
                    id: presetCombo
                    objectName: "presetCombo"
                    model: root.calibration ? root.calibration.numPages : 0
                    displayText: qsTr("Preset %1").arg(currentIndex)
                    delegate: ItemDelegate { text: qsTr("Preset %1").arg(index); width: presetCombo.width }
                    Component.onCompleted: currentIndex = count > 0 ? 0 : -1
                    onCountChanged: if (currentIndex < 0 && count > 0) currentIndex = 0
                }
                Switch {
                    objectName: "showGraphsSwitch"
                    text: qsTr("Show Graphs")
                    checked: root.showGraphs
                    onToggled: root.showGraphs = checked
                }
                Label {
                    text: qsTr("Measurement ROI:")
                    visible: root.calibration !== null && root.calibration.document !== null
                }
                ComboBox {
                    objectName: "roiCombo"
                    visible: root.calibration !== null && root.calibration.document !== null
                    model: root.calibration ? root.calibration.roiNames : []
                    currentIndex: root.calibration ? root.calibration.roiIndex : -1
                    onActivated: index => root.calibration.roiIndex = index
                }
                Item { Layout.fillWidth: true }
                Button { text: qsTr("Expand All"); onClicked: root.setAllExpanded(true) }
                Button { text: qsTr("Collapse All"); onClicked: root.setAllExpanded(false) }
            }
            RowLayout {
                visible: root.showGraphs
                Layout.fillWidth: true
                ComboBox {
                    id: graphCombo
                    objectName: "graphCombo"
                    model: root.calibration ? root.calibration.graphs : null
                    textRole: "name"
                    valueRole: "item"
                    onCurrentValueChanged: root.showGraph(currentValue)
                    onCountChanged: if (count > 0 && currentIndex < 0) currentIndex = 0
                    Component.onCompleted: if (count > 0) currentIndex = 0
                }
                Button {
                    text: qsTr("Reset View")
                    enabled: graphCombo.currentValue !== undefined && graphCombo.currentValue !== null
                    onClicked: graphCombo.currentValue.resetGraphView(graphView)
                }
            }
            Item {
                visible: root.showGraphs
                Layout.fillWidth: true
                Layout.preferredHeight: 260
                GraphView {
                    id: graphView
                    objectName: "coefficientsGraph"
                    anchors.fill: parent
                    visible: graphCombo.count > 0
                }
                MissingGraphPlaceholder {
                    objectName: "noGraphsLabel"
                    anchors.fill: parent
                    visible: graphCombo.count === 0
                    message: qsTr("No graphs available")
                }
            }

            ColumnLayout {
                id: sections
                Layout.fillWidth: true
                enabled: root.page !== null

                CalibrationSection {
                    title: qsTr("Counts to Radiance")
                    Layout.fillWidth: true
                    RowLayout {
                        Label { text: qsTr("Order:") }
                        ComboBox {
                            id: orderCombo
                            objectName: "orderCombo"
                            model: root.orderChoices
                            currentIndex: root.page ? root.orderChoices.indexOf(
                                root.overriding ? root.page.overrideOrder : root.page.order) : -1
                            onActivated: index => root.setOrder(root.orderChoices[index])
                        }
                        Label {
                            objectName: "r2Label"
                            text: qsTr("R² = ") + (root.overriding || !root.page ? qsTr("N/A")
                                                                                 : Number(root.page.coeffR2).toFixed(4))
                        }
                        Switch {
                            objectName: "overrideSwitch"
                            text: qsTr("Override")
                            checked: root.overriding
                            onToggled: if (root.page) root.page.overrideCoeffs = checked
                        }
                    }
                    RowLayout {
                        Button {
                            objectName: "autoCalculateButton"
                            text: qsTr("Auto Calculate Coefficients")
                            enabled: root.overriding
                            onClicked: root.autoCalculate()
                        }
                        Button {
                            objectName: "backgroundCorrectionButton"
                            text: qsTr("Calculate Background Correction...")
                            enabled: root.overriding && root.specialOrder
                            onClicked: {
                                backgroundDialog.correction = root.page.backgroundCorrection
                                backgroundDialog.page = root.page
                                backgroundDialog.calibration = root.calibration
                                backgroundDialog.open()
                            }
                        }
                    }
                    GridLayout {
                        columns: 2
                        Repeater {
                            model: 5
                            delegate: RowLayout {
                                required property int index
                                Label { text: "C" + index }
                                CalibrationNumberField {
                                    objectName: "coefficientField" + index
                                    exponentDigits: 7
                                    available: index < root.coefficientCount()
                                    readOnly: !root.overriding
                                    value: root.coefficient(index)
                                    onEdited: v => { if (root.page) root.page["overrideCoeff" + index] = v }
                                }
                            }
                        }
                    }
                    RowLayout {
                        Label { text: qsTr("Background Correction:") }
                        ComboBox {
                            objectName: "backgroundCombo"
                            model: [qsTr("None"), qsTr("From Value"), qsTr("From File")]
                            enabled: root.overriding && root.specialOrder
                            currentIndex: root.page ? root.page.backgroundType - 1 : 0
                            onActivated: index => root.setBackgroundChoice(index)
                        }
                        Label {
                            text: qsTr("Counts:")
                            visible: root.page ? root.page.backgroundType === 2 : false
                        }
                        CalibrationNumberField {
                            decimals: 0
                            visible: root.page ? root.page.backgroundType === 2 : false
                            value: root.page ? root.page.backgroundValue : 0
                            onEdited: v => { if (root.page) root.page.backgroundValue = v }
                        }
                        Button {
                            objectName: "loadBackgroundFileButton"
                            text: qsTr("Load")
                            visible: root.page ? root.page.backgroundType === 3 : false
                            onClicked: CalibrationDialogs.show(backgroundFileDialog, typeof app !== "undefined" ? app : null)
                        }
                        Button {
                            text: qsTr("Unload")
                            visible: root.page ? root.page.backgroundType === 3 : false
                            onClicked: root.page.unloadBackgroundFile()
                        }
                        Label {
                            visible: root.page ? root.page.backgroundType === 3 : false
                            text: root.page && root.page.backgroundFileLoaded ? qsTr("File Loaded") : qsTr("No File")
                        }
                    }
                }

                CalibrationSection {
                    title: qsTr("Lookup Table")
                    Layout.fillWidth: true
                    Switch {
                        text: qsTr("Auto Start/End")
                        checked: root.page ? root.page.lookupAutoRange : false
                        onToggled: if (root.page) root.page.lookupAutoRange = checked
                    }
                    GridLayout {
                        columns: 2
                        Label { text: qsTr("Start:") }
                        CalibrationNumberField {
                            enabled: root.page ? !root.page.lookupAutoRange : false
                            value: root.page ? root.page.lookupStart : 0
                            onEdited: v => root.page.lookupStart = v
                        }
                        Label { text: qsTr("End:") }
                        CalibrationNumberField {
                            enabled: root.page ? !root.page.lookupAutoRange : false
                            value: root.page ? root.page.lookupEnd : 0
                            onEdited: v => root.page.lookupEnd = v
                        }
                        Label { text: qsTr("Increment:") }
                        CalibrationNumberField {
                            enabled: root.page ? !root.page.lookupAutoRange : false
                            value: root.page ? root.page.lookupIncrement : 0
                            onEdited: v => root.page.lookupIncrement = v
                        }
                        Label { text: qsTr("Emissivity:") }
                        CalibrationNumberField {
                            value: root.page ? root.page.lookupEmissivity : 0
                            onEdited: v => root.page.lookupEmissivity = v
                        }
                    }
                }

                CalibrationSection {
                    title: qsTr("Check")
                    Layout.fillWidth: true
                    GridLayout {
                        columns: 2
                        Label { text: qsTr("Counts") }
                        CalibrationNumberField {
                            objectName: "checkCountsField"
                            decimals: 0
                            value: root.page ? root.page.checkCounts : 0
                            onEdited: v => root.page.checkCounts = v
                        }
                        Label { text: qsTr("Radiance (W/m²/sr)") }
                        CalibrationNumberField {
                            exponentDigits: 6
                            value: root.page ? root.page.checkRadiance : 0
                            onEdited: v => root.page.checkRadiance = v
                        }
                        Label { text: qsTr("Temperature (°C)") }
                        CalibrationNumberField {
                            objectName: "checkTemperatureField"
                            decimals: 1
                            value: root.page ? root.page.checkTemperature : 0
                            onEdited: v => root.page.checkTemperature = v
                        }
                    }
                }

                CalibrationSection {
                    title: qsTr("Range")
                    Layout.fillWidth: true
                    Switch {
                        text: qsTr("Automatic")
                        checked: root.page ? root.page.autoRange : false
                        onToggled: if (root.page) root.page.autoRange = checked
                    }
                    GridLayout {
                        columns: 3
                        enabled: root.page ? !root.page.autoRange : false
                        Label { text: "" }
                        Label { text: qsTr("Minimum") }
                        Label { text: qsTr("Maximum") }
                        Label { text: qsTr("Counts") }
                        CalibrationNumberField {
                            decimals: 0
                            value: root.page ? root.page.rangeMinCounts : 0
                            onEdited: v => root.page.rangeMinCounts = v
                        }
                        CalibrationNumberField {
                            decimals: 0
                            value: root.page ? root.page.rangeMaxCounts : 0
                            onEdited: v => root.page.rangeMaxCounts = v
                        }
                        Label { text: qsTr("Radiance") }
                        CalibrationNumberField {
                            exponentDigits: 6
                            value: root.page ? root.page.rangeMinRadiance : 0
                            onEdited: v => root.page.rangeMinRadiance = v
                        }
                        CalibrationNumberField {
                            exponentDigits: 6
                            value: root.page ? root.page.rangeMaxRadiance : 0
                            onEdited: v => root.page.rangeMaxRadiance = v
                        }
                        Label { text: qsTr("Temperature") }
                        CalibrationNumberField {
                            decimals: 1
                            value: root.page ? root.page.rangeMinTemperature : 0
                            onEdited: v => root.page.rangeMinTemperature = v
                        }
                        CalibrationNumberField {
                            decimals: 1
                            value: root.page ? root.page.rangeMaxTemperature : 0
                            onEdited: v => root.page.rangeMaxTemperature = v
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: calculationFailed
        objectName: "calculationFailedDialog"
        title: qsTr("Calculation Failed")
        modal: true
        anchors.centerIn: parent
        standardButtons: Dialog.Ok
        Label {
            text: qsTr("There are not enough calibration points for the current order setting.")
            textFormat: Text.PlainText
        }
    }

    BackgroundCorrectionDialog {
        id: backgroundDialog
        objectName: "backgroundCorrectionDialog"
        anchors.centerIn: parent
    }

    Dialogs.FileDialog {
        id: backgroundFileDialog
        title: qsTr("Open Background Correction File")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: CalibrationDialogs.recordingFilters()
        onAccepted: root.loadBackground(selectedFile.toString())
    }
}
