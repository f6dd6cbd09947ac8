import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Dialogs as Dialogs
import com.vyra 1.0
import "../controls"
import "../dialogs"

// "Application Settings": the pages on the left, working copies of the stored settings
// written on "Save"; hotkeys and precisions are staged in their models and committed or
// reverted with the dialog.
Dialog {
    id: dialog
    property var backend: null
    property var window: null
    readonly property var settings: backend ? backend.appSettingsModel : null
    readonly property var memory: backend ? backend.ostrixModel.recordMemoryLimit : null
    readonly property var remoteStart: backend ? backend.ostrixModel.remoteStart : null
    readonly property alias pages: pageList
    readonly property alias hotkeysPage: hotkeys
    readonly property alias precisionPage: precision
    property bool resetModuleNumbering: false

    // Working copies, filled when the dialog shows.
    property bool checkForNewVersions: true
    property int saveSettingsToFiles: 0
    property int saveSettingsToCamerasLocally: 1
    property bool preferAtsFormat: true
    property int loadWhichWorkspace: 0
    property int saveWorkspaceWhenClosing: 1
    property int sliderDisplayUnit: 0
    property real roiLabelOpacity: 0.7
    property int roiLabelPixelSize: 11
    property bool drawRoiNames: true
    property bool drawOnImageStat: true
    property bool drawRoiMaxMin: false
    property bool logVerbose: false
    property bool serialTriggerEnabled: false
    property string serialTriggerPort: ""

    readonly property var pageNames: {
        var names = [qsTr("Global"), qsTr("Workspaces"), qsTr("ROIs"), qsTr("Hardware"), qsTr("Hotkeys"),
                     qsTr("Precision"), qsTr("Performance")]
        if (settings && settings.showManufacturingSettings)
            names.push(qsTr("Manufacturing"), qsTr("Plugins"))
        return names
    }

    title: qsTr("Application Settings")
    modal: true
    width: 1000
    height: 700
    // Not closed by a click outside; Escape cancels, as "Cancel" does.
    closePolicy: Popup.CloseOnEscape
    onRejected: cancel()

    onAboutToShow: {
        pageList.currentIndex = 0
        // Each page opens at its top: one left scrolled down opened again where it was, its
        // first rows out of sight (the Precision page's Reset button among them).
        for (var i = 0; i < stack.children.length; ++i) {
            var view = stack.children[i].contentItem
            if (view && view.contentY !== undefined)
                view.contentY = view.originY
        }
        checkForNewVersions = settings.checkForNewVersions
        saveSettingsToFiles = settings.saveSettingsToFiles
        saveSettingsToCamerasLocally = settings.saveSettingsToCamerasLocally
        preferAtsFormat = settings.preferAtsFormat
        loadWhichWorkspace = settings.loadWhichWorkspaceWhenOpeningApp
        saveWorkspaceWhenClosing = settings.saveWorkspaceWhenClosing
        sliderDisplayUnit = settings.sliderDisplayUnitDefault
        roiLabelOpacity = settings.roiLabelOpacity
        roiLabelPixelSize = settings.roiLabelPixelSize
        drawRoiNames = settings.drawRoiNames
        drawOnImageStat = settings.drawOnImageStat
        drawRoiMaxMin = settings.drawRoiMaxMin
        memory.limitGiB = settings.recordMemoryLimit
        logVerbose = settings.logVerbose
        serialTriggerEnabled = settings.serialTriggerEnabled
        var ports = remoteStart.availablePorts
        serialTriggerPort = ports.indexOf(settings.serialTriggerPort) >= 0 ? settings.serialTriggerPort
                          : ports.length > 0 ? ports[0] : ""
        resetModuleNumbering = false
    }

    function save() {
        // A field under edit gives up the focus first: what it commits when it loses the
        // focus is then in the working copies and the models before they are written.
        saveButton.forceActiveFocus()
        var opensDefault = settings.loadWhichWorkspaceWhenOpeningApp !== AppSettingsModel.LOAD_DEFAULT_WORKSPACE
                && loadWhichWorkspace === AppSettingsModel.LOAD_DEFAULT_WORKSPACE
        if (resetModuleNumbering)
            backend.resetModuleNumbering()
        settings.checkForNewVersions = checkForNewVersions
        settings.saveSettingsToFiles = saveSettingsToFiles
        settings.saveSettingsToCamerasLocally = saveSettingsToCamerasLocally
        settings.preferAtsFormat = preferAtsFormat
        settings.loadWhichWorkspaceWhenOpeningApp = loadWhichWorkspace
        settings.saveWorkspaceWhenClosing = saveWorkspaceWhenClosing
        settings.sliderDisplayUnitDefault = sliderDisplayUnit
        settings.roiLabelOpacity = roiLabelOpacity
        settings.roiLabelPixelSize = roiLabelPixelSize
        settings.drawRoiNames = drawRoiNames
        settings.drawOnImageStat = drawOnImageStat
        settings.drawRoiMaxMin = drawRoiMaxMin
        settings.recordMemoryLimit = memory.limitGiB
        settings.logVerbose = logVerbose
        settings.serialTriggerEnabled = serialTriggerEnabled
        settings.serialTriggerPort = serialTriggerPort
        remoteStart.enabled = serialTriggerEnabled
        remoteStart.port = serialTriggerEnabled ? serialTriggerPort : ""
        backend.setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults()
        settings.commitHotkeyChanges()
        settings.commitPrecisionChanges()
        close()
        if (opensDefault && window)
            window.askConfirmation(qsTr("Workspace"), qsTr("Open the default workspace now?"), qsTr("Open Default"),
                                   qsTr("Don't Open"), function() { window.openWorkspaceFile(window.defaultWorkspaceUrl) }, null)
    }

    function cancel() {
        settings.revertHotkeyChanges()
        settings.revertPrecisionChanges()
        close()
        memory.limitGiB = settings.recordMemoryLimit
    }

    Shortcut {
        sequence: "Ctrl+Shift+M"
        enabled: dialog.visible
        onActivated: {
            if (pageList.currentIndex >= 7)
                pageList.currentIndex = 0
            dialog.settings.showManufacturingSettings = !dialog.settings.showManufacturingSettings
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12
        ListView {
            id: pageList
            objectName: "settingsPages"
            Layout.preferredWidth: 170
            Layout.fillHeight: true
            model: dialog.pageNames
            delegate: ItemDelegate {
                required property string modelData
                required property int index
                width: pageList.width
                text: modelData
                highlighted: ListView.isCurrentItem
                onClicked: pageList.currentIndex = index
            }
        }
        StackLayout {
            id: stack
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: pageList.currentIndex

            // Global.
            ScrollView {
                clip: true
                ColumnLayout {
                    spacing: 6
                    CheckBox {
                        text: qsTr("Check for new versions of this software (when connected to the Internet).")
                        checked: dialog.checkForNewVersions
                        onToggled: dialog.checkForNewVersions = checked
                    }
                    RowLayout {
                        CheckBox {
                            text: qsTr("Override Language:")
                            checked: dialog.settings ? dialog.settings.overrideLanguage : false
                            onToggled: dialog.settings.overrideLanguage = checked
                        }
                        SettingsComboBox {
                            Layout.preferredWidth: 220
                            model: dialog.settings ? dialog.settings.languageNames : []
                            currentIndex: dialog.settings
                                ? dialog.settings.languageTsFileCodes.indexOf(dialog.settings.overrideLanguageTsFileCode) : -1
                            onActivated: function(index) {
                                dialog.settings.overrideLanguageTsFileCode = dialog.settings.languageTsFileCodes[index]
                            }
                        }
                        Label { text: qsTr("(Requires Restart)") }
                    }
                    Label { text: qsTr("When a new file is opened, the playback bar with start with this unit:") }
                    SettingsComboBox {
                        Layout.preferredWidth: 220
                        model: dialog.settings ? dialog.settings.sliderDisplayUnitStringList : []
                        currentIndex: dialog.sliderDisplayUnit
                        onActivated: function(index) { dialog.sliderDisplayUnit = index }
                    }
                    SettingsChoice {
                        title: qsTr("When a file is closed...")
                        choices: [qsTr("Ask if the ROIs & imagery settings should be saved"),
                                  qsTr("Always save ROIs & imagery settings"), qsTr("Never save ROIs & imagery settings")]
                        chosen: dialog.saveSettingsToFiles
                        onChose: function(index) { dialog.saveSettingsToFiles = index }
                    }
                    SettingsChoice {
                        title: qsTr("When a camera is disconnected...")
                        choices: [qsTr("Ask if the ROIs & imagery settings should be saved"),
                                  qsTr("Always save ROIs & imagery settings"), qsTr("Never save ROIs & imagery settings")]
                        chosen: dialog.saveSettingsToCamerasLocally
                        onChose: function(index) { dialog.saveSettingsToCamerasLocally = index }
                    }
                    SettingsChoice {
                        title: qsTr("When a camera allows the recording of either ATS or SFMOV files...")
                        choices: [qsTr("Record ATS files"), qsTr("Record SFMOV files (SAF Movies)")]
                        chosen: dialog.preferAtsFormat ? 0 : 1
                        onChose: function(index) { dialog.preferAtsFormat = index === 0 }
                    }
                }
            }

            // Workspaces.
            ColumnLayout {
                spacing: 6
                SettingsChoice {
                    title: qsTr("When opening the application...")
                    choices: [qsTr("Load the previous workspace"), qsTr("Load the default workspace"),
                              qsTr("Start with a new and untitled workspace")]
                    chosen: dialog.loadWhichWorkspace
                    onChose: function(index) { dialog.loadWhichWorkspace = index }
                }
                SettingsChoice {
                    title: qsTr("When a workspace is closed...")
                    choices: [qsTr("Ask if the workspace should be saved"), qsTr("Always save the workspace"),
                              qsTr("Never save the workspace")]
                    chosen: dialog.saveWorkspaceWhenClosing
                    onChose: function(index) { dialog.saveWorkspaceWhenClosing = index }
                }
                Button {
                    text: qsTr("Reset Module Numbering")
                    onClicked: dialog.resetModuleNumbering = true
                }
                Item { Layout.fillHeight: true }
            }

            // ROIs.
            ColumnLayout {
                spacing: 6
                RowLayout {
                    Label { text: qsTr("Label Size") }
                    SpinBox {
                        objectName: "roiLabelSize"
                        from: 6
                        to: 48
                        value: dialog.roiLabelPixelSize
                        onValueModified: dialog.roiLabelPixelSize = value
                    }
                }
                Label { text: qsTr("Label Opacity (%1%)").arg(Math.round(dialog.roiLabelOpacity * 100)) }
                Slider {
                    objectName: "roiLabelOpacity"
                    from: 0.1
                    to: 1.0
                    stepSize: 0.1
                    value: dialog.roiLabelOpacity
                    onMoved: dialog.roiLabelOpacity = value
                }
                CheckBox {
                    objectName: "roiShowNames"
                    text: qsTr("Show names")
                    checked: dialog.drawRoiNames
                    onToggled: dialog.drawRoiNames = checked
                }
                CheckBox {
                    objectName: "roiShowStatistics"
                    text: qsTr("Show on-image statistics")
                    checked: dialog.drawOnImageStat
                    onToggled: dialog.drawOnImageStat = checked
                }
                CheckBox {
                    objectName: "roiShowMinMax"
                    text: qsTr("Show indicators for minimum and maximum values")
                    checked: dialog.drawRoiMaxMin
                    onToggled: dialog.drawRoiMaxMin = checked
                }
                // The working copies as a label on an image will show them, before "Save".
                RoiLabelSettingsPreview {
                    objectName: "roiLabelPreview"
                    roiLabelPixelSize: dialog.roiLabelPixelSize
                    roiLabelOpacity: dialog.roiLabelOpacity
                    drawRoiName: dialog.drawRoiNames
                    drawOnImageStat: dialog.drawOnImageStat
                    drawMinMaxMarkers: dialog.drawRoiMaxMin
                }
                Label { text: qsTr("Defaults for new ROIs:"); font.bold: true }
                RowLayout {
                    Label { text: qsTr("Label Position:") }
                    SettingsComboBox {
                        Layout.preferredWidth: 200
                        model: dialog.settings ? dialog.settings.roiLabelPositionStringList : []
                        currentIndex: dialog.settings ? dialog.settings.defaultRoiLabelPosition : 0
                        onActivated: function(index) { dialog.settings.defaultRoiLabelPosition = index }
                    }
                }
                RowLayout {
                    Label { text: qsTr("On-Image Statistic:") }
                    SettingsComboBox {
                        Layout.preferredWidth: 200
                        model: dialog.settings ? dialog.settings.roiOnImageStatStringList : []
                        currentIndex: dialog.settings ? dialog.settings.defaultRoiOnImageStat : 0
                        onActivated: function(index) { dialog.settings.defaultRoiOnImageStat = index }
                    }
                }
                Item { Layout.fillHeight: true }
            }

            // Hardware.
            ColumnLayout {
                spacing: 6
                CheckBox {
                    text: qsTr("Enable Remote Trigger")
                    checked: dialog.serialTriggerEnabled
                    onToggled: dialog.serialTriggerEnabled = checked
                }
                RowLayout {
                    visible: dialog.remoteStart !== null && dialog.remoteStart.availablePorts.length > 0
                    Label { text: qsTr("Serial port:") }
                    SettingsComboBox {
                        model: dialog.remoteStart ? dialog.remoteStart.availablePorts : []
                        currentIndex: model.indexOf(dialog.serialTriggerPort)
                        onActivated: function(index) { dialog.serialTriggerPort = model[index] }
                    }
                }
                Label {
                    visible: dialog.remoteStart === null || dialog.remoteStart.availablePorts.length === 0
                    text: qsTr("There are no serial ports available for triggering. Please check the drivers on your operating system.")
                }
                Item { Layout.fillHeight: true }
            }

            HotkeysPage {
                id: hotkeys
                settings: dialog.settings
                startFolder: dialog.window ? dialog.window.lastDirectoryOpened : ""
                onFolderChosen: function(folder) {
                    if (dialog.window)
                        dialog.window.lastDirectoryOpened = folder
                }
            }

            PrecisionPage {
                id: precision
                settings: dialog.settings
            }

            // Performance.
            ColumnLayout {
                spacing: 6
                Label { text: qsTr("Record Memory"); font.bold: true }
                RowLayout {
                    Slider {
                        id: memorySlider
                        objectName: "recordMemorySlider"
                        Layout.preferredWidth: 400
                        from: 0
                        to: dialog.memory ? Math.max(0, dialog.memory.totalGiB - dialog.memory.safetyGiB) : 0
                        value: dialog.memory ? dialog.memory.limitGiB : 0
                        onMoved: dialog.memory.limitGiB = value
                    }
                    Label {
                        objectName: "recordMemoryText"
                        text: (dialog.memory ? dialog.memory.limitGiB.toFixed(1) : "0") + " " + qsTr("GB")
                    }
                }
                Label { text: qsTr("Total %1 GB").arg(dialog.memory ? dialog.memory.totalGiB.toFixed(1) : 0) }
                Label { text: qsTr("Available %1 GB").arg(dialog.memory ? dialog.memory.freeGiB.toFixed(1) : 0) }
                Label { text: qsTr("In Use %1 GB").arg(dialog.memory ? dialog.memory.inUseGiB.toFixed(1) : 0) }
                Label { text: qsTr("Safety %1 GB").arg(dialog.memory ? dialog.memory.safetyGiB.toFixed(1) : 0) }
                Item { Layout.fillHeight: true }
            }

            ManufacturingPage {
                dialog: dialog
            }

            Loader {
                // The plug-in lists are read when the page is first shown.
                active: stack.currentIndex === 8
                sourceComponent: PluginsPage {}
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "settingsCancel"
            text: qsTr("Cancel")
            onClicked: dialog.cancel()
        }
        Button {
            id: saveButton
            objectName: "settingsSave"
            text: qsTr("Save")
            highlighted: true
            enabled: precision.acceptable
            onClicked: dialog.save()
        }
    }
}
