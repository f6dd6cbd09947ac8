import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// The exponent of a power filter; 0 and 1 are not offered, as they would leave the image
// constant or unchanged.
GridLayout {
    id: panel
    property var filterModel: null

    columns: 2
    columnSpacing: 12
    rowSpacing: 8

    Label { text: qsTr("Exponent") }
    ComboBox {
        objectName: "exponentChoice"
        Layout.fillWidth: true
        // A glyph in place of the default arrow image, whose texture the software scene graph never releases.
        indicator: GlyphLabel {
            x: parent.width - width - 8
            y: (parent.height - height) / 2
            glyph: Icons.chevronDown
            color: "#6c6c72"
            font.pixelSize: 10
        }
        model: ["-5", "-4", "-3", "-2", "-1", "2", "3", "4", "5"]
        currentIndex: {
            if (!panel.filterModel)
                return -1
            var exponent = panel.filterModel.exponent
            return exponent < 0 ? exponent + 5 : exponent + 3
        }
        onActivated: function(index) {
            if (panel.filterModel)
                panel.filterModel.exponent = index < 5 ? index - 5 : index - 3
        }
    }
}
