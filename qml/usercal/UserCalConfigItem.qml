import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../dialogs/QuickDialogs.js" as QuickDialogs
import "CalibrationDialogs.js" as CalibrationDialogs

// The user calibration under edit: the page tabs at the left, the chosen page, and its
// tutorial at the right. Holds the calibration model and the helpers its pages share.
Item {
    id: configItem
    property var documentModel: null
    property var backend: null
    property int designedWidth: 1100
    property int designedHeight: 700
    property bool showTutorialPane: true
    readonly property var model: calModel
    property int selectedIndex: 0
    readonly property alias editNumPresetsDialog: numPresetsDialog
    readonly property alias chooseSourcePresetDialog: sourcePresetDialog
    readonly property alias batchApplyDialog: batchDialog
    readonly property alias pageTabs: tabs
    // The points page once it has been shown, else null.
    readonly property var pointsPage: pointsPageLoader.item
    readonly property alias messageLabel: message
    readonly property bool live: realtimeExists()

    // Display settings shared by the pages.
    readonly property int temperaturePrecision: 1
    readonly property int emissivityPrecision: 2
    readonly property int radiancePrecision: 6
    readonly property int countsPrecision: 2
    readonly property color accentBlue: "#18aae2"
    readonly property color accentRed: "#ff0000"
    readonly property color accentGreen: "#00ff00"
    // The size of the dialogs the pages open: the window less 40 pixels each way, at most
    // 1400 by 900 (they centre themselves over the window).
    readonly property int dialogWidth: Math.min(designedWidth - 40, 1400)
    readonly property int dialogHeight: Math.min(designedHeight - 40, 900)

    UserCalibrationModel { id: calModel }

    onDocumentModelChanged: if (documentModel) configWithDocumentModel(false)

    function configWithDocumentModel(isNew) {
        if (!documentModel)
            return
        calModel.document = documentModel
        calModel.create()
    }
    function configNewCalWithoutDocumentModel() { calModel.create() }
    function load(url) { return calModel.load(url.toString()) }
    function save() { return calModel.save() }
    function saveAs(url) { return calModel.saveAs(url.toString()) }
    function prepareToEdit() { calModel.prepareToEdit() }
    function apply() { calModel.apply() }
    function revert() { calModel.revert() }
    function unload() { calModel.clear() }
    function convertToPack() { return calModel.convertToPack() }
    function reportResult(ok, success, failure) {
        if (ok)
            showMessageEx(success, 2200, accentBlue)
        else
            showMessageEx(failure, 5000, accentRed)
        return ok
    }
    function exportTemplate(url) {
        return reportResult(calModel.exportTemplate(url.toString()), qsTr("Export successful"), qsTr("Export failed"))
    }
    function replaceCalibration(url) {
        return reportResult(calModel.replaceCal(url.toString()), qsTr("Replacement successful"), qsTr("Replacement failed"))
    }
    function extractAllPresets(urlDir, urlBase) {
        return reportResult(calModel.extractAllPages(urlDir.toString(), urlBase), qsTr("Extract successful"),
                            qsTr("Extract failed"))
    }
    function extractSinglePreset(presetNumber, url) {
        return reportResult(calModel.extractPage(presetNumber, url.toString()), qsTr("Extract successful"),
                            qsTr("Extract failed"))
    }
    function importPreset(presetNumber, url) {
        sourcePresetDialog.destination = presetNumber
        sourcePresetDialog.sourceUrl = url.toString()
        sourcePresetDialog.open()
    }
    function editNumPresets() { numPresetsDialog.open() }
    function getNumPresets() { return calModel ? calModel.numPages : 4 }
    function startApplyCalProcess() { batchDialog.open() }
    function getPresetRanges() { return calModel ? calModel.readRangesFromCurrentCal() : [] }
    function showMessage(text, interval) { showMessageEx(text, interval, accentBlue) }
    function showMessageEx(text, interval, color) {
        if (!text || text.length === 0)
            return
        message.text = text
        message.color = color
        messageTimer.interval = interval ? interval : 5000
        messageTimer.restart()
    }
    function documentModelExists() { return documentModel !== null }
    function documentModelUnit() { return documentModel ? documentModel.unit : -1 }
    function setDocumentModelUnitToCounts() { if (documentModel) documentModel.unit = 0 }
    function realtimeExists() { return documentModel !== null && documentModel.isLive && documentModel.realtime !== null }
    function presetsText() {
        var n = calModel.numPages
        return n === 0 ? qsTr("No Calibration") : n === 1 ? qsTr("1 Preset") : qsTr("%1 Presets").arg(n)
    }
    // Tabs 1 to 6 need a calibration file kind; the NUC tab a kind that holds NUC tables.
    function tabEnabled(index) {
        if (index === 0)
            return true
        if (index === 7)
            return calModel.canContainNucs
        return calModel.fileType !== UserCalibrationModel.NucPack
    }

    // The tutorial paragraphs beside a page. The points page adds its sections with their
    // pictures; the Coefficients and SAF Tags pages explain themselves on the page.
    function tutorialTexts(index) {
        switch (index) {
        case 0: {
            var texts = [qsTr("This panel will contain guidance on how to use the configuration inside each tab.")]
            if (!live)
                texts.push(qsTr("This panel can be hidden at any time by switching it off inside of the hamburger menu."))
            return texts
        }
        case 1:
            return [qsTr("The camera's spectral response is either a bandpass, with the same response at every wavelength between its start and its end, or a response file."),
                    qsTr("A response file is a tab-delimited text file with two columns: the wavelength in microns (µm) and the camera's power response at that wavelength, normalised to its peak so that it runs from 0 to 1."),
                    qsTr("The wavelength increment of the file does not need to match the increment of any other file.")]
        case 2:
            return [qsTr("The atmospheric compensation reads a MODTRAN output file. Its total transmission is the part of the target's radiance that reaches the camera through the air, and its path thermal radiance is what the air between them adds."),
                    qsTr("Switch on each of them that the calibration should use.")]
        case 3:
            return [qsTr("Additional spectral responses are filters, mirrors, a custom atmosphere or anything else between the target and the camera that changes what the camera sees of the spectrum."),
                    qsTr("Each is a response file of the same kind as the camera's: two tab-delimited columns, the wavelength in microns (µm) and the response from 0 to 1. A file can be switched off without removing it.")]
        case 4:
            return [qsTr("A calibration point consists of a blackbody temperature and a measurement of what the camera sees of the blackbody at that temperature."),
                    qsTr("A calibration must have at least two points. They should cover the range of the temperatures that you want to measure, plus a little more on each side.")]
        case 7:
            return [qsTr("A calibration pack or correction (NUC) pack can contain a Non-Uniformity Correction for each preset. A regular calibration (not a pack file) will have this tab disabled."),
                    qsTr("Each preset will either have a correction loaded or not. Once loaded, the filename of the original correction will not be retained.")]
        default:
            return []
        }
    }

    Timer { id: messageTimer; onTriggered: message.text = "" }

    // A page is made when it is first chosen and kept from then on.
    component Page: Loader {
        property int index: 0
        property bool visited: false
        active: visited || configItem.selectedIndex === index
        // Later, so that the flag does not feed the binding that loaded the page.
        onLoaded: Qt.callLater(function() { visited = true })
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        // The tabs' column lays itself out rather than being laid out by this row. This item
        // is made in the background a piece at a time, and a layout inside a layout that gains
        // an item once it is complete but before its parent is stays marked as changed: it
        // passes no later change on, is never laid out again, and its tabs stayed piled at its
        // top. A layout inside a plain item lays itself out on each change.
        Item {
            // As the row took the column itself: its narrowest, wanted and growing widths.
            Layout.minimumWidth: tabColumn.Layout.minimumWidth
            Layout.preferredWidth: 240
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                id: tabColumn
                anchors.fill: parent
                Repeater {
                    id: tabs
                    model: [qsTr("Introduction"), qsTr("Camera Spectral Response"),
                            qsTr("Atmospheric Compensation") + qsTr(" (MODTRAN)"), qsTr("Additional Spectral Responses"),
                            qsTr("Calibration Points"), qsTr("Coefficients"), qsTr("SAF Tags"),
                            qsTr("Non-Uniformity Corrections")]
                    delegate: Button {
                        required property int index
                        required property string modelData
                        objectName: "pageTab" + index
                        Layout.fillWidth: true
                        text: modelData
                        checkable: true
                        checked: configItem.selectedIndex === index
                        visible: index !== 7 || !configItem.live
                        enabled: configItem.tabEnabled(index)
                        onClicked: configItem.selectedIndex = index
                    }
                }
                Label {
                    objectName: "fileKindBox"
                    visible: !configItem.live
                    Layout.fillWidth: true
                    Layout.margins: 8
                    text: calModel.fileTypeString + "\n" + configItem.presetsText()
                }
                Item { Layout.fillHeight: true }
                Label {
                    id: message
                    objectName: "configMessage"
                    Layout.fillWidth: true
                    Layout.margins: 8
                    wrapMode: Text.WordWrap
                }
            }
        }
        StackLayout {
            objectName: "pageStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: configItem.selectedIndex
            ScrollView {
                objectName: "introductionPage"
                ColumnLayout {
                    width: parent.width
                    spacing: 12
                    Label { text: qsTr("User Calibration Process"); font.bold: true; font.pixelSize: 18 }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: qsTr("Use this process to create a custom calibration for your specific application. The raw counts from the camera will be converted to radiance and temperature based on the configuration you provide here.")
                    }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: qsTr("This user calibration will show up as a an additional selection of Radiance and Temperature in the Units popup. If your camera already has a factory calibration, this new calibration will show up alongside it. These icons will differentiate them:")
                    }
                    Label { text: qsTr("Factory Calibration - ") + "\uf275"; font.family: "FontAwesome" }
                    Label { text: qsTr("User Calibration - ") + "\uf007"; font.family: "FontAwesome" }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: qsTr("The tabs to the left are listed in the order of how best they should be filled out. For help on the topic that the tab covers, refer to the Tutorial panel on the right.")
                    }
                }
            }
            Page { index: 1; sourceComponent: SpectralResponseStep { calibration: calModel } }
            Page { index: 2; sourceComponent: AtmosphereStep { calibration: calModel } }
            Page { index: 3; sourceComponent: AdditionalResponsesStep { calibration: calModel } }
            Page {
                id: pointsPageLoader
                index: 4
                sourceComponent: CalibrationPointsPage { ucModel: calModel; userCalConfigItem: configItem }
            }
            Page { index: 5; sourceComponent: UserCalibrationCoefficientsPage { calibration: calModel; backend: configItem.backend } }
            Page { index: 6; sourceComponent: SafTagsPage { ucModel: calModel } }
            Item {
                objectName: "nucPage"
                ColumnLayout {
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 12 }
                    RowLayout {
                        Label { text: qsTr("Preset"); font.bold: true; Layout.preferredWidth: 80 }
                        Label { text: qsTr("Correction Loaded"); font.bold: true; Layout.preferredWidth: 160 }
                        Label { text: qsTr("Actions"); font.bold: true }
                    }
                    Repeater {
                        objectName: "nucLines"
                        model: calModel.nucs
                        delegate: RowLayout {
                            id: nucLine
                            required property var item
                            objectName: "nucLine"
                            visible: nucLine.item.available
                            Label { text: nucLine.item.preset; Layout.preferredWidth: 80 }
                            Label {
                                Layout.preferredWidth: 160
                                font.family: "FontAwesome"
                                text: nucLine.item.loaded ? "\uf00c" : "\uf05e"
                                color: nucLine.item.loaded ? configItem.accentGreen : "grey"
                            }
                            Button {
                                text: qsTr("Load")
                                onClicked: { nucLoadDialog.slot = nucLine.item; CalibrationDialogs.show(nucLoadDialog, typeof app !== "undefined" ? app : null) }
                            }
                            Button {
                                text: qsTr("Export")
                                enabled: nucLine.item.loaded
                                onClicked: { nucExportDialog.slot = nucLine.item; CalibrationDialogs.show(nucExportDialog, typeof app !== "undefined" ? app : null) }
                            }
                            Button {
                                text: qsTr("Unload")
                                enabled: nucLine.item.loaded
                                onClicked: nucLine.item.unload()
                            }
                        }
                    }
                }
            }
        }
        Pane {
            objectName: "tutorialPane"
            visible: configItem.showTutorialPane
            Layout.preferredWidth: configItem.width * 0.22
            Layout.fillHeight: true
            ScrollView {
                anchors.fill: parent
                contentWidth: availableWidth
                ColumnLayout {
                    width: parent.width
                    Label { text: qsTr("Tutorial Panel"); font.bold: true }
                    Repeater {
                        objectName: "tutorialTexts"
                        model: configItem.tutorialTexts(configItem.selectedIndex)
                        delegate: Label {
                            required property string modelData
                            objectName: "tutorialText"
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: modelData
                        }
                    }
                    Repeater {
                        objectName: "pointsTutorialSections"
                        model: [
                            [qsTr("How do I set up my blackbody?"),
                             [qsTr("The camera should be able to clearly see the calibration source in the blackbody.  To help see the source better, adjust the blackbody temperature."),
                              qsTr("Setting the blackbody to the lowest temperature in your preferred measurement range will make the next steps quicker. Blackbodies tend to heat up faster than they cool down."),
                              qsTr("The blackbody is shown in the example below.")],
                             [["qrc:/usercal/images/CalPointsTab_BB_Example.png", "", ""]]],
                            [qsTr("Where should I draw the measurement ROI?"),
                             [qsTr("The ROI should be completely within the calibration source, but still large enough to contain several pixels. The pixels inside the ROI are Non-Uniformity Corrected and then averaged to get a measurement of the blackbody."),
                              qsTr("The ROI should not be drawn on top of the blurry area around the source where the signal falls off. Ensure that the ROI is well within the source and contains a consistent signal throughout.")],
                             [["qrc:/usercal/images/CalPointsTab_BB_ROI_Correct.png", "\uf00c", configItem.accentGreen],
                              ["qrc:/usercal/images/CalPointsTab_BB_ROI_Wrong.png", "\uf00d", configItem.accentRed]]]]
                        delegate: CalibrationSection {
                            id: section
                            required property var modelData
                            Layout.fillWidth: true
                            visible: configItem.selectedIndex === 4
                            title: modelData[0]
                            expanded: false
                            Repeater {
                                model: section.modelData[1]
                                delegate: Label {
                                    required property string modelData
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: modelData
                                }
                            }
                            // The example pictures side by side, each over its mark.
                            RowLayout {
                                objectName: "tutorialPictures"
                                Layout.fillWidth: true
                                Repeater {
                                    model: section.modelData[2]
                                    delegate: ColumnLayout {
                                        required property var modelData
                                        objectName: "tutorialPicture"
                                        readonly property string picture: modelData[0]
                                        readonly property string mark: modelData[1]
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 1
                                        // Loaded while its section is open in a shown window.
                                        Loader {
                                            id: pictureLoader
                                            objectName: "tutorialPictureLoader"
                                            active: section.expanded && section.visible
                                                    && pictureLoader.Window.window !== null && pictureLoader.Window.window.visible
                                            Layout.fillWidth: true
                                            Layout.preferredHeight: width * 0.75
                                            sourceComponent: Image {
                                                source: modelData[0]
                                                fillMode: Image.PreserveAspectFit
                                                smooth: true
                                            }
                                        }
                                        Label {
                                            visible: text.length > 0
                                            Layout.alignment: Qt.AlignHCenter
                                            text: modelData[1]
                                            font.family: "FontAwesome"
                                            font.pixelSize: 20
                                            color: modelData[2]
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Dialogs.FileDialog {
        id: nucLoadDialog
        property var slot: null
        title: qsTr("Load NUC File")
        fileMode: Dialogs.FileDialog.OpenFile
        nameFilters: [CalibrationDialogs.nucFiles(), CalibrationDialogs.allFiles()]
        onAccepted: {
            configItem.reportResult(slot.load(selectedFile.toString()), qsTr("Load successful"), qsTr("Load failed"))
        }
    }
    Dialogs.FileDialog {
        id: nucExportDialog
        property var slot: null
        title: qsTr("Export NUC File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [CalibrationDialogs.nucFiles(), CalibrationDialogs.allFiles()]
        onAccepted: configItem.reportResult(slot.saveAs(QuickDialogs.savedFile(nucExportDialog).toString()), qsTr("Export successful"), qsTr("Export failed"))
    }

    // "Edit Number of Presets": 1, 4 or 8 pages.
    Dialog {
        id: numPresetsDialog
        objectName: "editNumPresetsDialog"
        property int opening: 4
        property int selection: 4
        title: qsTr("Edit Number of Presets")
        modal: true
        width: 400
        height: 320
        anchors.centerIn: parent
        onAboutToShow: {
            opening = calModel.numPages
            selection = opening
        }
        ColumnLayout {
            anchors.fill: parent
            Label { text: qsTr("Number of presets supported by this calibration:") }
            Repeater {
                model: [1, 4, 8]
                delegate: RadioButton {
                    required property int modelData
                    objectName: "presetChoice" + modelData
                    text: String(modelData)
                    checked: modelData === 1 ? numPresetsDialog.selection === 1
                             : modelData === 8 ? numPresetsDialog.selection === 8
                             : numPresetsDialog.selection !== 1 && numPresetsDialog.selection !== 8
                    onClicked: numPresetsDialog.selection = modelData
                }
            }
            Label {
                objectName: "reduceWarning"
                visible: numPresetsDialog.selection < numPresetsDialog.opening
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                color: configItem.accentRed
                text: qsTr("Warning: Reducing the number of presets will result in those calibrations being lost.")
            }
        }
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: calModel.numPages = selection
    }

    // "Choose Source Preset": which page of a Kelo file to import into a page.
    Dialog {
        id: sourcePresetDialog
        objectName: "chooseSourcePresetDialog"
        property int destination: 0
        property string sourceUrl: ""
        property var ranges: []
        property int chosen: -1
        title: qsTr("Choose Source Preset")
        modal: true
        width: 480
        closePolicy: Popup.NoAutoClose
        anchors.centerIn: parent
        onAboutToShow: {
            ranges = calModel.readRangesFromCalFile(sourceUrl)
            chosen = -1
        }
        ColumnLayout {
            anchors.fill: parent
            Label { text: qsTr("Source:") + " " + sourcePresetDialog.sourceUrl.substring(sourcePresetDialog.sourceUrl.lastIndexOf("/") + 1) }
            Label { visible: sourcePresetDialog.ranges.length === 0; text: qsTr("No Presets Available") }
            Label { visible: sourcePresetDialog.ranges.length > 0; text: qsTr("Choose a preset to import:") }
            Repeater {
                model: sourcePresetDialog.ranges
                delegate: Button {
                    required property int index
                    required property string modelData
                    text: modelData
                    highlighted: sourcePresetDialog.chosen === index
                    onClicked: sourcePresetDialog.chosen = index
                }
            }
        }
        footer: DialogButtonBox {
            Button {
                text: qsTr("Import")
                enabled: sourcePresetDialog.chosen >= 0
                onClicked: {
                    calModel.importPage(sourcePresetDialog.destination, sourcePresetDialog.sourceUrl, sourcePresetDialog.chosen)
                    sourcePresetDialog.close()
                }
            }
            Button { text: qsTr("Cancel"); onClicked: sourcePresetDialog.close() }
        }
    }

    BatchApplyDialog {
        id: batchDialog
        objectName: "batchApplyDialog"
        batch: calModel.batchApply
    }
}
