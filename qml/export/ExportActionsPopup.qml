import QtQuick
import QtQuick.Controls
import com.vyra.zvkir 1.0

// The exports the imagery view offers for its recording. For a recording of one frame it is
// the single-frame list: the current image and, for a file, the player package.
Popup {
    id: popup
    property var documentModel: null
    // A recording of one frame: only the exports that make sense for a single image.
    property bool singleFrame: false
    readonly property bool isLive: documentModel !== null && documentModel.isLive
    readonly property int numFrames: documentModel && documentModel.filePlayer ? documentModel.filePlayer.numFrames : 0
    readonly property bool series: !singleFrame && !isLive && numFrames > 1
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Asks for the export dialog in `mode` (an `ExportModel.EEXPORT_MODE`).
    signal exportRequested(int mode)
    signal extractRequested()

    width: 310 + leftPadding + rightPadding
    padding: 4
    closePolicy: defaultClosePolicy
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }

    function choose(mode) {
        close()
        exportRequested(mode)
    }

    component Entry: Button {
        width: 310
        flat: true
        height: visible ? implicitHeight : 0
    }

    Column {
        objectName: "exportEntries"
        spacing: 2
        Entry {
            objectName: "exportCurrentImageButton"
            text: qsTr("Export Current Image...")
            onClicked: popup.choose(ExportModel.MODE_CURRENT_IMAGE)
        }
        Row {
            visible: popup.series
            spacing: 4
            MultipleImagesIcon {
                anchors.verticalCenter: parent.verticalCenter
                hovered: multipleEntry.hovered
            }
            Entry {
                id: multipleEntry
                objectName: "exportMultipleImagesButton"
                width: 260
                text: qsTr("Export Multiple Images...")
                onClicked: popup.choose(ExportModel.MODE_MULTIPLE_IMAGES)
            }
        }
        Entry {
            objectName: "exportMovieButton"
            visible: popup.series
            text: qsTr("Export Movie...")
            onClicked: popup.choose(ExportModel.MODE_MOVIE)
        }
        Row {
            visible: !popup.isLive
            spacing: 4
            QzrFileIcon { anchors.verticalCenter: parent.verticalCenter }
            Entry {
                objectName: "exportQzrPlayerButton"
                width: 260
                text: qsTr("Export for Velmora Player...")
                onClicked: popup.choose(ExportModel.MODE_QZR_PLAYER)
            }
        }
        Entry {
            objectName: "extractFileButton"
            visible: !popup.singleFrame && !popup.isLive
            text: qsTr("Extract File...")
            onClicked: {
                popup.close()
                popup.extractRequested()
            }
        }
    }
}
