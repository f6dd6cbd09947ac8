import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// Kernel size and sigma of a Gaussian filter.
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

    Label { text: qsTr("Sigma") }
    TextField {
        id: field
        objectName: "sigmaField"
        Layout.fillWidth: true
        validator: DoubleValidator {
            bottom: -20.0
            top: 20.0
            decimals: 2
            notation: DoubleValidator.StandardNotation
        }
        text: panel.filterModel ? panel.filterModel.safeConvertFloatToLocaleString(panel.filterModel.sigma, 2) : ""
        onEditingFinished: {
            if (!panel.filterModel)
                return
            try {
                panel.filterModel.sigma = Number.fromLocaleString(Qt.locale(), text)
            } catch (error) {
                console.warn("Sigma: not a number:", text)
            }
            // Typing replaced the binding; an equal value emits nothing, so show the stored one now.
            text = Qt.binding(function() {
                return panel.filterModel ? panel.filterModel.safeConvertFloatToLocaleString(panel.filterModel.sigma, 2)
                                         : ""
            })
        }
    }
}
