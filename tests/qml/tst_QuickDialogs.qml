import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtTest
import com.vyra.zvkui 1.0
import "qrc:/dialogs/QuickDialogs.js" as QuickDialogs
import "qrc:/filters"
import "qrc:/popups"
import "qrc:/windows"

// Every file dialog of the interface opens, shows its title and name filters, and closes
// with Cancel leaving the program as it was; one whose implementation cannot be loaded is
// not opened, and the user is told instead.
Item {
    id: root
    width: 1200
    height: 800

    // What the file dialogs ask of the main window.
    QtObject {
        id: fakeWindow
        property url lastDirectoryOpened: ""
        property var messages: []
        property var opened: []
        property var saved: []
        function showMessage(text) { messages.push(text) }
        function saveWorkspaceTo(url) { saved.push(url); return true }
        function openFile(url) { opened.push(url) }
        function switchToWorkspace(url) { opened.push(url) }
    }

    // Made by each test in the shown window, as the interface makes them: a Qt Quick dialog
    // looks for its window once, when it is completed.
    Component {
        id: fileDialogsComponent
        FileDialogs { window: fakeWindow }
    }
    Component {
        id: roiPopupComponent
        ImageryViewRoiImportExportPopup { window: fakeWindow }
    }
    Component {
        id: subtractionComponent
        FileSubtraction { y: 100; width: 400 }
    }

    TestCase {
        id: test
        name: "QuickDialogs"
        when: windowShown

        readonly property var supportedFiles: ["Supported Files (*.sfmov *.sfimg *.abmov *.abimg *.seq *.csq *.ptw"
            + " *.img *.png *.bmp *.jpg *.jpeg *.tif *.tiff *.fts *.ats *.fcf *.qzr)", "All Files (*)"]
        readonly property var workspaceFiles: ["Workspace files (*.qzrwsp)"]
        readonly property var roiFiles: ["ROI Files (*.sroi)", "All files (*.*)"]
        readonly property var subtractionFiles: ["Supported Files (*.sfmov *.sfimg *.abmov *.abimg *.seq *.img"
            + " *.png *.bmp *.jpg *.jpeg *.tif *.tiff *.fts *.ats *.fcf *.csq)", "All Files (*)"]

        function init() {
            fakeWindow.messages = []
            fakeWindow.opened = []
            fakeWindow.saved = []
        }
        function cleanup() {
            // A test that played a missing implementation leaves the real one to be checked again.
            delete QuickDialogs.implementationErrors["FileDialog"]
        }

        function findButton(item, text) {
            if (!item)
                return null
            if (item.text === text && item.clicked !== undefined && item.visible)
                return item
            var children = item.children
            for (var i = 0; i < children.length; ++i) {
                var found = findButton(children[i], text)
                if (found)
                    return found
            }
            return null
        }

        // The dialog is shown with `title` and `filters`; Cancel closes it and nothing is
        // opened or reported. `dialog`, the QML dialog object, is null where the interface
        // keeps it to itself.
        function expectShownThenCancel(dialog, title, filters) {
            tryVerify(function() { return testSupport.shownDialogImplementation(root) !== null }, 5000,
                      title + ": a dialog is shown")
            var shown = testSupport.shownDialogImplementation(root)
            verify(dialog === null || dialog.visible, title + ": the dialog says it is visible")
            compare(shown.title, title)
            if (filters !== null)
                compare(shown.nameFilters, filters)
            compare(fakeWindow.messages, [], title + ": no message")
            var cancel = findButton(shown.footer, "Cancel")
            verify(cancel !== null, title + ": a Cancel button")
            mouseClick(cancel)
            tryVerify(function() { return testSupport.shownDialogImplementation(root) === null }, 5000,
                      title + ": Cancel closes the dialog")
            verify(dialog === null || !dialog.visible, title + ": the dialog says it is closed")
            compare(fakeWindow.opened, [], title + ": Cancel opens nothing")
        }

        function test_mainWindowDialogs_data() {
            return [
                {tag: "open file", dialog: "fileOpen", title: "Open File", filters: supportedFiles},
                {tag: "open folder", dialog: "folderOpen", title: "Open Directory Of Images", filters: null},
                {tag: "open workspace", dialog: "workspaceOpen", title: "Open Workspace", filters: workspaceFiles},
                {tag: "save workspace", dialog: "workspaceSave", title: "Save Workspace As", filters: workspaceFiles},
            ]
        }
        function test_mainWindowDialogs(data) {
            var fileDialogs = createTemporaryObject(fileDialogsComponent, root)
            var dialog = fileDialogs[data.dialog]
            verify(fileDialogs.show(dialog), data.tag + ": shown; the user read: " + fakeWindow.messages.join(" "))
            expectShownThenCancel(dialog, data.title, data.filters)
            // Opened a second time it shows again: nothing was used up by the first.
            verify(fileDialogs.show(dialog))
            expectShownThenCancel(dialog, data.title, data.filters)
        }

        function test_roiFileDialogs_data() {
            return [
                {tag: "import and replace", button: "importReplaceButton", title: "Import ROIs"},
                {tag: "import and keep", button: "importKeepButton", title: "Import ROIs"},
                {tag: "export", button: "exportRoisButton", title: "Export ROIs"},
            ]
        }
        function test_roiFileDialogs(data) {
            var roiPopup = createTemporaryObject(roiPopupComponent, root)
            roiPopup.open()
            tryCompare(roiPopup, "opened", true)
            var button = findChild(roiPopup.contentItem, data.button)
            verify(button !== null)
            mouseClick(button)
            expectShownThenCancel(null, data.title, roiFiles)
        }

        function test_subtractionFileDialog() {
            var subtraction = createTemporaryObject(subtractionComponent, root)
            var browse = findChild(subtraction, "browseButton")
            verify(browse !== null)
            mouseClick(browse)
            expectShownThenCancel(null, "Select Subtraction File", subtractionFiles)
        }

        // A name typed into a save dialog is taken with a click on its button, which reads
        // "Save", and comes back as the file in the dialog's folder. (The folder is empty: Qt's
        // dialog keeps the icons of listed entries it redrew in its image cache to the end.)
        function test_saveDialogTakesATypedNameWithAClick() {
            var fileDialogs = createTemporaryObject(fileDialogsComponent, root)
            var dialog = fileDialogs.workspaceSave
            var folder = testSupport.emptyFolderUrl()
            dialog.currentFolder = folder
            verify(fileDialogs.show(dialog))
            tryVerify(function() { return testSupport.shownDialogImplementation(root) !== null }, 5000)
            var shown = testSupport.shownDialogImplementation(root)
            var field = findChild(shown.footer, "fileNameTextField")
            verify(field !== null && field.visible)
            verify(findButton(shown.footer, "Open") === null, "no Open button in a save dialog")
            var save = findButton(shown.footer, "Save")
            verify(save !== null, "a Save button")
            field.forceActiveFocus()
            field.selectAll()
            var name = "typed name #1"
            for (var i = 0; i < name.length; ++i)
                keyClick(name[i] === " " ? Qt.Key_Space : name[i] === "#" ? Qt.Key_NumberSign : name[i])
            compare(field.text, name)
            verify(save.enabled, "Save takes the typed name without Enter")
            mouseClick(save)
            tryCompare(fakeWindow.saved, "length", 1)
            // Typed without it, the name gets the suffix of the dialog's filter.
            compare(DialogPaths.localPath(fakeWindow.saved[0], folder), DialogPaths.localPath(folder) + "/" + name + ".qzrwsp")
            compare(DialogPaths.fileUrl(fakeWindow.lastDirectoryOpened), DialogPaths.fileUrl(folder))

            // Opened again to open a file, the same dialog's button reads Open.
            tryVerify(function() { return testSupport.shownDialogImplementation(root) === null }, 5000)
            dialog.fileMode = Dialogs.FileDialog.OpenFile
            verify(fileDialogs.show(dialog))
            tryVerify(function() { return testSupport.shownDialogImplementation(root) !== null }, 5000)
            shown = testSupport.shownDialogImplementation(root)
            verify(findButton(shown.footer, "Open") !== null, "an Open button")
            mouseClick(findButton(shown.footer, "Cancel"))
            tryVerify(function() { return testSupport.shownDialogImplementation(root) === null }, 5000)
        }

        // A dialog declared in an item that joins the window only later, as a module's view
        // does, still shows: it is given the window when it opens.
        function test_dialogOfAnItemPutInTheWindowLater() {
            var fileDialogs = fileDialogsComponent.createObject(null)
            verify(fileDialogs.workspaceOpen.parentWindow === null)
            fileDialogs.parent = root
            verify(fileDialogs.show(fileDialogs.workspaceOpen), "shown; the user read: " + fakeWindow.messages.join(" "))
            expectShownThenCancel(fileDialogs.workspaceOpen, "Open Workspace", workspaceFiles)
            fileDialogs.destroy()
        }

        // As on a machine without the module Qt's file dialog imports: the dialog is not
        // opened (Qt would end the program), the user reads which module is missing, and
        // the next dialog of another kind still opens.
        function test_missingImplementation() {
            var fileDialogs = createTemporaryObject(fileDialogsComponent, root)
            var subtraction = createTemporaryObject(subtractionComponent, root)
            QuickDialogs.implementationErrors["FileDialog"] =
                "qrc:/FileDialog.qml:4 module \"Qt.labs.folderlistmodel\" is not installed"
            verify(!fileDialogs.show(fileDialogs.fileOpen))
            verify(!fileDialogs.fileOpen.visible)
            compare(testSupport.shownDialogImplementation(root), null)
            compare(fakeWindow.messages, ["The \"Open File\" window could not be shown: the Qt module "
                                          + "Qt.labs.folderlistmodel is not installed."])
            mouseClick(findChild(subtraction, "browseButton"))
            compare(testSupport.shownDialogImplementation(root), null, "the subtraction file dialog neither")
            compare(fakeWindow.messages.length, 1, "it has no window to tell but logs")
            verify(fileDialogs.show(fileDialogs.folderOpen), "a folder dialog is another kind")
            fakeWindow.messages = []
            expectShownThenCancel(fileDialogs.folderOpen, "Open Directory Of Images", null)
        }
    }
}
