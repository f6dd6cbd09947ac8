import QtQuick
import QtQuick.Controls.Basic as Basic
import "Theme.js" as Theme

// Basic's combo box with its list in this style's colours. Basic draws the list in the
// platform palette, whose highlighted text is white over a white row: the entry under the
// pointer could not be read.
Basic.ComboBox {
    id: control
    delegate: ItemDelegate {
        width: ListView.view.width
        text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                               : modelData
        font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: control.highlightedIndex === index
        hoverEnabled: control.hoverEnabled
    }
    popup.background: Rectangle {
        color: Theme.surface
        border.color: Theme.border
    }
}
