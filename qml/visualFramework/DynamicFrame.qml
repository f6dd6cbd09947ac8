import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra 1.0
import "../controls"
import "../settings"
import "../controls/Icons.js" as Icons

// The view of one frame: a header with the frame's modules and actions, the body that
// shows the selected module's view, and the overlays for placing and moving modules.
Rectangle {
    id: root
    property var frameModel: null
    property int tabIndex: -1
    property int frameIndex: -1
    readonly property var tabModel: frameModel ? frameModel.tab : null
    readonly property var backend: frameModel ? frameModel.backend : null
    readonly property var appWindow: typeof app !== "undefined" ? app : null
    readonly property var selectedModule: frameModel ? frameModel.selectedModule : null
    readonly property bool moving: backend !== null && backend.moduleIsMoving
    readonly property bool placing: backend !== null && (backend.moduleIsMoving || backend.newModuleFramingInProgress)
    readonly property var pendingModule: backend === null ? null
        : backend.moduleIsMoving ? backend.moduleToBeMovedByUser : backend.newModuleWaitingToBeFramedByUser
    readonly property bool isEmpty: frameModel !== null && frameModel.modules.size === 0
    property var shownView: null

    color: "#1f1f22"
    border.width: 1
    border.color: frameModel && frameModel.isActive ? "#18aae2" : "#666666"
    opacity: frameModel && frameModel.dimmed ? 0.4 : 1.0
    enabled: !(frameModel && frameModel.dimmed)

    function attachView(view) {
        if (!view)
            return
        if (shownView && shownView !== view && shownView.parent === body)
            shownView.visible = false
        view.parent = body
        view.anchors.fill = body
        view.visible = true
        shownView = view
        frameModel.actionBarEnabled = true
    }

    function showSelectedModule() {
        if (!frameModel)
            return
        if (shownView && shownView.parent === body && (!selectedModule || shownView !== selectedModule.view))
            shownView.visible = false
        if (!selectedModule) {
            shownView = null
            frameModel.actionBarEnabled = true
            return
        }
        var view = selectedModule.view
        if (view)
            attachView(view)
        else
            frameModel.actionBarEnabled = false
    }

    function closeModule(module) {
        var index = frameModel.modules.indexOf(module)
        if (index < 0)
            return
        if (frameModel.moduleIsExporting(index) && appWindow) {
            appWindow.askConfirmation(qsTr("Warning"), qsTr("This module is exporting."),
                                      qsTr("Stop Exporting & Close"), qsTr("Don't Close"),
                                      function() { module.documentModel.stopExport(); finishClose(module) }, null)
            return
        }
        if (frameModel.moduleNeedsConfirmationToSave(index) && appWindow) {
            appWindow.askToSaveFileSettings(module.name, function(save, dontAskAgain) {
                if (dontAskAgain)
                    backend.appSettingsModel.saveSettingsToFiles = save ? AppSettingsModel.ALWAYS_SAVE_SETTINGS_TO_FILES
                                                                        : AppSettingsModel.NEVER_SAVE_SETTINGS_TO_FILES
                module.documentModel.autoSaveWorkspace = save
                finishClose(module)
            })
            return
        }
        if (frameModel.moduleIsDirtyFile(index))
            module.documentModel.autoSaveWorkspace = backend.appSettingsModel.saveSettingsToFiles
                                                === AppSettingsModel.ALWAYS_SAVE_SETTINGS_TO_FILES
        finishClose(module)
    }

    function finishClose(module) {
        backend.moduleWasClosedByDynamicFrame = true
        var view = module.qmlLoaderDone ? module.view : null
        var removedByBackend = view && typeof view.cleanUpBeforeClose === "function" ? view.cleanUpBeforeClose() : false
        if (!removedByBackend)
            frameModel.deleteModule(module)
        backend.moduleWasClosedByDynamicFrame = false
    }

    Component.onCompleted: {
        if (!frameModel)
            return
        frameModel.container = body
        showSelectedModule()
        if (frameModel.highlightFrame)
            highlightAnimation.restart()
    }
    Component.onDestruction: {
        if (frameModel && frameModel.container === body)
            frameModel.container = null
    }

    Connections {
        target: root.frameModel
        function onSelectedModuleChanged() { root.showSelectedModule() }
        function onHighlightFrameChanged() {
            if (root.frameModel.highlightFrame)
                highlightAnimation.restart()
        }
    }
    Connections {
        target: root.frameModel ? root.frameModel.modules : null
        function onSizeChanged() {
            var modules = root.frameModel.modules
            for (var i = 0; i < modules.size; ++i) {
                var module = modules.at(i)
                if (module.notifyUserThatModuleWasAddedOrMoved) {
                    module.notifyUserThatModuleWasAddedOrMoved = false
                    moduleListFlash.restart()
                }
            }
        }
    }
    Connections {
        target: root.selectedModule
        ignoreUnknownSignals: true
        function onViewLoaded() {
            if (root.selectedModule && root.selectedModule.view)
                root.attachView(root.selectedModule.view)
        }
        function onAttemptToCloseMeChanged() {
            if (root.selectedModule.attemptToCloseMe) {
                var module = root.selectedModule
                module.attemptToCloseMe = false
                root.closeModule(module)
            }
        }
    }

    // Header: the frame's modules and what can be done with the selected one.
    Rectangle {
        id: header
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 1 }
        height: 32
        color: root.frameModel && root.frameModel.isActive ? "#2f4b5a" : "#555859"

        Rectangle {
            id: moduleListHighlight
            anchors.fill: moduleList
            color: "#18aae2"
            opacity: 0
            SequentialAnimation on opacity {
                id: moduleListFlash
                running: false
                NumberAnimation { to: 0.6; duration: 150 }
                NumberAnimation { to: 0.0; duration: 450 }
            }
        }
        ListView {
            id: moduleList
            objectName: "moduleList"
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: backTabs.left; leftMargin: 4 }
            orientation: ListView.Horizontal
            spacing: 2
            clip: true
            interactive: contentWidth > width
            // What a tab's name needs at the least where the list's edge cuts it.
            TextMetrics {
                id: tabEllipsis
                font.pixelSize: 13
                text: "\u2026"
            }
            function showSelected() {
                if (root.frameModel && root.frameModel.selectedModuleIndex >= 0 && root.frameModel.selectedModuleIndex < count)
                    positionViewAtIndex(root.frameModel.selectedModuleIndex, ListView.Contain)
            }
            onWidthChanged: Qt.callLater(showSelected)
            model: root.frameModel ? root.frameModel.modules : null
            delegate: ToolButton {
                id: moduleTab
                required property var item
                required property int index
                // The part of the tab the list shows, in its content's coordinates: while the
                // tabs scroll, a tab at the list's edge fits its name into that part with an
                // ellipsis where the edge cuts it, rather than showing it cut mid-letter.
                readonly property real shownLeft: moduleList.contentX - x - leftPadding
                readonly property real shownRight: moduleList.contentX + moduleList.width - x - leftPadding
                // The part of its place beside the icon that the name keeps. With too little of it
                // for an ellipsis, the name takes the icon's place too: a tab cut to its icon
                // alone would not show that its name is cut.
                readonly property real nameLeft: Math.max(tabName.naturalLeft, shownLeft)
                readonly property real nameRight: Math.min(tabName.naturalRight, shownRight)
                readonly property real leastName: Math.min(tabEllipsis.advanceWidth, tabName.naturalRight - tabName.naturalLeft)
                readonly property bool nameBesideGlyph: nameRight - nameLeft >= leastName
                readonly property color textColor: checked ? "#0b0b0c" : "#cccccc"
                height: moduleList.height - 4
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                checkable: false
                checked: root.frameModel !== null && index === root.frameModel.selectedModuleIndex
                enabled: !root.placing
                leftPadding: 6
                ToolTip.visible: hovered && !(tabName.visible && !tabName.truncated)
                ToolTip.text: item.name
                contentItem: Item {
                    // The tab keeps its width however much of it shows.
                    implicitWidth: tabName.naturalRight
                    implicitHeight: Math.max(tabGlyph.implicitHeight, tabName.implicitHeight)
                    GlyphLabel {
                        id: tabGlyph
                        objectName: "moduleTabGlyph"
                        glyph: Icons.moduleKind(moduleTab.item.kind)
                        font.pixelSize: 13
                        color: moduleTab.textColor
                        anchors.verticalCenter: parent.verticalCenter
                        visible: x >= moduleTab.shownLeft && x + width <= moduleTab.shownRight && moduleTab.nameBesideGlyph
                    }
                    Text {
                        id: tabName
                        objectName: "moduleTabName"
                        readonly property real naturalLeft: tabGlyph.implicitWidth + 6
                        readonly property real naturalRight: naturalLeft + Math.min(implicitWidth, 180)
                        x: moduleTab.nameBesideGlyph ? moduleTab.nameLeft : Math.max(0, moduleTab.shownLeft)
                        width: Math.max(0, moduleTab.nameRight - x)
                        text: moduleTab.item.name
                        textFormat: Text.PlainText
                        color: moduleTab.textColor
                        font.pixelSize: 13
                        // A name that fits its tab, cut by the list's left edge only, keeps its end
                        // in place and loses its start.
                        elide: x > naturalLeft && x + width >= naturalRight && implicitWidth <= 180
                               ? Text.ElideLeft : Text.ElideRight
                        // Too narrow for the ellipsis (or a name shorter than one), it shows nothing.
                        visible: width > 0 && width >= moduleTab.leastName
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                onClicked: root.frameModel.selectedModuleIndex = index
            }
        }
        // Tabs hidden on both sides need an arrow for each way; at the list's end the arrow
        // beside it points back itself. Its place is kept while the tabs do not fit, so that
        // the list's width, and with it the scrolled place, does not change as it scrolls.
        IconButton {
            id: backTabs
            objectName: "moduleListBack"
            anchors { right: moreTabs.left; verticalCenter: parent.verticalCenter }
            visible: moreTabs.visible
            width: visible ? 20 : 0
            enabled: !moduleList.atXBeginning && !moduleList.atXEnd
            opacity: enabled ? 1 : 0
            glyph: Icons.chevronLeft
            glyphPixelSize: 12
            onClicked: moduleList.contentX = Math.max(moduleList.contentX - moduleList.width / 2, moduleList.originX)
        }
        // Shown while the tabs do not fit: a click scrolls to the next hidden tab, and the
        // selected tab is always scrolled into sight.
        IconButton {
            id: moreTabs
            objectName: "moduleListMore"
            anchors { right: hotkeyIcon.left; verticalCenter: parent.verticalCenter }
            // Measured against the room the list has without the arrow, which it then takes.
            visible: moduleList.contentWidth > hotkeyIcon.x - moduleList.x + 1
            width: visible ? 20 : 0
            glyph: moduleList.atXEnd ? Icons.chevronLeft : Icons.chevronRight
            glyphPixelSize: 12
            onClicked: moduleList.contentX = moduleList.atXEnd ? moduleList.originX
                                                               : Math.min(moduleList.contentX + moduleList.width / 2,
                                                                          moduleList.originX + moduleList.contentWidth - moduleList.width)
        }
        Connections {
            target: root.frameModel
            ignoreUnknownSignals: true
            // Its tab may be made only after the index changes.
            function onSelectedModuleIndexChanged() { Qt.callLater(moduleList.showSelected) }
        }
        HotkeyAvailabilityIcon {
            id: hotkeyIcon
            anchors { right: actions.left; verticalCenter: parent.verticalCenter }
            visible: root.frameModel !== null && root.frameModel.isActive && root.frameModel.modules.size > 0
            available: root.selectedModule !== null && root.selectedModule.canRespondToHotkeys
            foregroundColor: root.appWindow ? root.appWindow.cameraBarForegroundColor : Qt.lighter("#555859", 1.5)
        }
        Row {
            id: actions
            anchors { right: parent.right; verticalCenter: parent.verticalCenter; rightMargin: 2 }
            enabled: root.frameModel !== null && root.frameModel.actionBarEnabled && !root.placing
                     && root.selectedModule !== null
            IconButton {
                objectName: "renameModuleButton"
                glyph: Icons.pencil
                toolTipText: qsTr("Rename")
                onClicked: if (root.appWindow) root.appWindow.openRenameModuleDialog(root.selectedModule)
            }
            IconButton {
                objectName: "moveModuleButton"
                glyph: Icons.arrows
                toolTipText: qsTr("Move To Another Frame")
                onClicked: root.backend.beginModuleMoveOnAllTabs(root.tabIndex, root.frameIndex, root.selectedModule)
            }
            IconButton {
                objectName: "closeModuleButton"
                glyph: Icons.times
                toolTipText: qsTr("Close")
                onClicked: root.closeModule(root.selectedModule)
            }
        }
    }

    // Body: the container in which module views are created and shown.
    Item {
        id: body
        // The whole frame, its header with it, for the popups placed beside the frame.
        readonly property Item frameItem: root
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom; margins: 1 }
        clip: true
    }

    // Shown until the selected module's view is in the body; a module's own popups also turn
    // the action bar off, and its graph is not loading then.
    Label {
        objectName: "moduleLoadingLabel"
        anchors.centerIn: body
        visible: root.selectedModule !== null && root.frameModel !== null
                 && (root.shownView === null || root.shownView !== root.selectedModule.view)
        text: qsTr("Loading...")
        color: "#a0a0a6"
    }

    MergeOffers {
        anchors.fill: body
        visible: root.isEmpty && !root.placing
        frameModel: root.frameModel
    }

    PlacementOverlay {
        anchors.fill: parent
        visible: root.placing && root.frameModel !== null
                 && (root.frameModel.mayReceiveModule || root.frameModel.isSendingModule)
        frameView: root
    }

    Rectangle {
        id: highlight
        anchors.fill: parent
        color: "transparent"
        border.width: 3
        border.color: "#18aae2"
        opacity: 0
        SequentialAnimation {
            id: highlightAnimation
            NumberAnimation { target: highlight; property: "opacity"; to: 1; duration: 200 }
            NumberAnimation { target: highlight; property: "opacity"; to: 0; duration: 200 }
            NumberAnimation { target: highlight; property: "opacity"; to: 1; duration: 200 }
            NumberAnimation { target: highlight; property: "opacity"; to: 0; duration: 400 }
            ScriptAction { script: if (root.frameModel) root.frameModel.highlightFrame = false }
        }
    }

    // A press anywhere makes this the active frame; the press still reaches what is below.
    MouseArea {
        anchors.fill: parent
        z: 100
        propagateComposedEvents: true
        onPressed: function(mouse) {
            if (root.backend)
                root.backend.setActiveFrame(root.tabIndex, root.frameIndex)
            mouse.accepted = false
        }
    }
}
