import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// How far the opening of a workspace has come: five rows, the error log when there is one,
// and the buttons to clear the workspace or close. Bound to a workspace (its progress
// model, file name and counting) and told what "Clear Workspace" does by `clearWorkspace`.
Dialog {
    id: dialog
    property var workspace: null
    readonly property var progress: workspace ? workspace.progressModel : null
    property var clearWorkspace: null
    readonly property bool hasLog: progress !== null && progress.errorLog.length > 0
    readonly property bool allDone: progress !== null && progress.doneOpeningFiles && progress.doneConnectingToCameras
                                    && progress.doneCreatingAnalysisModules
    // The five rows' texts and icon states; the rows themselves stay while these change.
    readonly property var rows: progress ? [
        { text: qsTr("Workspace file exists  (%1)").arg(dialog.workspace.filenameOnly), will: true,
          notStarted: false, busy: false, done: true, error: !dialog.progress.xmlFileExists },
        { text: qsTr("Restoring tabs and layouts"), will: dialog.progress.xmlFileExists,
          notStarted: !dialog.progress.tabsAndLayoutsCreated, busy: false,
          done: dialog.progress.tabsAndLayoutsCreated, error: false },
        { text: qsTr("Creating imagery modules for files (%1 / %2)").arg(dialog.progress.filesOpened)
                .arg(dialog.progress.totalFilesToOpen), will: dialog.progress.totalFilesToOpen > 0,
          notStarted: !dialog.progress.openingFiles && !dialog.progress.doneOpeningFiles,
          busy: dialog.progress.openingFiles, done: dialog.progress.doneOpeningFiles,
          error: dialog.progress.errorOnFileOpen },
        { text: qsTr("Creating imagery modules for cameras (%1 / %2)").arg(dialog.progress.camerasConnected)
                .arg(dialog.progress.totalCamerasToConnect), will: dialog.progress.totalCamerasToConnect > 0,
          notStarted: !dialog.progress.connectingToCameras && !dialog.progress.doneConnectingToCameras,
          busy: dialog.progress.connectingToCameras, done: dialog.progress.doneConnectingToCameras,
          error: dialog.progress.errorOnCameraConnect },
        { text: qsTr("Creating analysis modules (%1 / %2)").arg(dialog.progress.analysisModulesCreated)
                .arg(dialog.progress.totalAnalysisModulesToCreate),
          will: dialog.progress.totalAnalysisModulesToCreate > 0,
          notStarted: !dialog.progress.creatingAnalysisModules && !dialog.progress.doneCreatingAnalysisModules,
          busy: dialog.progress.creatingAnalysisModules, done: dialog.progress.doneCreatingAnalysisModules,
          error: dialog.progress.errorOnAnalysisModuleCreation }
    ] : []
    title: qsTr("Workspace Progress")
    width: 500
    height: hasLog ? 500 : 300
    // Modal while it shows, not while it fades out: the window is the user's again as soon as
    // the dialog starts to go, and a click in that second reaches what it lands on.
    property bool fadingOut: false
    modal: !fadingOut
    onAboutToShow: fadingOut = false
    onAboutToHide: fadingOut = true
    closePolicy: Popup.NoAutoClose
    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 1000 } }

    Timer {
        id: ticker
        interval: 500
        repeat: true
        running: dialog.visible && dialog.workspace !== null
        onTriggered: {
            if (!dialog.workspace.updateProgressModel())
                return
            stop()
            if (!dialog.hasLog && dialog.progress.xmlFileExists)
                dialog.close()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        Repeater {
            model: 5
            RowLayout {
                objectName: "progressRow" + index
                readonly property var row: dialog.rows.length > index ? dialog.rows[index] : null
                property alias icon: rowIcon
                property alias label: rowLabel
                WorkspaceProgressIcon {
                    id: rowIcon
                    // A long workspace name narrows its text, never the icon.
                    Layout.minimumWidth: implicitWidth
                    itemWillHaveAProgression: row ? row.will : false
                    notStartedYet: row ? row.notStarted : true
                    inProgress: row ? row.busy : false
                    done: row ? row.done : false
                    error: row ? row.error : false
                }
                Label {
                    id: rowLabel
                    text: row ? row.text : ""
                    textFormat: Text.PlainText
                }
            }
        }
        ColumnLayout {
            visible: dialog.hasLog
            Layout.fillWidth: true
            MenuSeparator { Layout.fillWidth: true }
            Label { text: qsTr("Error Log") }
            ScrollView {
                id: logView
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                // Its lines wrap at the area's width, short of the scroll bar, which is always
                // shown over the area's right edge: unwrapped, the modules' line ran past it.
                TextArea {
                    objectName: "errorLog"
                    readOnly: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    rightPadding: leftPadding + logView.ScrollBar.vertical.width
                    text: dialog.progress ? dialog.progress.errorLog : ""
                }
            }
            RowLayout {
                Button {
                    objectName: "copyButton"
                    text: qsTr("Copy To Clipboard")
                    onClicked: {
                        dialog.progress.copyErrorLogToClipboard()
                        copied.opacity = 1
                        copiedTimer.restart()
                    }
                }
                Label {
                    id: copied
                    text: qsTr("Copied")
                    opacity: 0
                    Behavior on opacity { NumberAnimation { duration: 1000 } }
                    Timer { id: copiedTimer; interval: 1500; onTriggered: copied.opacity = 0 }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "clearButton"
            text: !dialog.progress || !dialog.progress.xmlFileExists || dialog.allDone
                  ? qsTr("Clear Workspace") : qsTr("Stop & Clear Workspace")
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            onClicked: {
                dialog.workspace.abortWorkspaceOpen()
                if (dialog.clearWorkspace)
                    dialog.clearWorkspace()
                dialog.progress.reset()
                dialog.exit = null
                dialog.close()
            }
        }
        Button {
            objectName: "closeButton"
            text: qsTr("Close")
            visible: dialog.allDone && dialog.hasLog
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            onClicked: {
                dialog.close()
                dialog.workspace.switchInProgress = false
                dialog.progress.reset()
            }
        }
    }
}
