import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0

// One titled pane of the alignment window: an alignment image view with maximise, zoom and
// fit buttons. `points` is written back when the user moves them (when `editable`).
Rectangle {
    id: pane
    property alias title: titleLabel.text
    property alias image: view.image
    property alias points: view.points
    property alias view: view
    property bool editable: true
    property bool maximised: false
    // Extra controls of the pane's title row (the fusion popup of the aligned view).
    default property alias extra: extraRow.data
    signal pointsEdited(var points)

    color: "#1e1e1e"
    border.color: "#3a3a3a"

    // The zoom one button step away: 10 %, 20 % from 3, 50 % from 5, down to hundredths.
    function stepped(z, up) {
        var factor = z >= 5 ? 0.5 : (z >= 3 ? 0.2 : 0.1)
        return Math.floor((up ? z * (1 + factor) : z * (1 - factor)) * 100) / 100
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2
        RowLayout {
            Layout.fillWidth: true
            Label { id: titleLabel; color: "white"; Layout.fillWidth: true }
            Row { id: extraRow }
            ToolButton { text: pane.maximised ? "\uf066" : "\uf065"; font.family: "FontAwesome"; onClicked: pane.maximised = !pane.maximised }
            ToolButton { text: "\uf010"; font.family: "FontAwesome"; onClicked: view.zoom = pane.stepped(view.actualZoom, false) }
            ToolButton { text: "\uf00e"; font.family: "FontAwesome"; onClicked: view.zoom = pane.stepped(view.actualZoom, true) }
            ToolButton { text: qsTr("Fit"); onClicked: view.zoom = 0 }
        }
        AlignmentImageView {
            id: view
            objectName: "alignmentImageView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            onPointsChanged: if (pane.editable) pane.pointsEdited(points)
        }
    }
}
