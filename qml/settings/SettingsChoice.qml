import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A titled group of radio buttons, one chosen by index.
ColumnLayout {
    id: group
    property string title: ""
    property var choices: []
    property int chosen: 0
    signal chose(int index)
    spacing: 2
    Layout.topMargin: 8

    Label { text: group.title; font.bold: true }
    Repeater {
        model: group.choices
        delegate: RadioButton {
            required property string modelData
            required property int index
            text: modelData
            checked: index === group.chosen
            onClicked: group.chose(index)
        }
    }
}
