import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0
import "../dialogs"

// The Precision page: decimal places per place of display for the three unit families,
// and the result format of each standard unit of the measurement functions.
ScrollView {
    id: page
    property var settings: null
    // False while a field the dialog needs holds no whole number from 0 to 4: read from the
    // fields as they are, so a dialog opened again, its fields showing the stored values,
    // saves again (a count kept across the closing still held the field left red).
    readonly property bool acceptable: {
        for (var i = 0; i < cells.count; ++i) {
            var cell = cells.itemAt(i)
            if (cell && cell.blocksSaving)
                return false
        }
        return true
    }
    clip: true
    contentWidth: availableWidth

    // The rows of the grid: label, property, which columns show a field (temperature,
    // radiance, counts), and whether the dialog needs it acceptable to save.
    readonly property var rows: [
        { label: qsTr("General"), property: "precisionBase", columns: [true, true, true], needed: true },
        { label: qsTr("Imagery View Module"), header: true },
        { label: qsTr("General"), property: "imgViewGeneral", columns: [true, true, true], needed: false },
        { label: qsTr("Color Bar"), property: "imgViewColorBar", columns: [true, true, true], needed: false },
        { label: qsTr("ROI On Image Statistic"), property: "imgViewRoiOnImageStat", columns: [true, true, true], needed: false },
        { label: qsTr("Statistics Module"), header: true },
        { label: qsTr("Mean"), property: "statsMean", columns: [true, true, true], needed: true },
        { label: qsTr("Standard Deviation"), property: "statsStdDev", columns: [true, true, true], needed: true },
        { label: qsTr("Minimum"), property: "statsMinimum", columns: [true, true, true], needed: true },
        { label: qsTr("Maximum"), property: "statsMaximum", columns: [true, true, true], needed: true },
        { label: qsTr("Center"), property: "statsCenter", columns: [true, true, true], needed: true },
        { label: qsTr("Pixel Area"), property: "statsPixelArea", columns: [true, true, true], needed: true },
        { label: qsTr("Area"), property: "statsArea", columns: [true, true, true], needed: true },
        { label: qsTr("Length"), property: "statsLength", columns: [true, true, true], needed: true },
        { label: qsTr("Emissivity"), property: "statsEmissivity", columns: [true, true, true], needed: true },
        { label: qsTr("Distance"), property: "statsDistance", columns: [true, true, true], needed: true },
        { label: qsTr("Sum"), property: "statsSum", columns: [false, false, true], needed: false },
        { label: qsTr("Intensity"), property: "statsIntensity", columns: [false, true, false], needed: false },
    ]

    ColumnLayout {
        width: page.availableWidth
        spacing: 6
        RowLayout {
            Label { text: qsTr("Decimal Places"); font.bold: true; font.pixelSize: 15 }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "resetPrecisionButton"
                text: qsTr("Reset")
                onClicked: resetConfirmation.ask(qsTr("Confirm"),
                    qsTr("Reset all precision values to their defaults? This cannot be undone by canceling out of the Application Settings dialog. "),
                    qsTr("Reset"), qsTr("Don't Reset"), function() { page.settings.resetAllPrecisionToFactoryDefaults() }, null)
            }
        }
        Label {
            text: qsTr("This application supports up to 4 digits of precision after the decimal.")
        }
        GridLayout {
            columns: 4
            columnSpacing: 12
            Item { Layout.preferredWidth: 220; Layout.preferredHeight: 1 }
            Label { text: qsTr("Temperature") + "\n" + qsTr("Fixed Notation"); horizontalAlignment: Text.AlignHCenter }
            Label { text: qsTr("Radiance") + "\n" + qsTr("Fixed and Exponential(*) Notations"); horizontalAlignment: Text.AlignHCenter }
            Label { text: qsTr("Counts") + "\n" + qsTr("Fixed Notation"); horizontalAlignment: Text.AlignHCenter }
            Repeater {
                id: cells
                model: page.rows.length * 4
                delegate: Item {
                    id: cell
                    required property int index
                    readonly property var row: page.rows[Math.floor(index / 4)]
                    readonly property int column: index % 4
                    readonly property bool hasField: column > 0 && !row.header && row.columns[column - 1]
                    readonly property var family: page.settings === null ? null
                        : column === 1 ? page.settings.temperaturePrecisionModel
                        : column === 2 ? page.settings.radiancePrecisionModel
                        : page.settings.countsAndColorsPrecisionModel
                    readonly property bool blocksSaving: hasField && row.needed === true && !digits.acceptableInput
                    implicitWidth: column === 0 ? 220 : 90
                    implicitHeight: 32
                    Rectangle {
                        // Alternate rows lie on a highlighted background.
                        anchors.fill: parent
                        visible: Math.floor(cell.index / 4) % 2 === 1
                        color: "#333333"
                    }
                    Label {
                        visible: cell.column === 0
                        anchors.verticalCenter: parent.verticalCenter
                        text: cell.row.label
                        font.bold: cell.row.header === true
                    }
                    TextField {
                        id: digits
                        objectName: "precision_" + cell.row.property + "_" + cell.column
                        visible: cell.hasField
                        anchors.centerIn: parent
                        width: 70
                        horizontalAlignment: Text.AlignHCenter
                        validator: IntValidator { bottom: 0; top: 4 }
                        text: cell.hasField && cell.family ? cell.family[cell.row.property] : ""
                        rightPadding: cell.column === 2 ? 16 : 6
                        background: Rectangle {
                            color: "#262626"
                            border.color: digits.acceptableInput ? "#555859" : "red"
                        }
                        Label {
                            visible: cell.column === 2
                            text: "*"
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        onTextEdited: if (acceptableInput) cell.family[cell.row.property] = parseInt(text)
                    }
                }
            }
        }
        Label { text: qsTr("Measurement Functions Module"); font.bold: true; font.pixelSize: 15; Layout.topMargin: 12 }
        FunctionPrecisionList {
            Layout.fillWidth: true
            functions: page.settings ? page.settings.functionPrecisionModel : null
        }
    }

    ConfirmationDialog {
        id: resetConfirmation
        objectName: "precisionResetQuestion"
        parent: Overlay.overlay
        anchors.centerIn: parent
    }
}
