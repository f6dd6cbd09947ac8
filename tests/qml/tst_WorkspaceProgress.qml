import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import "qrc:/workspace"

// The open-progress dialog over a fake workspace: its rows, icons and buttons follow the
// progress model, it closes itself once done without errors, and the clear button aborts.
Item {
    id: root
    width: 1200
    height: 800

    QtObject {
        id: fakeWorkspace
        property var progressModel: WorkspaceProgressModel {}
        property string filenameOnly: "my.qzrwsp"
        property bool switchInProgress: true
        property bool finished: false
        property int aborts: 0
        function updateProgressModel() { return finished }
        function abortWorkspaceOpen() { aborts += 1 }
    }
    property int clears: 0
    WorkspaceProgressDialog {
        id: dialog
        workspace: fakeWorkspace
        clearWorkspace: function() { root.clears += 1 }
    }

    TestCase {
        name: "WorkspaceProgress"
        when: windowShown

        function row(i) { return findChild(dialog.contentItem, "progressRow" + i) }
        function button(name) { return findChild(dialog.footer, name) }

        function init() {
            fakeWorkspace.progressModel.reset()
            fakeWorkspace.finished = false
            root.clears = 0
            fakeWorkspace.aborts = 0
        }

        function test_rows_and_icons_follow_the_model() {
            var p = fakeWorkspace.progressModel
            p.xmlFileExists = true
            p.tabsAndLayoutsCreated = true
            p.totalFilesToOpen = 3
            p.filesOpened = 1
            p.openingFiles = true
            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(row(0).label.text, "Workspace file exists  (my.qzrwsp)")
            compare(row(2).label.text, "Creating imagery modules for files (1 / 3)")
            verify(row(2).icon.itemWillHaveAProgression)
            verify(row(2).icon.inProgress)
            verify(!row(3).icon.itemWillHaveAProgression, "no cameras: a grey cross")
            compare(button("clearButton").text, "Stop & Clear Workspace")
            verify(!button("closeButton").visible)
            compare(dialog.height, 300)

            p.openingFiles = false
            p.doneOpeningFiles = true
            p.errorOnFileOpen = true
            p.doneConnectingToCameras = true
            p.doneCreatingAnalysisModules = true
            p.appendToErrorLog("These files failed to open:\n")
            verify(row(2).icon.done && row(2).icon.error)
            compare(button("clearButton").text, "Clear Workspace")
            verify(button("closeButton").visible)
            compare(dialog.height, 500)
            compare(findChild(dialog.contentItem, "errorLog").text, "These files failed to open:\n")
            fakeWorkspace.finished = true
            wait(700)
            verify(dialog.opened, "a log keeps the dialog open")
            mouseClick(button("closeButton"))
            tryCompare(dialog, "visible", false)
            verify(!fakeWorkspace.switchInProgress)
            compare(p.errorLog, "")
        }

        function test_it_closes_itself_when_done_without_errors_and_clear_aborts() {
            var p = fakeWorkspace.progressModel
            p.xmlFileExists = true
            dialog.open()
            tryCompare(dialog, "opened", true)
            fakeWorkspace.finished = true
            tryCompare(dialog, "visible", false, 3000)

            fakeWorkspace.finished = false
            dialog.exit = null
            dialog.open()
            tryCompare(dialog, "opened", true)
            mouseClick(button("clearButton"))
            tryCompare(dialog, "visible", false)
            compare(fakeWorkspace.aborts, 1)
            compare(root.clears, 1)
        }
    }
}
