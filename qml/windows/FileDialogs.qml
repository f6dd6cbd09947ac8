import QtQuick
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkui 1.0
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The file dialogs of the main window: open a file, a folder of images, a workspace, and
// save a workspace under a new name.
Item {
    id: dialogs
    property var window: null
    readonly property alias fileOpen: fileOpenDialog
    readonly property alias folderOpen: folderOpenDialog
    readonly property alias workspaceOpen: workspaceOpenDialog
    readonly property alias workspaceSave: workspaceSaveDialog

    // Opens one of the dialogs below in the window's last folder, or tells the user why it
    // cannot be shown. True when it opened.
    function show(dialog) {
        // Set only when it differs: a save dialog told its own folder again drops the name it
        // holds from the last save. A window with no folder yet leaves the dialog's own.
        // A folder a fresh home does not hold yet is given as its nearest folder above, which
        // the dialog can show without complaining of a missing folder.
        var last = window ? DialogPaths.localPath(window.lastDirectoryOpened.toString()) : ""
        var start = last.length > 0 ? DialogPaths.existingFolderUrl(last) : ""
        if (last.length > 0 && DialogPaths.localPath(dialog.currentFolder.toString())
                !== DialogPaths.localPath(start.toString()))
            dialog.currentFolder = start
        return QuickDialogs.show(dialog, dialog === folderOpenDialog ? "FolderDialog" : "FileDialog", window)
    }

    Dialogs.FileDialog {
        id: fileOpenDialog
        title: qsTr("Open File")
        nameFilters: [qsTr("Supported Files") + " (*.sfmov *.sfimg *.abmov *.abimg *.seq *.csq *.ptw *.img *.png *.bmp *.jpg *.jpeg *.tif *.tiff *.fts *.ats *.fcf *.qzr)",
                      qsTr("All Files") + " (*)"]
        onAccepted: {
            window.lastDirectoryOpened = DialogPaths.folderUrl(selectedFile.toString())
            window.openFile(selectedFile.toString())
        }
    }
    Dialogs.FolderDialog {
        id: folderOpenDialog
        title: qsTr("Open Directory Of Images")
        onAccepted: {
            window.lastDirectoryOpened = selectedFolder
            window.openFile(selectedFolder.toString())
        }
    }
    Dialogs.FileDialog {
        id: workspaceOpenDialog
        title: qsTr("Open Workspace")
        nameFilters: [qsTr("Workspace files") + " (*.qzrwsp)"]
        onAccepted: {
            window.lastDirectoryOpened = DialogPaths.folderUrl(selectedFile.toString())
            window.switchToWorkspace(selectedFile.toString())
        }
    }
    Dialogs.FileDialog {
        id: workspaceSaveDialog
        property var then: null
        title: qsTr("Save Workspace As")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("Workspace files") + " (*.qzrwsp)"]
        onAccepted: {
            // The folder of the file chosen, which a typed path may put outside the one shown.
            var file = QuickDialogs.savedFile(workspaceSaveDialog).toString()
            window.lastDirectoryOpened = DialogPaths.folderUrl(file)
            // A failed save (the user is told) keeps the workspace as it was, and what was to
            // follow waits.
            var saved = window.saveWorkspaceTo(file)
            if (saved && then)
                then()
            then = null
        }
    }
}
