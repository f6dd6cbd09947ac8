.pragma library
.import QtQuick.Dialogs 6.4 as Dialogs
.import com.vyra.zvkui 1.0 as Toolkit
// Qt Quick Dialogs show Qt's own QML implementation wherever the platform has no native
// dialog, and Qt 6.4 goes on to use that implementation inside open() even when it failed
// to load (a QML module it imports is not installed), which ends the program. A dialog is
// therefore opened here only once its implementation is known to compile; the failure is
// logged once per kind of dialog and handed back as a text for the user.

// Where Qt 6.4 loads the implementation of each kind from, the same URL it uses itself.
var implementationFolder = "qrc:/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml/"

// Kind ("FileDialog", "FolderDialog", "ColorDialog") to the implementation's errors, ""
// once it compiled.
var implementationErrors = ({})

// The errors of Qt's implementation of `kind`, "" when it compiles. Compiled and, on
// failure, logged at the first call only.
function implementationError(kind) {
    if (implementationErrors[kind] === undefined) {
        var component = Qt.createComponent(implementationFolder + kind + ".qml")
        var error = component ? component.errorString().trim() : "no component"
        implementationErrors[kind] = error
        if (error.length > 0)
            console.warn("The " + kind + " of Qt Quick Dialogs cannot be shown: " + error)
    }
    return implementationErrors[kind]
}

// The QML modules that `error` (a component's error text) reports as not installed.
function missingModules(error) {
    var modules = []
    var pattern = /module "([^"]+)" is not installed/g
    var match
    while ((match = pattern.exec(error)) !== null) {
        if (modules.indexOf(match[1]) < 0)
            modules.push(match[1])
    }
    return modules
}

// What the user reads when the dialog titled `title` cannot be shown because of `error`.
function notShownText(title, error) {
    var name = title && title.length > 0 ? title : qsTr("dialog")
    var modules = missingModules(error)
    if (modules.length > 0)
        return qsTr("The %1 window could not be shown: the Qt module %2 is not installed.")
                .arg("\"" + name + "\"").arg(modules.join(", "))
    return qsTr("The %1 window could not be shown; the log says why.").arg("\"" + name + "\"")
}

// Opens `dialog`, a Qt Quick Dialogs dialog of `kind`. Answers "" once it is open, or
// the text for the user when it could not be shown.
function open(dialog, kind) {
    if (!dialog)
        return notShownText("", "no dialog")
    var error = implementationError(kind)
    if (error.length > 0)
        return notShownText(dialog.title, error)
    // A dialog takes its window once, when it completes; one declared in a view that was not
    // yet in a window gets it here.
    Toolkit.DialogWindows.attach(dialog)
    // A start folder since removed, or one a fresh home does not hold yet (the documents
    // folder), would show an empty list that nothing can be saved into: the nearest folder
    // above it that exists is shown instead.
    var shown = kind !== "ColorDialog" ? Toolkit.DialogPaths.localPath(dialog.currentFolder.toString()) : ""
    if (shown.length > 0) {
        var start = Toolkit.DialogPaths.existingFolderUrl(shown)
        if (Toolkit.DialogPaths.localPath(start.toString()) !== shown)
            dialog.currentFolder = start
    }
    // One dialog may be opened to save and later to open (the button then reads Open again).
    var saving = kind === "FileDialog" && dialog.fileMode === Dialogs.FileDialog.SaveFile
    if (kind === "FileDialog")
        dialog.acceptLabel = saving ? qsTr("Save") : ""
    dialog.open()
    if (saving && dialog.visible)
        Toolkit.DialogWindows.takeTypedNames(dialog)
    if (kind !== "ColorDialog" && dialog.visible) {
        Toolkit.DialogWindows.listFoldersAsNamed(dialog)
        Toolkit.DialogWindows.readFolderAfresh(dialog)
        Toolkit.DialogWindows.clearBreadcrumbGround(dialog)
        Toolkit.DialogWindows.giveUpButtonIcon(dialog)
        if (kind === "FileDialog")
            Toolkit.DialogWindows.fitNameFilters(dialog)
        Toolkit.DialogWindows.selectChosenOnly(dialog)
    }
    // Qt shows nothing, and says nothing, when it found no window to show the dialog in.
    if (!dialog.visible) {
        console.warn("The " + kind + " \"" + dialog.title + "\" was not shown: it has no window")
        return notShownText(dialog.title, "")
    }
    handEscapeTo(dialog)
    return ""
}

// The window's Escape shortcut takes the key before any popup and hands it to the popups the
// window was told of (the style's ApplicationWindow), the top one first, which Qt's own
// dialog is not: Escape then reached the dialog beneath, or nothing. Told here of Qt's popup
// until it hides, the window rejects it on Escape as its Cancel does.
function handEscapeTo(dialog) {
    var window = dialog.parentWindow
    var shown = Toolkit.DialogWindows.shownImplementation(dialog)
    if (!shown || !window || typeof window.popupShown !== "function")
        return
    window.popupShown(shown)
    var hidden = function() {
        shown.aboutToHide.disconnect(hidden)
        window.popupHidden(shown)
    }
    shown.aboutToHide.connect(hidden)
}

// Qt centres its own dialog in the window, where it hides whole a dialog smaller than itself
// that it was opened from. Placed just below `item` (the row it was opened for), the shown
// `dialog` leaves that dialog's title and row in sight above it, kept inside the window.
function placeBelow(dialog, item) {
    var shown = Toolkit.DialogWindows.shownImplementation(dialog)
    var overlay = shown ? shown.parent : null
    if (!overlay || !item)
        return
    var below = item.mapToItem(overlay, 0, item.height)
    var centre = item.mapToItem(overlay, item.width / 2, 0).x
    shown.anchors.centerIn = undefined
    shown.x = Qt.binding(function() {
        return Math.max(0, Math.min(centre - shown.width / 2, overlay.width - shown.width))
    })
    shown.y = Qt.binding(function() {
        return Math.max(0, Math.min(below.y + 4, overlay.height - shown.height))
    })
}

// The file a save `dialog` chose, as a URL: a name typed without the extension of the
// dialog's selected filter gets it. Any other dialog's `selectedFile` as it is.
// The dialog keeps it, so that its next opening shows the name as it was saved.
function savedFile(dialog) {
    var file = Toolkit.DialogPaths.savedFile(dialog)
    if (file.toString().length > 0 && file.toString() !== dialog.selectedFile.toString())
        dialog.selectedFile = file
    return file
}

// Opens `dialog` as `open` does; when it cannot be shown, `messenger` (an object with
// `showMessage(text)`, such as the main window, or null) tells the user. True when it opened.
function show(dialog, kind, messenger) {
    var problem = open(dialog, kind)
    if (problem.length > 0 && messenger)
        messenger.showMessage(problem)
    return problem.length === 0
}
