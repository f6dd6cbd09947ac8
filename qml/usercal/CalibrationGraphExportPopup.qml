import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkui 1.0
import "../dialogs/QuickDialogs.js" as QuickDialogs
import "CalibrationDialogs.js" as CalibrationDialogs

// The export choices of a calibration graph: its data as CSV, or the graph area as a PNG
// image. `grabTarget` is the item whose picture is saved.
Menu {
    id: popup
    property var graph: null
    property Item grabTarget: null
    // Reports the outcome of an export (true when written).
    signal exported(bool ok)

    function exportCsv(url) {
        exported(graph ? graph.exportToCsv(url) : false)
    }
    function exportPng(url) {
        if (!grabTarget) {
            exported(false)
            return
        }
        var local = DialogPaths.localPath(url.toString())
        grabTarget.grabToImage(function(result) { popup.exported(result.saveToFile(local)) })
    }

    MenuItem {
        objectName: "exportCsvEntry"
        text: qsTr("Export measurements to CSV")
        onTriggered: CalibrationDialogs.show(csvDialog, typeof app !== "undefined" ? app : null)
    }
    MenuItem {
        objectName: "exportPngEntry"
        text: qsTr("Export image to PNG")
        onTriggered: CalibrationDialogs.show(pngDialog, typeof app !== "undefined" ? app : null)
    }

    Dialogs.FileDialog {
        id: csvDialog
        title: qsTr("Export to CSV File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [CalibrationDialogs.csvFiles()]
        onAccepted: popup.exportCsv(QuickDialogs.savedFile(csvDialog))
    }
    Dialogs.FileDialog {
        id: pngDialog
        title: qsTr("Export to PNG File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [CalibrationDialogs.pngFiles()]
        onAccepted: popup.exportPng(QuickDialogs.savedFile(pngDialog))
    }
}
