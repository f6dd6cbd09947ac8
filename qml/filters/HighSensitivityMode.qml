import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// The time depth and scale factor of the high-sensitivity mode, and a restart of its history.
GridLayout {
    id: panel
    property var filterModel: null

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Label { text: qsTr("Time") }
    ComboBox {
        objectName: "depthChoice"
        Layout.fillWidth: true
        // A glyph in place of the default arrow image, whose texture the software scene graph never releases.
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        model: ["2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
        currentIndex: panel.filterModel ? panel.filterModel.depth - 2 : -1
        onActivated: function(index) {
            if (panel.filterModel)
                panel.filterModel.depth = index + 2
        }
    }

    Label { text: qsTr("Scale Factor") }
    RowLayout {
        Layout.fillWidth: true
        Slider {
            objectName: "scaleFactorSlider"
            Layout.fillWidth: true
            from: 0.5
            to: 1.0
            value: panel.filterModel ? panel.filterModel.scaleFactor : 1.0
            onMoved: {
                if (panel.filterModel)
                    panel.filterModel.scaleFactor = value
            }
        }
        Label {
            text: panel.filterModel ? panel.filterModel.safeConvertFloatToLocaleString(panel.filterModel.scaleFactor, 2)
                                    : ""
        }
    }

    Button {
        objectName: "resetButton"
        Layout.columnSpan: 2
        text: qsTr("Reset")
        onClicked: {
            if (panel.filterModel)
                panel.filterModel.reset()
        }
    }
}
