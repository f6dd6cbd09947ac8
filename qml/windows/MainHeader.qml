import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import "../controls"
import "../popups"
import "../controls/Icons.js" as Icons

// The header: main menu, file tools, manual and settings, and below them the tab bar.
Column {
    id: header
    property var window: null
    readonly property var backend: window ? window.backend : null
    readonly property bool busy: backend !== null
                                 && (backend.moduleIsMoving || backend.newModuleFramingInProgress
                                     || backend.workspace.switchInProgress)
    // The ROI tools act on open files only.
    readonly property bool atLeastOneFileIsOpen: backend !== null && backend.ostrixModel.documents.size > 0
    readonly property alias roiSelectionToolbar: selectionToolbar
    readonly property int openFilesCount: backend !== null ? backend.openFilesOverviewListModel.size : 0
    signal mainMenuRequested(var button)

    // The open-files overview under its tool-bar button; it opens only with an entry to list.
    function showOpenFiles() {
        if (openFilesCount === 0)
            return
        var at = openFilesButton.mapToItem(Overlay.overlay, 0, openFilesButton.height + 4)
        openFilesPopup.x = Math.max(0, Math.min(at.x, Overlay.overlay.width - openFilesPopup.width))
        openFilesPopup.y = at.y
        openFilesPopup.open()
    }
    function showThatANewFileIsOpen() {
        newFileFlash.restart()
    }

    OpenFilesPopup {
        id: openFilesPopup
        parent: Overlay.overlay
        window: header.window
    }

    ToolBar {
        objectName: "mainToolBar"
        width: parent.width
        enabled: !header.busy
        background: Rectangle { color: header.window ? header.window.cameraBarBackgroundColor : "#272727" }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            IconButton {
                id: menuButton
                objectName: "mainMenuButton"
                glyph: Icons.bars
                glyphPixelSize: 18
                toolTipText: qsTr("Main Menu")
                onClicked: header.mainMenuRequested(menuButton)
            }
            ToolSeparator {}
            IconButton {
                objectName: "openFileButton"
                glyph: Icons.folderOpen
                toolTipText: qsTr("Open File...")
                onClicked: header.window.openFileDialog()
            }
            IconButton {
                objectName: "openFolderButton"
                glyph: Icons.film
                toolTipText: qsTr("Open Directory Of Images")
                onClicked: header.window.openFolderDialog()
            }
            IconButton {
                id: openFilesButton
                objectName: "openFilesButton"
                glyph: Icons.filesO
                toolTipText: qsTr("Open Files")
                implicitWidth: 48
                enabled: header.openFilesCount > 0
                onClicked: header.showOpenFiles()
                contentItem: Row {
                    spacing: 4
                    leftPadding: 4
                    GlyphLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.filesO
                        color: openFilesButton.glyphColor
                    }
                    Label {
                        objectName: "openFilesCount"
                        anchors.verticalCenter: parent.verticalCenter
                        text: header.openFilesCount
                        font.pixelSize: 12
                        color: openFilesButton.glyphColor
                    }
                }
                background: Rectangle {
                    id: openFilesBackground
                    color: "transparent"
                    radius: 2
                    // A short flash says that a new file is open.
                    SequentialAnimation on color {
                        id: newFileFlash
                        running: false
                        ColorAnimation { to: header.window ? header.window.vyraAccentBlue : "#18aae2"; duration: 150 }
                        ColorAnimation { to: "transparent"; duration: 600 }
                    }
                }
            }
            ToolSeparator {}
            RoiModeToolbar {
                id: modeToolbar
                objectName: "roiModeToolbar"
                Layout.preferredHeight: 46
                backend: header.backend
                enableButtons: header.atLeastOneFileIsOpen
                backgroundColor: header.window ? header.window.cameraBarBackgroundColor : "#272727"
                foregroundColor: header.window ? header.window.cameraBarForegroundColor : "#cccccc"
            }
            ToolSeparator {}
            RoiSelectionToolbar {
                id: selectionToolbar
                objectName: "roiSelectionToolbar"
                Layout.preferredHeight: 46
                backend: header.backend
                window: header.window
                enableButtons: header.atLeastOneFileIsOpen
                backgroundColor: header.window ? header.window.cameraBarBackgroundColor : "#272727"
                foregroundColor: header.window ? header.window.cameraBarForegroundColor : "#cccccc"
            }
            Item { Layout.fillWidth: true }
            Label {
                text: "Vyra Velmora"
                color: header.window ? header.window.cameraBarForegroundColor : "#cccccc"
                font.pixelSize: 15
            }
            Item { Layout.fillWidth: true }
            IconButton {
                objectName: "userManualButton"
                glyph: Icons.book
                toolTipText: qsTr("User's Manual")
                onClicked: header.backend.openUsersManual()
            }
            IconButton {
                id: settingsButton
                objectName: "settingsMenuButton"
                glyph: Icons.cog
                toolTipText: qsTr("Application Settings")
                onClicked: header.window.openSettingsMenu(settingsButton)
            }
        }
    }

    Rectangle {
        id: tabStrip
        width: parent.width
        height: 36
        color: header.window ? header.window.greetingScreenColor : "#171717"
        readonly property bool placing: header.backend !== null
                                        && (header.backend.moduleIsMoving || header.backend.newModuleFramingInProgress)

        Row {
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            spacing: 6
            TabBar {
                id: tabBar
                width: Math.min(contentWidth, tabStrip.width - addTabButton.width - 20)
                enabled: header.backend !== null && !header.backend.workspace.switchInProgress
                currentIndex: header.window ? header.window.currentTabIndex : -1
                onCurrentIndexChanged: {
                    if (header.backend && currentIndex !== header.window.currentTabIndex)
                        header.backend.selectedTabIndex = currentIndex
                }
                Repeater {
                    model: header.backend ? header.backend.tabs : null
                    delegate: TabButton {
                        id: tabButton
                        objectName: "tabButton" + index
                        required property var item
                        required property int index
                        width: 300
                        height: 32
                        text: ""
                        hoverEnabled: true
                        function flash() {
                            if (!item.highlightTabOnNextFocus)
                                return
                            item.highlightTabOnNextFocus = false
                            fade.restart()
                        }
                        // The tab selected to bring a view forward flashes as its button gains
                        // the focus, which nothing else hands it when the tab is selected; the
                        // header, which catches the hotkeys, takes the keyboard back after.
                        function takeFocusToFlash() {
                            if (!item.highlightTabOnNextFocus || !checked)
                                return
                            if (activeFocus) {
                                flash()
                            } else {
                                forceActiveFocus()
                                header.forceActiveFocus()
                            }
                        }
                        onCheckedChanged: takeFocusToFlash()
                        Connections {
                            target: tabButton.item
                            function onHighlightTabOnNextFocusChanged() { tabButton.takeFocusToFlash() }
                        }
                        onActiveFocusChanged: if (activeFocus) flash()
                        background: Rectangle {
                            id: tabBackground
                            color: tabStrip.placing && header.backend.moduleIsMoving && tabButton.hovered
                                   ? Qt.darker("#88aadd", 1.4)
                                   : tabButton.checked ? header.window.tabAndFrameHeaderBackgroundColor : "#2a2a2d"
                            border.color: header.window.tabAndFrameHeaderBorderColor
                            radius: 2
                            ColorAnimation on color {
                                id: fade
                                running: false
                                from: header.window.vyraAccentBlue
                                to: header.window.tabAndFrameHeaderBackgroundColor
                                duration: 500
                            }
                        }
                        contentItem: RowLayout {
                            spacing: 2
                            Label {
                                id: tabTitle
                                objectName: "tabTitle"
                                Layout.fillWidth: true
                                leftPadding: 8
                                text: tabButton.item.title
                                elide: Text.ElideRight
                                color: header.window.tabAndFrameHeaderForegroundColor
                                // A title cut short is read whole in a tip over the title alone,
                                // so the tab's own buttons keep theirs.
                                HoverHandler { id: titleHover }
                                ToolTip.visible: titleHover.hovered && tabTitle.truncated
                                ToolTip.text: tabTitle.text
                            }
                            GlyphLabel {
                                visible: tabStrip.placing
                                glyph: Icons.signIn
                                Layout.rightMargin: 8
                                color: header.window.vyraAccentBlue
                            }
                            IconButton {
                                objectName: "editTabTitleButton"
                                visible: !tabStrip.placing
                                glyph: Icons.pencil
                                glyphPixelSize: 13
                                implicitWidth: 26
                                implicitHeight: 26
                                toolTipText: qsTr("Edit Tab Title")
                                onClicked: {
                                    header.backend.selectedTabIndex = tabButton.index
                                    header.window.editSelectedTabTitle()
                                }
                            }
                            IconButton {
                                objectName: "changeLayoutButton"
                                visible: !tabStrip.placing
                                glyph: Icons.thLarge
                                glyphPixelSize: 13
                                implicitWidth: 26
                                implicitHeight: 26
                                toolTipText: qsTr("Change Layout")
                                onClicked: {
                                    header.backend.selectedTabIndex = tabButton.index
                                    header.window.changeSelectedTabLayout()
                                }
                            }
                            IconButton {
                                objectName: "closeTabButton"
                                visible: !tabStrip.placing
                                glyph: Icons.times
                                glyphPixelSize: 13
                                implicitWidth: 26
                                implicitHeight: 26
                                toolTipText: qsTr("Close Tab")
                                onClicked: header.window.closeTab(tabButton.index)
                            }
                        }
                    }
                }
            }
            IconButton {
                id: addTabButton
                objectName: "addTabButton"
                visible: header.backend !== null && header.backend.numberOfTabsOpen > 0
                enabled: !header.busy
                glyph: Icons.plus
                toolTipText: qsTr("Add Tab")
                anchors.verticalCenter: parent.verticalCenter
                onClicked: header.backend.addTab()
            }
            Label {
                visible: header.backend !== null && header.backend.isPrerelease
                text: header.backend ? header.backend.prerelease : ""
                color: header.window ? header.window.vyraSecondaryGold : "#ffa300"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
