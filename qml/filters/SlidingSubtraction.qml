import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// How many frames back a sliding subtraction reaches, and whether it keeps the sign.
GridLayout {
    id: panel
    property var filterModel: null

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Label { text: qsTr("Delay") }
    ComboBox {
        objectName: "delayChoice"
        Layout.fillWidth: true
        // A glyph in place of the default arrow image, whose texture the software scene graph never releases.
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"]
        currentIndex: panel.filterModel ? panel.filterModel.delay - 1 : -1
        onActivated: function(index) {
            if (panel.filterModel)
                panel.filterModel.delay = index + 1
        }
    }

    Label { text: qsTr("Method") }
    ComboBox {
        objectName: "methodChoice"
        Layout.fillWidth: true
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        model: [qsTr("Relative"), qsTr("Absolute")]
        currentIndex: panel.filterModel ? (panel.filterModel.isAbsolute ? 1 : 0) : -1
        onActivated: function(index) {
            if (panel.filterModel)
                panel.filterModel.isAbsolute = index === 1
        }
    }
}
