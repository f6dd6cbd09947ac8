import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0

// The result format of each standard unit, filtered by a search text.
ColumnLayout {
    id: list
    property var functions: null
    spacing: 4

    Label { text: qsTr("For each unit, you may choose a representation and a precision, if applicable.") }
    RowLayout {
        Label { text: qsTr("Filter:") }
        TextField {
            objectName: "functionPrecisionFilter"
            Layout.preferredWidth: 260
            text: list.functions ? list.functions.filter : ""
            onTextEdited: list.functions.filter = text
        }
        Button {
            text: "\u2715"
            enabled: list.functions !== null && list.functions.filter.length > 0
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Clear Filter")
            onClicked: list.functions.clearFilter()
        }
    }
    Label {
        visible: list.functions !== null && !list.functions.filterHasResults
        text: qsTr("No results from filter.")
    }
    RowLayout {
        visible: list.functions !== null && list.functions.filterHasResults
        Label { text: qsTr("Unit"); font.bold: true; Layout.preferredWidth: 360 }
        Label { text: qsTr("Representation"); font.bold: true; Layout.preferredWidth: 160 }
        Label { text: qsTr("Digits of Precision"); font.bold: true }
    }
    Repeater {
        model: list.functions ? list.functions.precisionListModel : null
        delegate: Rectangle {
            required property var item
            visible: item.visible
            Layout.fillWidth: true
            implicitHeight: visible ? 34 : 0
            color: item.oddRowHighlight ? "#2a2a2a" : "transparent"
            RowLayout {
                anchors.fill: parent
                Label { text: item.translatedName; Layout.preferredWidth: 360; elide: Text.ElideRight }
                SettingsComboBox {
                    Layout.preferredWidth: 160
                    model: list.functions ? list.functions.resultRepresentationStrings : []
                    currentIndex: item.representation
                    onActivated: function(index) { item.representation = index }
                }
                Label {
                    visible: item.representation === FunctionResultPrecisionModel.RR_INTEGER
                    text: qsTr("N/A")
                }
                TextField {
                    visible: item.representation !== FunctionResultPrecisionModel.RR_INTEGER
                    implicitWidth: 60
                    validator: IntValidator { bottom: 0; top: 4 }
                    text: item.precision
                    onTextEdited: if (acceptableInput) item.precision = parseInt(text)
                }
                Item { Layout.fillWidth: true }
            }
        }
    }
}
