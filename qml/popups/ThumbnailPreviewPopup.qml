import QtQuick
import QtQuick.Controls
import "../controls"

// The preview over a thumbnail of the quick collection: the recording's picture, its name,
// and the frames, duration, size and path the back end reads from the file.
Popup {
    id: popup
    property var window: null
    property real footerHeight: 0
    property string url: ""
    property string fullFileName: ""
    property string fileName: ""
    property real offsetX: 0
    // Recorder items are no plain files: their picture is asked for whether a file exists or not.
    property bool notPlainFile: false
    // A plain file the thumbnail found it cannot preview is not asked of the provider, whose
    // failure the image would report as a warning.
    property bool previewOpens: true
    property string framesText: "---"
    property string durationText: "---"
    property string sizeText: "---"

    readonly property var backend: window ? window.backend : null
    readonly property bool pictureWanted: url.length > 0
                                          && (notPlainFile || (previewOpens && backend !== null && backend.fileExists(url)))

    parent: Overlay.overlay
    width: window ? Math.min(510, window.width) : 510
    x: window ? Math.max(0, Math.min(offsetX - width / 2, window.width - width)) : 0
    y: window ? window.height - footerHeight - height - 2 : 0
    padding: 10
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { color: "#1b1b1d"; border.color: "#555859"; border.width: 1; radius: 4 }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 60 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 60 } }

    function showFor(itemUrl, itemFullFileName, itemFileName, itemOffsetX, itemNotPlainFile, itemPreviewOpens) {
        previewOpens = itemPreviewOpens === undefined || itemPreviewOpens
        url = itemUrl
        fullFileName = itemFullFileName
        fileName = itemFileName
        offsetX = itemOffsetX
        notPlainFile = itemNotPlainFile
        framesText = "---"
        durationText = "---"
        sizeText = "---"
        if (opened)
            readInfo()
        else
            open()
    }
    function readInfo() {
        var info = backend ? backend.getFileInfo(url) : ({})
        if (info.frameCount !== undefined)
            framesText = info.frameCount + "  @  " + info.xPixels + " x " + info.yPixels
        if (info.duration !== undefined)
            durationText = info.duration
        if (info.size !== undefined)
            sizeText = info.size
    }
    onAboutToShow: readInfo()

    Column {
        width: popup.availableWidth
        spacing: 6
        Image {
            id: picture
            objectName: "thumbnailPreviewImage"
            anchors.horizontalCenter: parent.horizontalCenter
            // Loaded at once: the popup shows the picture as it opens.
            asynchronous: false
            // The file's picture changes when the file is saved again.
            cache: false
            mipmap: true
            smooth: true
            fillMode: Image.PreserveAspectFit
            source: popup.visible && popup.pictureWanted ? "image://preview/" + popup.url : ""
            readonly property real fit: status === Image.Ready && implicitWidth > 0 && implicitHeight > 0
                                        ? Math.min(Math.min(430, popup.availableWidth) / implicitWidth, 340 / implicitHeight) : 0
            width: implicitWidth * fit
            height: implicitHeight * fit
        }
        Label {
            objectName: "thumbnailPreviewName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
            font.pixelSize: 18
            text: popup.fileName
        }
        Repeater {
            model: [
                { name: "thumbnailPreviewFrames", title: qsTr("Frames"), value: popup.framesText },
                { name: "thumbnailPreviewDuration", title: qsTr("Duration"), value: popup.durationText },
                { name: "thumbnailPreviewSize", title: qsTr("File size"), value: popup.sizeText },
                { name: "thumbnailPreviewPath", title: qsTr("Path"), value: popup.fullFileName }
            ]
            delegate: Row {
                required property var modelData
                spacing: 10
                Label {
                    width: 80
                    horizontalAlignment: Text.AlignRight
                    color: "#a0a0a6"
                    text: modelData.title
                }
                Label {
                    objectName: modelData.name
                    width: popup.availableWidth - 90
                    wrapMode: Text.WrapAnywhere
                    textFormat: Text.PlainText
                    text: modelData.value
                }
            }
        }
    }
}
