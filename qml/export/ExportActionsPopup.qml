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

    // The height follows from which entries the recording offers, not from the entries'
    // laid-out sizes: those are known only once the popup shows, so placing it above its
    // button by its laid-out height put it at a different place on each opening.
    readonly property int entryHeight: 40
    readonly property int entryCount: 1 + (series ? 2 : 0) + (!isLive ? 1 : 0) + (!singleFrame && !isLive ? 1 : 0)
    width: 310 + leftPadding + rightPadding
    height: entryCount * entryHeight + (entryCount - 1) * entries.spacing + topPadding + bottomPadding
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

    // Every entry's text starts at one indent, right of the column of icons.
    component Entry: Button {
        id: entry
        property Component iconComponent: null
        width: 310
        height: popup.entryHeight
        flat: true
        leftPadding: 54
        contentItem: Text {
            text: entry.text
            font: entry.font
            color: entry.enabled ? "#e2e2e2" : "#6c6c72"
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        Loader {
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: entry.iconComponent
        }
    }

    Column {
        id: entries
        objectName: "exportEntries"
        spacing: 2
        Entry {
            objectName: "exportCurrentImageButton"
            text: qsTr("Export Current Image...")
            onClicked: popup.choose(ExportModel.MODE_CURRENT_IMAGE)
        }
        Entry {
            id: multipleEntry
            objectName: "exportMultipleImagesButton"
            visible: popup.series
            text: qsTr("Export Multiple Images...")
            iconComponent: Component { MultipleImagesIcon { hovered: multipleEntry.hovered } }
            onClicked: popup.choose(ExportModel.MODE_MULTIPLE_IMAGES)
        }
        Entry {
            objectName: "exportMovieButton"
            visible: popup.series
            text: qsTr("Export Movie...")
            onClicked: popup.choose(ExportModel.MODE_MOVIE)
        }
        Entry {
            objectName: "exportQzrPlayerButton"
            visible: !popup.isLive
            text: qsTr("Export for Velmora Player...")
            iconComponent: Component { QzrFileIcon {} }
            onClicked: popup.choose(ExportModel.MODE_QZR_PLAYER)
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
