import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// The kernel size of a window-average filter.
GridLayout {
    id: panel
    property var filterModel: null

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Label { text: qsTr("Kernel Size") }
    ComboBox {
        objectName: "kernelSizeChoice"
        Layout.fillWidth: true
        // A glyph in place of the default arrow image, whose texture the software scene graph never releases.
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        model: ["3x3", "5x5"]
        currentIndex: panel.filterModel ? (panel.filterModel.kernelSize === 5 ? 1 : 0) : -1
        onActivated: function(index) {
            if (panel.filterModel)
                panel.filterModel.kernelSize = index === 1 ? 5 : 3
        }
    }
}
