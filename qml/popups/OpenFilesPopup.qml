import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../controls/Icons.js" as Icons

// The open recordings, each with its picture, "Show Me" and "Close", and "Close All Files".
Popup {
    id: popup
    objectName: "openFilesPopup"
    property var window: null
    readonly property var backend: window ? window.backend : null
    readonly property var entries: backend ? backend.openFilesOverviewListModel : null
    readonly property int previewWidth: 128
    readonly property int previewHeight: 96

    width: 520
    padding: 8
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    // Nothing left to list once the last recording has closed, however it closed.
    Connections {
        target: popup.entries
        function onSizeChanged() {
            if (popup.entries.size === 0)
                popup.close()
        }
    }

    contentItem: ColumnLayout {
        spacing: 6
        Label {
            text: qsTr("Open Files")
            font.pixelSize: 15
            color: "#cccccc"
        }
        ListView {
            id: list
            objectName: "openFilesList"
            Layout.fillWidth: true
            // A long list scrolls within the window.
            Layout.preferredHeight: Math.min(contentHeight,
                                             popup.window ? popup.window.height * 0.6 : contentHeight)
            clip: true
            spacing: 4
            model: popup.entries
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: entry
                required property var item
                required property int index
                objectName: "openFilesEntry" + index
                width: list.width
                height: popup.previewHeight + 8
                color: index % 2 === 0 ? "#1e1e21" : "#262629"
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 10
                    Item {
                        Layout.preferredWidth: popup.previewWidth
                        Layout.preferredHeight: popup.previewHeight
                        Image {
                            id: preview
                            objectName: "openFilesPreview"
                            anchors.fill: parent
                            source: entry.item ? "image://preview/" + entry.item.fileUrl : ""
                            asynchronous: true
                            fillMode: Image.PreserveAspectFit
                            mipmap: true
                            cache: false
                        }
                        // A file glyph while the picture loads, or where none can be made.
                        GlyphLabel {
                            anchors.centerIn: parent
                            visible: preview.status !== Image.Ready
                            glyph: Icons.filesO
                            font.pixelSize: 32
                            color: "#6c6c72"
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: entry.item ? entry.item.fileName : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.pixelSize: 14
                            color: "white"
                        }
                        Label {
                            Layout.fillWidth: true
                            text: entry.item && popup.backend ? popup.backend.localPathAndFileFromQmlPath(entry.item.fileUrl) : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.pixelSize: 11
                            color: "#a0a0a6"
                        }
                        RowLayout {
                            spacing: 6
                            Button {
                                objectName: "openFilesShowMe"
                                text: qsTr("Show Me")
                                onClicked: {
                                    popup.close()
                                    popup.backend.highlightImageryViewModule(entry.item.document)
                                }
                            }
                            Button {
                                objectName: "openFilesClose"
                                text: qsTr("Close")
                                onClicked: popup.window.closeOpenFile(entry.item)
                            }
                        }
                    }
                }
            }
        }
        Button {
            objectName: "closeAllFilesButton"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Close All Files")
            onClicked: {
                popup.close()
                popup.window.closeAllOpenFilesOfTheOverview()
            }
        }
    }
}
