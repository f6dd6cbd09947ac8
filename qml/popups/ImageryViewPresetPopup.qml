import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"

// The preset a sequencing or superframing recording shows: every available preset, all of
// them in turn, or whole superframes.
Popup {
    id: popup
    property var documentModel: null
    readonly property int presetAll: -1
    readonly property int presetSuperframe: -2

    // The choices in the order they are offered: all presets, the superframe when the
    // recording is stored that way, then each preset of the available mask.
    function choices() {
        var list = [{text: qsTr("All Presets"), preset: presetAll}]
        if (!documentModel)
            return list
        if (documentModel.isSuperframing)
            list.push({text: qsTr("Superframe"), preset: presetSuperframe})
        for (var bit = 0; bit < 8; ++bit) {
            if (documentModel.availablePresets & (1 << bit))
                list.push({text: qsTr("Preset %1").arg(bit), preset: bit})
        }
        return list
    }

    padding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    contentItem: ColumnLayout {
        spacing: 6
        PopupTitleBar {
            Layout.fillWidth: true
            text: qsTr("Presets")
        }
        Repeater {
            model: popup.choices()
            delegate: PresetToolButton {
                objectName: "presetChoice" + modelData.preset
                Layout.fillWidth: true
                Layout.minimumWidth: 180
                text: modelData.text
                highlighted: popup.documentModel !== null && popup.documentModel.activePreset === modelData.preset
                onClicked: if (popup.documentModel) popup.documentModel.activePreset = modelData.preset
            }
        }
    }
}
