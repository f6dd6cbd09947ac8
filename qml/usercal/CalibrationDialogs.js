.pragma library
.import "../dialogs/QuickDialogs.js" as QuickDialogs
.import com.vyra.zvkui 1.0 as Toolkit
// The file dialogs of the user calibration window: the name filters they share, and the
// folder they start in, which is the application's last folder (the main window's
// `lastDirectoryOpened`), as every other file dialog of the program.

function supportedFiles() { return qsTr("Supported Files") + " (*.sfmov *.sfimg *.abmov *.abimg *.ats *.fcf *.seq *.img *.fts *.ptw)" }
function calibrationFiles() { return qsTr("Calibration Files") + " (*.cal)" }
function sfmovFiles() { return qsTr("SFMOV Files") + "(*.sfmov *.sfimg *.abmov *.abimg)" }
function atsFiles() { return qsTr("ATS Files") + "(*.ats *.fcf)" }
function seqFiles() { return qsTr("SEQ Files") + "(*.seq *.img)" }
function fitsFiles() { return qsTr("FITS Files") + "(*.fts)" }
function ptwFiles() { return qsTr("Ardeno PTW Files") + "(*.ptw)" }
function csvFiles() { return qsTr("CSV Files") + " (*.csv)" }
function pngFiles() { return qsTr("PNG Files") + " (*.png)" }
function includeFiles() { return qsTr("Include Files") + " (*.inc)" }
function nucFiles() { return qsTr("NUC Files") + " (*.xnuc *.sco *.scg *.sbp)" }
function imageryFiles() { return qsTr("Imagery Files") + " (*.sfmov *.sfimg *.ats *.seq)" }
function allFiles() { return qsTr("All Files") + " (*)" }

// A recording of any kind the calibration reads (a background image), all kinds first.
function recordingFilters() {
    return [supportedFiles(), sfmovFiles(), atsFiles(), seqFiles(), fitsFiles(), ptwFiles(), allFiles()]
}

// The folder of the first file the accepted dialog chose, as a URL ("" when none).
function chosenFolder(dialog) {
    var files = dialog.selectedFiles
    var first = files && files.length > 0 ? files[0] : dialog.selectedFile
    return first ? Toolkit.DialogPaths.folderUrl(first.toString(), dialog.currentFolder.toString()).toString() : ""
}

// Opens the Qt Quick file dialog in `window`'s last folder and, once it is accepted, makes
// the chosen file's folder the last one. `window` (the main window, or null) also tells the
// user when the dialog cannot be shown. True when it opened.
function show(dialog, window) {
    if (window && window.lastDirectoryOpened && window.lastDirectoryOpened.toString().length > 0)
        dialog.currentFolder = Toolkit.DialogPaths.existingFolderUrl(window.lastDirectoryOpened.toString())
    if (!QuickDialogs.show(dialog, "FileDialog", window))
        return false
    if (!window)
        return true
    var remember = function() {
        var folder = chosenFolder(dialog)
        if (folder.length > 0)
            window.lastDirectoryOpened = folder
        forget()
    }
    var forget = function() {
        dialog.accepted.disconnect(remember)
        dialog.rejected.disconnect(forget)
    }
    dialog.accepted.connect(remember)
    dialog.rejected.connect(forget)
    return true
}
