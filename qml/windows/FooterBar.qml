import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra 1.0
import com.vyra.zvkui 1.0
import "../controls"
import "../controls/Icons.js" as Icons
import "../export"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The footer with the quick collection: a selector of four collections (the user's folder,
// the recent files, the recorder's files and the cloud-sync folder) beside the selected
// collection's files.
Rectangle {
    id: footer
    property var window: null
    property string collection: "userDefined"
    property bool open: true
    readonly property bool busy: window !== null && window.backend !== null
                                 && (window.backend.moduleIsMoving || window.backend.newModuleFramingInProgress
                                     || window.backend.workspace.switchInProgress)
    readonly property var quick: window && window.backend ? window.backend.ostrixModel.quickCollection : null
    readonly property var sync: window && window.backend ? window.backend.appIntegrationModel.cindraSyncModel : null
    readonly property bool syncReady: sync !== null && sync.state === CindraSyncModel.VCSY_INSTALLED_AND_CONFIGURED
    readonly property var items: !quick ? null
                                 : collection === "recentlyUsed" ? quick.recentItems
                                 : collection === "wtrxSsd" ? quick.wtrxItems
                                 : collection === "cindraSync" ? quick.cindraSyncDirectoryItems
                                 : quick.userDefinedDirectoryItems
    readonly property int barHeight: 98

    height: window ? (open ? window.thumbnailBarOpenHeight : window.thumbnailBarCollapsedHeight) : 115
    color: window ? window.cameraBarBackgroundColor : "#272727"
    enabled: !busy

    function selectCollectionByName(name) {
        collection = ["userDefined", "recentlyUsed", "wtrxSsd", "cindraSync"].indexOf(name) >= 0 ? name : "userDefined"
    }
    property int pulses: 0
    function pulseRecentlyUsedIndicator() {
        pulses += 1
    }
    // The batch extract dialog, made on first use and kept.
    property var batchExtractDialog: null
    function openBatchExtract() {
        if (!batchExtractDialog) {
            var backend = window ? window.backend : null
            batchExtractDialog = batchExtractComponent.createObject(Overlay.overlay, {
                settings: backend ? backend.appSettingsModel : null,
                messenger: window,
                localPath: function (url) { return backend ? backend.localPathAndFileFromQmlPath(url.toString()) : url.toString() }
            })
        }
        batchExtractDialog.open()
    }
    Component {
        id: batchExtractComponent
        BatchExtractDialog {}
    }
    // The window's preview popup over the thumbnail under the pointer.
    function showPreview(thumbnail) {
        if (!window || !window.thumbnailPreview)
            return
        var centre = thumbnail.mapToItem(null, thumbnail.width / 2, 0).x
        window.thumbnailPreview.showFor(thumbnail.url, window.backend.localPathAndFileFromQmlPath(thumbnail.url),
                                        thumbnail.fileName, centre, thumbnail.notPlainFile, thumbnail.previewOpens)
    }
    function closePreview() {
        if (window && window.thumbnailPreview)
            window.thumbnailPreview.close()
    }
    function countText(count) {
        return count + " " + (count === 1 ? qsTr("file") : qsTr("files"))
    }

    Rectangle {
        id: handle
        width: parent.width
        height: footer.window ? footer.window.thumbnailBarCollapsedHeight : 17
        color: "#202022"
        Row {
            anchors.centerIn: parent
            spacing: 6
            GlyphLabel {
                glyph: footer.open ? Icons.chevronDown : Icons.chevronUp
                font.pixelSize: 10
            }
            Label {
                text: qsTr("Quick Collection")
                font.pixelSize: 11
                color: "#a0a0a6"
            }
        }
        ClickArea {
            anchors.fill: parent
            onClicked: footer.open = !footer.open
        }
    }

    RowLayout {
        anchors { top: handle.bottom; left: parent.left; right: parent.right; bottom: parent.bottom; margins: 2 }
        visible: footer.open
        spacing: 6

        Grid {
            columns: 2
            spacing: 0
            Repeater {
                model: [
                    { name: "userDefined", tip: qsTr("Quick Collection Files"), glyph: Icons.folderOpen },
                    { name: "recentlyUsed", tip: qsTr("Recent Files"), glyph: "\uf1da" },
                    { name: "wtrxSsd", tip: qsTr("WTRX/SSD Files"), glyph: "\uf0a0" },
                    { name: "cindraSync", tip: qsTr("Cindra Sync Files"), glyph: Icons.cloud }
                ]
                Button {
                    objectName: "collection_" + modelData.name
                    width: Math.floor(footer.barHeight / 2) + 10
                    height: Math.floor(footer.barHeight / 2)
                    checkable: true
                    checked: footer.collection === modelData.name
                    onClicked: footer.collection = modelData.name
                    ToolTip.visible: hovered
                    ToolTip.text: modelData.tip
                    contentItem: GlyphLabel { glyph: modelData.glyph }
                    background: Rectangle {
                        id: buttonBackground
                        color: parent.checked ? "#3a3a40" : "#2a2a2e"
                        ColorAnimation on color {
                            id: pulse
                            running: false
                            from: "#e08a1e"
                            to: "#2a2a2e"
                            duration: 1000
                        }
                        Connections {
                            target: footer
                            enabled: modelData.name === "recentlyUsed"
                            function onPulsesChanged() { pulse.restart() }
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 2
            RowLayout {
                // As high as its buttons and no higher: a nested layout otherwise takes a share
                // of the column's height, and with nothing shown (the cloud page without the
                // sync client) it took it all, pushing the page's text below the window.
                Layout.fillHeight: false
                Button {
                    objectName: "openDirectoryButton"
                    visible: footer.collection === "userDefined"
                    text: qsTr("Open Directory")
                    onClicked: {
                        directoryDialog.currentFolder = DialogPaths.existingFolderUrl(String(footer.quick.userDefinedDirectory))
                        QuickDialogs.show(directoryDialog, "FolderDialog", footer.window)
                    }
                }
                Button {
                    objectName: "batchExtractButton"
                    visible: footer.collection === "wtrxSsd"
                    text: qsTr("Extract WTRX/SSD File(s)")
                    onClicked: footer.openBatchExtract()
                }
                Button {
                    objectName: "clearRecentButton"
                    visible: footer.collection === "recentlyUsed"
                    enabled: footer.quick !== null && footer.quick.recentItems.size > 0
                    text: qsTr("Clear Recent Files")
                    onClicked: footer.window.askConfirmation(qsTr("Confirm"),
                                   qsTr("All recent files in the thumbnail bar will be cleared."),
                                   qsTr("Clear Recent Files"), qsTr("Don't Clear"),
                                   function() { footer.quick.removeAllRecentItems() }, null)
                }
                Label {
                    objectName: "collectionStatus"
                    Layout.fillWidth: true
                    color: "#a0a0a6"
                    elide: Text.ElideMiddle
                    textFormat: Text.PlainText
                    visible: footer.collection === "userDefined" || (footer.collection === "cindraSync" && footer.syncReady)
                    text: !footer.quick ? ""
                          : (footer.collection === "cindraSync" ? footer.quick.cindraSyncDirectory
                                                                : footer.window.backend.localPathAndFileFromQmlPath(footer.quick.userDefinedDirectory))
                            + "   " + footer.countText(footer.items ? footer.items.size : 0)
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                ListView {
                    id: thumbnails
                    objectName: "collectionItems"
                    anchors.fill: parent
                    orientation: ListView.Horizontal
                    spacing: 4
                    clip: true
                    visible: footer.collection !== "cindraSync" || footer.syncReady
                    model: footer.items
                    delegate: Rectangle {
                        id: thumbnail
                        objectName: "thumbnail_" + index
                        required property var modelData
                        required property int index
                        readonly property string url: modelData.toString()
                        readonly property string fileName: decodeURIComponent(url.split("/").pop())
                        // Recorder items are no plain files; the others are asked for only while they exist.
                        readonly property bool notPlainFile: footer.collection === "wtrxSsd"
                        readonly property bool pictureWanted: notPlainFile
                                                              || (footer.window !== null && footer.window.backend.fileExists(url))
                        readonly property bool previewOpens: probe.answered && probe.readable
                        width: 140
                        height: thumbnails.height
                        color: "#323236"
                        // A plain file is asked for only once it opens for a preview: a file
                        // the provider cannot draw would fail as a load, which the image
                        // reports as a warning.
                        FilePreviewProbe {
                            id: probe
                            url: thumbnail.pictureWanted && !thumbnail.notPlainFile ? thumbnail.url : ""
                            onProbed: {
                                if (answered && !readable && picture.retries < 5)
                                    retryTimer.restart()
                            }
                            // Saved again (another palette): the picture is made anew.
                            onFileChanged: picture.reload()
                        }
                        Image {
                            id: picture
                            objectName: "thumbnailImage"
                            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: nameLabel.top; margins: 3 }
                            asynchronous: true
                            // The file's picture changes when the file is saved again.
                            cache: false
                            mipmap: true
                            smooth: true
                            fillMode: Image.PreserveAspectFit
                            // A load that failed is tried again a few times: a file still being
                            // written or copied into the folder reads once it is complete.
                            property int retries: 0
                            property bool loading: true
                            readonly property bool openable: thumbnail.notPlainFile || thumbnail.previewOpens
                            source: thumbnail.pictureWanted && openable && loading ? "image://preview/" + thumbnail.url : ""
                            function reload() {
                                loading = false
                                loading = true
                            }
                            onStatusChanged: {
                                if (status === Image.Error && retries < 5)
                                    retryTimer.restart()
                            }
                            Timer {
                                id: retryTimer
                                interval: 800
                                onTriggered: {
                                    picture.retries += 1
                                    if (thumbnail.notPlainFile || probe.readable)
                                        picture.reload()
                                    else
                                        probe.probe()
                                }
                            }
                        }
                        GlyphLabel {
                            objectName: "thumbnailPlaceholder"
                            anchors.centerIn: picture
                            visible: picture.status !== Image.Ready
                            glyph: "\uf016"
                            font.pixelSize: 30
                            color: "#8a8a90"
                        }
                        Label {
                            id: nameLabel
                            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 3 }
                            horizontalAlignment: Text.AlignHCenter
                            text: thumbnail.fileName
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            font.pixelSize: 11
                            color: "#dddddd"
                        }
                        MouseArea {
                            id: thumbnailArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onContainsMouseChanged: containsMouse ? previewTimer.restart() : previewTimer.stop()
                            onDoubleClicked: {
                                previewTimer.stop()
                                footer.closePreview()
                                footer.window.openFile(thumbnail.url)
                            }
                        }
                        // The preview opens once the pointer rests on the thumbnail.
                        Timer {
                            id: previewTimer
                            interval: 500
                            onTriggered: footer.showPreview(thumbnail)
                        }
                        ToolButton {
                            anchors { top: parent.top; right: parent.right }
                            visible: footer.collection === "recentlyUsed"
                            text: "\u00d7"
                            ToolTip.visible: hovered
                            ToolTip.text: qsTr("Remove from Recent Files")
                            onClicked: footer.quick.removeRecentItem(thumbnail.url)
                        }
                    }
                }
                Label {
                    objectName: "collectionEmpty"
                    anchors.centerIn: parent
                    color: "#6c6c72"
                    textFormat: Text.PlainText
                    visible: text.length > 0
                    text: footer.collection === "cindraSync" && !footer.syncReady
                          ? (footer.sync ? footer.sync.stateAsLongMessageTranslated : "")
                          : footer.items && footer.items.size > 0 ? ""
                          : footer.collection === "recentlyUsed" ? qsTr("No recent files")
                          : footer.collection === "wtrxSsd" ? qsTr("No files recorded")
                          : footer.collection === "cindraSync" ? qsTr("No Velmora files in your Cindra Sync directory")
                          : qsTr("No Velmora files in directory")
                }
            }
        }
    }

    Dialogs.FolderDialog {
        id: directoryDialog
        title: qsTr("Open Directory")
        onAccepted: footer.quick.userDefinedDirectory = selectedFolder.toString()
    }
}
