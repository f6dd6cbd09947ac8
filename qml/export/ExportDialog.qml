import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import com.vyra.zvkir 1.0
import com.vyra.zvkui 1.0
import "../dialogs"
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The export of one document: what to export, in which format, with which overlays and where
// to. Its own model holds the options; "Export" hands them to the document's worker and the
// imagery view shows the progress and the outcome.
Dialog {
    id: dialog
    property var documentModel: null
    property var roiImageView: null
    property var backend: null
    // The main window: where file dialogs start, and where they leave the folder chosen.
    property var window: null
    // True when "Export" must ask before replacing what is already there.
    property bool overwriteCheckArmed: false
    readonly property alias model: exportModel
    readonly property alias overwriteDialog: overwriteQuestion

    readonly property int format: exportModel.exportFormat
    readonly property int mode: exportModel.exportMode
    readonly property bool multiple: mode === ExportModel.MODE_MULTIPLE_IMAGES
    readonly property bool qzr: mode === ExportModel.MODE_QZR_PLAYER
    readonly property bool rendered: exportModel.isRenderedFormat
    readonly property bool hasQuality: hasQualityFor(format)
    readonly property bool hasFrameRate: hasFrameRateFor(format)
    readonly property bool scaled: scaledFor(format)
    // What a format shows, for any format: the options below are laid out for the one chosen,
    // and the dialog keeps room for the format that shows the most.
    function renderedFor(f) { return exportModel.rendersFormat(f) }
    function hasQualityFor(f) {
        return f === ExportModel.FORMAT_JPEG || f === ExportModel.FORMAT_RADIOMETRIC_JPEG
               || f === ExportModel.FORMAT_MP4 || f === ExportModel.FORMAT_WEBM
    }
    function hasFrameRateFor(f) {
        return f === ExportModel.FORMAT_MP4 || f === ExportModel.FORMAT_WEBM || f === ExportModel.FORMAT_AVI
    }
    function scaledFor(f) {
        return f === ExportModel.FORMAT_PNG_DATA_SCALED || f === ExportModel.FORMAT_TIFF_DATA_SCALED
    }
    // The height of the options `f` shows: each option says for which formats it shows.
    function optionsHeightFor(f) {
        var total = 0
        var shown = 0
        for (var i = 0; i < options.children.length; ++i) {
            var option = options.children[i]
            if (option.shownFor !== undefined && option.shownFor(f)) {
                total += option.implicitHeight
                ++shown
            }
        }
        return total + Math.max(0, shown - 1) * options.spacing
    }
    // Placed when shown so that the format showing the most fits: another format chosen then
    // grows or shrinks the dialog below its top-left corner, which stays under the pointer.
    tallestContentHeight: {
        var formats = exportModel.availableExportFormats
        var most = 0
        for (var i = 0; i < formats.length; ++i)
            most = Math.max(most, optionsHeightFor(formats[i]))
        return most
    }

    title: {
        switch (mode) {
        case ExportModel.MODE_CURRENT_IMAGE: return qsTr("Export Current Image")
        case ExportModel.MODE_MULTIPLE_IMAGES: return qsTr("Export Multiple Images")
        case ExportModel.MODE_MOVIE: return qsTr("Export Movie")
        case ExportModel.MODE_QZR_PLAYER: return qsTr("Export for Velmora Player")
        default: return qsTr("File Export")
        }
    }
    modal: true
    width: 548
    closePolicy: Popup.CloseOnEscape

    ExportModel {
        id: exportModel
        documentModel: dialog.documentModel
        roiImageView: dialog.roiImageView
    }

    function lastFolder() {
        return window && window.lastDirectoryOpened ? String(window.lastDirectoryOpened) : ""
    }
    function rememberFolder(url) {
        if (window)
            window.lastDirectoryOpened = url
    }
    // The recording's file name without folder and extension.
    function recordingBaseName() {
        var player = documentModel ? documentModel.filePlayer : null
        var name = player && player.filename ? String(player.filename) : ""
        name = name.substring(name.lastIndexOf("/") + 1)
        var dot = name.lastIndexOf(".")
        return dot > 0 ? name.substring(0, dot) : name
    }
    function nameFilter() {
        var helper = backend ? backend.fileDialogHelper : null
        if (!helper)
            return qsTr("All files") + " (*)"
        switch (format) {
        case ExportModel.FORMAT_JPEG: return helper.jpgFilter
        case ExportModel.FORMAT_RADIOMETRIC_JPEG: return helper.radioJpgFilter
        case ExportModel.FORMAT_PNG: return helper.pngFilter
        case ExportModel.FORMAT_TIFF:
        case ExportModel.FORMAT_TIFF_DATA_COUNTS:
        case ExportModel.FORMAT_TIFF_DATA: return helper.tiffFilter
        case ExportModel.FORMAT_CSV: return helper.csvFilter
        case ExportModel.FORMAT_MP4: return helper.mp4Filter
        case ExportModel.FORMAT_WEBM: return helper.webmFilter
        case ExportModel.FORMAT_QZR: return helper.qzrFilter
        case ExportModel.FORMAT_BMP: return helper.bmpFilter
        case ExportModel.FORMAT_AVI: return helper.aviFilter
        default: return helper.allFilter
        }
    }
    // A choice that gives the output another extension may name files that exist.
    function choose(apply) {
        var before = exportModel.outputExtension
        apply()
        if (exportModel.outputExtension !== before)
            overwriteCheckArmed = true
    }
    function exportNow() {
        if (overwriteCheckArmed && exportModel.checkIfOutputExists()) {
            overwriteQuestion.ask(qsTr("Overwrite?"),
                                  multiple ? qsTr("Output file(s) already exist, do you want to overwrite them?")
                                           : qsTr("Output file already exists, do you want to overwrite it?"),
                                  qsTr("Yes"), qsTr("No"),
                                  function() { exportModel.start(); dialog.close() }, null)
            return
        }
        exportModel.start()
        close()
    }

    onAboutToShow: {
        if (backend)
            exportModel.outputDirUri = backend.replacePathForWritingIfDoesNotExist(lastFolder())
        if (documentModel && !documentModel.isLive) {
            exportModel.outputName = recordingBaseName()
            overwriteCheckArmed = true
        }
    }

    component Caption: Label {
        Layout.preferredWidth: 130
        horizontalAlignment: Text.AlignRight
    }
    component Indented: Switch {
        Layout.leftMargin: 24
    }

    // Each option shows for the formats its `shownFor` accepts (for the mode shown).
    ColumnLayout {
        id: options
        width: dialog.availableWidth
        spacing: 6

        // Never shown: the export actions choose the mode.
        ComboBox {
            objectName: "modeChoice"
            visible: false
            model: exportModel.availableExportModeStrings
            currentIndex: exportModel.exportModeIndex
            onActivated: function(index) { dialog.choose(function() { exportModel.exportModeIndex = index }) }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return !dialog.qzr }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Format:") }
            ComboBox {
                objectName: "formatChoice"
                Layout.fillWidth: true
                model: exportModel.availableExportFormatStrings
                currentIndex: exportModel.exportFormatIndex
                onActivated: function(index) { dialog.choose(function() { exportModel.exportFormatIndex = index }) }
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return !dialog.multiple }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("File:") }
            Label {
                objectName: "outputPathLabel"
                Layout.fillWidth: true
                text: exportModel.outputPath
                // Whole, on as many lines as it takes, broken inside a name where it has no blank.
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "chooseFileButton"
                text: "..."
                onClicked: {
                    // The nearest folder that exists: see DialogPaths.existingFolderUrl.
                    var start = DialogPaths.existingFolderUrl(exportModel.outputDirUri)
                    fileDialog.currentFolder = start
                    fileDialog.selectedFile = start + "/" + exportModel.outputName
                    QuickDialogs.show(fileDialog, "FileDialog", dialog.window)
                }
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.multiple }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Folder:") }
            Label {
                objectName: "outputDirLabel"
                Layout.fillWidth: true
                text: exportModel.outputDir
                wrapMode: Text.Wrap
            }
            Button {
                objectName: "chooseFolderButton"
                text: "..."
                onClicked: {
                    folderDialog.currentFolder = DialogPaths.existingFolderUrl(exportModel.outputDirUri)
                    QuickDialogs.show(folderDialog, "FolderDialog", dialog.window)
                }
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.multiple }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Base Filename:") }
            TextField {
                objectName: "baseNameField"
                Layout.fillWidth: true
                maximumLength: 127
                text: exportModel.outputName
                onTextEdited: exportModel.outputName = text
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.hasQualityFor(f) }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Quality:") }
            Slider {
                id: qualitySlider
                objectName: "qualitySlider"
                Layout.fillWidth: true
                from: 0
                to: 100
                value: exportModel.exportQuality
                onMoved: exportModel.exportQuality = value
            }
            Label {
                objectName: "qualityLabel"
                Layout.preferredWidth: 44
                text: Math.round(qualitySlider.value) + "%"
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.hasFrameRateFor(f) }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Frame Rate (Hz):") }
            TextField {
                objectName: "frameRateField"
                Layout.preferredWidth: 90
                text: Number(exportModel.exportFrameRate).toLocaleString(Qt.locale(), "f", 1)
                validator: DoubleValidator { bottom: 0.1; top: 1000; decimals: 1 }
                onEditingFinished: {
                    if (acceptableInput)
                        exportModel.exportFrameRate = Number.fromLocaleString(Qt.locale(), text)
                }
            }
            Switch {
                objectName: "twoPassSwitch"
                visible: false
                text: qsTr("Two pass encoding")
                checked: exportModel.twoPass
                onToggled: exportModel.twoPass = checked
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.scaledFor(f) }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Scale Factor:") }
            TextField {
                objectName: "scaleFactorField"
                Layout.preferredWidth: 90
                text: Number(exportModel.scaleFactor).toLocaleString(Qt.locale(), "g", 6)
                validator: DoubleValidator {}
                onEditingFinished: {
                    if (acceptableInput)
                        exportModel.scaleFactor = Number.fromLocaleString(Qt.locale(), text)
                }
            }
        }
        Label {
            readonly property var shownFor: function(f) { return dialog.scaledFor(f) }
            visible: shownFor(dialog.format)
            Layout.fillWidth: true
            Layout.leftMargin: 136
            wrapMode: Text.Wrap
            font.pixelSize: 11
            text: qsTr("Each value is multiplied by the scale factor and stored as a 16-bit integer; values beyond the 16-bit range are clipped.")
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            Caption {
                Layout.alignment: Qt.AlignTop
                topPadding: 10
                text: qsTr("View:")
            }
            Column {
                RadioButton {
                    objectName: "originalSizeButton"
                    text: qsTr("Original size and orientation")
                    checked: exportModel.originalSize
                    onClicked: exportModel.originalSize = true
                }
                RadioButton {
                    objectName: "currentZoomButton"
                    text: qsTr("Current zoom and rotation")
                    checked: !exportModel.originalSize
                    onClicked: exportModel.originalSize = false
                }
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.multiple || dialog.mode === ExportModel.MODE_MOVIE }
            visible: shownFor(dialog.format)
            Caption { text: qsTr("Range:") }
            RadioButton {
                objectName: "entireFileButton"
                text: qsTr("Entire File")
                checked: !exportModel.restrictToBounds
                onClicked: exportModel.restrictToBounds = false
            }
            RadioButton {
                objectName: "playLimitsButton"
                text: qsTr("Play Limits")
                checked: exportModel.restrictToBounds
                onClicked: exportModel.restrictToBounds = true
            }
        }
        Switch {
            objectName: "includeRoisSwitch"
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) || dialog.qzr }
            visible: shownFor(dialog.format)
            text: qsTr("Include ROIs")
            checked: exportModel.includeRois
            onToggled: exportModel.includeRois = checked
        }
        Indented {
            objectName: "showRoiNamesSwitch"
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            enabled: exportModel.includeRois
            text: qsTr("Show ROI names")
            checked: exportModel.showRoiNames
            onToggled: exportModel.showRoiNames = checked
        }
        Indented {
            objectName: "showMinMaxSwitch"
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            enabled: exportModel.includeRois
            text: qsTr("Show minimum/maximum markers")
            checked: exportModel.showRoiMinMaxMarkers
            onToggled: exportModel.showRoiMinMaxMarkers = checked
        }
        Indented {
            objectName: "showOnImageStatSwitch"
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            enabled: exportModel.includeRois
            text: qsTr("Show on-image statistic")
            checked: exportModel.showRoiOnImageStats
            onToggled: exportModel.showRoiOnImageStats = checked
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            Switch {
                objectName: "includeColorBarSwitch"
                text: qsTr("Include color bar")
                checked: exportModel.includeColorBar
                onToggled: exportModel.includeColorBar = checked
            }
            ComboBox {
                objectName: "colorBarLocationChoice"
                enabled: exportModel.includeColorBar
                model: [qsTr("Overlay"), qsTr("Append")]
                currentIndex: exportModel.colorBarLocation
                onActivated: function(index) { exportModel.colorBarLocation = index }
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            Switch {
                objectName: "includeClassificationSwitch"
                text: qsTr("Include header/footer text")
                checked: exportModel.includeClassification
                onToggled: exportModel.includeClassification = checked
            }
            TextField {
                objectName: "classificationField"
                Layout.fillWidth: true
                enabled: exportModel.includeClassification
                text: exportModel.classification
                onTextEdited: exportModel.classification = text
            }
        }
        RowLayout {
            readonly property var shownFor: function(f) { return dialog.renderedFor(f) }
            visible: shownFor(dialog.format)
            Switch {
                objectName: "includeTimestampSwitch"
                text: qsTr("Include timestamp")
                checked: exportModel.includeTimestamp
                onToggled: exportModel.includeTimestamp = checked
            }
            ComboBox {
                objectName: "timestampLocationChoice"
                Layout.fillWidth: true
                enabled: exportModel.includeTimestamp
                model: [qsTr("Overlay"), qsTr("Append"), qsTr("Merge with header/footer")]
                currentIndex: exportModel.timestampLocation
                onActivated: function(index) { exportModel.timestampLocation = index }
            }
        }
        Switch {
            objectName: "includeHeaderSwitch"
            readonly property var shownFor: function(f) { return f === ExportModel.FORMAT_CSV }
            visible: shownFor(dialog.format)
            text: qsTr("Include Header Row")
            checked: exportModel.includeHeader
            onToggled: exportModel.includeHeader = checked
        }
        Switch {
            objectName: "exportRoiBitmasksSwitch"
            readonly property var shownFor: function(f) { return !dialog.qzr }
            visible: shownFor(dialog.format)
            text: qsTr("Export ROI bitmasks (separate file, PNG format)")
            checked: exportModel.exportRoiBitmasks
            onToggled: exportModel.exportRoiBitmasks = checked
        }
        Switch {
            objectName: "exportStatsSwitch"
            readonly property var shownFor: function(f) { return dialog.mode === ExportModel.MODE_CURRENT_IMAGE || dialog.multiple }
            visible: shownFor(dialog.format)
            text: qsTr("Export statistics (separate file, text)")
            checked: exportModel.exportStats
            onToggled: exportModel.exportStats = checked
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            onClicked: dialog.close()
        }
        Button {
            objectName: "startExportButton"
            text: qsTr("Export")
            highlighted: true
            // Not the accept role: the box would close the dialog before the overwrite question.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: dialog.exportNow()
        }
    }

    ConfirmationDialog {
        id: overwriteQuestion
        objectName: "overwriteDialog"
        parent: Overlay.overlay
    }

    Dialogs.FileDialog {
        id: fileDialog
        title: dialog.title
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [dialog.nameFilter()]
        onAccepted: {
            exportModel.outputUri = String(selectedFile)
            // The folder of the file chosen: a typed path may lead out of the folder shown.
            dialog.rememberFolder(DialogPaths.folderUrl(String(selectedFile), String(currentFolder)))
            dialog.overwriteCheckArmed = false
        }
    }
    Dialogs.FolderDialog {
        id: folderDialog
        title: qsTr("Output Folder")
        onAccepted: {
            exportModel.outputDirUri = String(selectedFolder)
            dialog.rememberFolder(selectedFolder)
        }
    }
}
