import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs as Dialogs
import QtQuick.Layouts
import "CorrectionKinds.js" as CorrectionKinds
import "../dialogs/QuickDialogs.js" as QuickDialogs

// The user correction window of a live camera: the steps of the run, one form per state of
// the camera layer's user-correction model, and the buttons that drive it.
ApplicationWindow {
    id: window
    property var imageryViewModuleModel: null
    property var documentModel: null
    readonly property var windowModel: imageryViewModuleModel ? imageryViewModuleModel.userCorrectionWindowModel : null
    readonly property var realtime: documentModel ? documentModel.realtime : null
    readonly property var uc: realtime ? realtime.userCorrection : null
    readonly property int state: uc ? uc.nucState : 0
    readonly property int kind: uc ? uc.nucType : 0
    readonly property bool twoSources: kind === 2 || (kind === 4 && uc !== null && uc.detectGainBadPixels)
    readonly property bool detectionRan: {
        if (!uc || kind === 3)
            return false
        var any = uc.useFactoryBadPixels || uc.detectADBadPixels || uc.detectTwinklingPixels
        return kind === 1 ? any : any || uc.detectGainBadPixels
    }
    // Set while a button closes the window, so that the frame's close asks nothing.
    property bool closingByButton: false
    property url lastFolder
    readonly property alias formStack: forms
    readonly property alias closeQuestion: closeDialog
    readonly property alias recomputeQuestion: recomputeDialog

    // The model's states, as the camera layer numbers them.
    readonly property int sNotStarted: 0
    readonly property int sWaitOne: 1
    readonly property int sAcquireOne: 2
    readonly property int sWaitTwo: 3
    readonly property int sAcquireTwo: 4
    readonly property int sTwinkler: 5
    readonly property int sComputing: 6
    readonly property int sDone: 7
    readonly property int sCanceled: 8

    function kindText() {
        return ["", qsTr("One Point"), qsTr("Two Point"), qsTr("Update Offset Only"), qsTr("Bad Pixel Detection Only")][kind] || ""
    }
    function stepList() {
        var steps = [qsTr("Setup")]
        if (twoSources)
            steps.push(qsTr("Acquire Images From First Source"), qsTr("Acquire Images From Second Source"))
        else
            steps.push(qsTr("Acquire Images"))
        steps.push(kind === 4 ? qsTr("Find Bad Pixels") : qsTr("Compute Coefficients"), qsTr("Preview & Accept"))
        return steps
    }
    // 0: not yet, 1: in progress, 2: done, for step `index` of `stepList()`.
    function stepState(index) {
        var last = stepList().length - 1
        var s = state
        if (index === 0)
            return s === sNotStarted ? 1 : 2
        if (index === last)
            return s === sDone ? 1 : 0
        if (index === last - 1)
            return s === sComputing ? 1 : s === sDone ? 2 : 0
        if (!twoSources)
            return (s === sWaitOne || s === sAcquireOne || s === sTwinkler) ? 1 : (s === sComputing || s === sDone) ? 2 : 0
        if (index === 1)
            return (s === sWaitOne || s === sAcquireOne) ? 1 : (s >= sWaitTwo && s <= sDone) ? 2 : 0
        return (s === sWaitTwo || s === sAcquireTwo) ? 1 : (s === sTwinkler || s === sComputing || s === sDone) ? 2 : 0
    }
    function formFor(s) {
        switch (s) {
        case sNotStarted: return "setup"
        case sWaitOne: return twoSources ? "acquireFirst" : "acquireOnly"
        case sWaitTwo: return twoSources ? "acquireSecond" : ""
        case sComputing: return "compute"
        case sDone: return "preview"
        default: return ""
        }
    }
    function followState() {
        if (!uc)
            return
        if (state === sCanceled) {
            uc.init()
            forms.replace(null, setupForm)
            return
        }
        var form = formFor(state)
        if (form === "")
            return
        if (form === "preview" && documentModel) {
            var mask = documentModel.availablePresets
            if ((documentModel.hasNucMask & mask) !== 0)
                documentModel.applyNuc = true
            if ((documentModel.hasBPMask & mask) !== 0)
                documentModel.applyBP = true
        }
        var component = {"setup": setupForm, "acquireOnly": acquireForm, "acquireFirst": acquireForm,
                         "acquireSecond": acquireForm, "compute": computeForm, "preview": previewForm}[form]
        forms.push(component)
    }
    function closeByButton() {
        closingByButton = true
        close()
        closingByButton = false
    }
    // "current / total" frames of the preset being acquired, the total of the twinkler
    // acquisition while that runs.
    function frameProgressText() {
        if (!uc)
            return ""
        var current = 0
        var presets = uc.nucPresets
        for (var i = 0; i < presets.size; ++i) {
            var entry = presets.at(i)
            if (entry.preset === uc.currentPreset)
                current = entry.curFrame
        }
        return current + " / " + (state === sTwinkler ? uc.twinklerNumFrames : uc.numFrames)
    }
    function percent(count) {
        return windowModel ? windowModel.makePercentInParins(count, uc ? uc.numPixels : 0) : ""
    }

    title: qsTr("User Correction")
           + (realtime && realtime.cameraInfo.identity.length > 0 ? " - " + realtime.cameraInfo.identity : "")
           + (kindText().length > 0 ? " - " + kindText() : "")
           + (imageryViewModuleModel ? " - " + imageryViewModuleModel.effectivePresetOrAllText : "")
    width: 860
    height: 800
    minimumWidth: 860
    maximumWidth: 860
    minimumHeight: 800
    maximumHeight: 800
    visible: shown
    readonly property bool shown: windowModel !== null && windowModel.windowVisible
    // Shown: the run starts at the setup form and the window follows the model's states;
    // hidden: the document stops showing its bad-pixel map.
    onShownChanged: {
        if (shown) {
            forms.clear()
            forms.push(setupForm)
        } else if (documentModel) {
            documentModel.showBadPixels = false
        }
    }
    Connections {
        target: window.shown ? window.uc : null
        function onNucStateChanged() { window.followState() }
    }

    onClosing: function(close) {
        if (!closingByButton && state !== sNotStarted) {
            close.accepted = false
            closeDialog.open()
            return
        }
        if (windowModel)
            windowModel.windowVisible = false
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        Row {
            objectName: "stepBar"
            Layout.fillWidth: true
            spacing: 10
            readonly property var steps: window.stepList()
            readonly property real arrowWidth: Math.max(0, (window.width - steps.length * 130 - (2 * steps.length - 2) * 10 - 16)
                                                        / Math.max(1, steps.length - 1))
            Repeater {
                model: parent.steps
                delegate: Row {
                    required property int index
                    required property string modelData
                    spacing: 10
                    Label {
                        visible: index > 0
                        width: parent.parent.arrowWidth
                        height: 100
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignHCenter
                        font.family: "FontAwesome"
                        text: "\uf061"
                        color: window.stepState(index - 1) === 2 ? "#00ff00" : "white"
                    }
                    Column {
                        objectName: "step" + index
                        readonly property int progress: window.stepState(index)
                        width: 130
                        height: 100
                        Label { width: 130; text: modelData; wrapMode: Text.WordWrap; horizontalAlignment: Text.AlignHCenter }
                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            font.family: "FontAwesome"
                            font.pixelSize: 28
                            text: parent.progress === 2 ? "\uf058" : "\uf10c"
                            color: parent.progress === 2 ? "#00ff00" : "white"
                        }
                        Rectangle { width: 130; height: 3; color: "white"; visible: parent.progress === 1 }
                    }
                }
            }
        }
        StackView {
            id: forms
            objectName: "formStack"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
        RowLayout {
            objectName: "buttonBar"
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            Button {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                visible: window.state === window.sNotStarted || window.state === window.sWaitOne || window.state === window.sWaitTwo
                onClicked: {
                    if (window.state === window.sNotStarted) {
                        forms.clear()
                        window.closeByButton()
                    } else {
                        forms.replace(null, setupForm)
                        window.uc.cancel()
                    }
                }
            }
            Button {
                objectName: "discardRestartButton"
                text: qsTr("Discard & Restart")
                visible: window.state === window.sDone
                onClicked: window.uc.discardAndRestart()
            }
            Button {
                objectName: "discardCloseButton"
                text: qsTr("Discard & Close")
                visible: window.state === window.sDone
                onClicked: {
                    window.uc.discard()
                    window.closeByButton()
                }
            }
            Button {
                objectName: "abortButton"
                text: qsTr("Abort")
                visible: window.state === window.sAcquireOne || window.state === window.sAcquireTwo
                         || window.state === window.sTwinkler || window.state === window.sComputing
                onClicked: window.uc.cancel()
            }
            Button {
                objectName: "nextButton"
                text: qsTr("Next")
                visible: window.state === window.sNotStarted || window.state === window.sCanceled
                onClicked: window.uc.start()
            }
            Button {
                objectName: "acquireButton"
                text: qsTr("Acquire")
                visible: window.state === window.sWaitOne || window.state === window.sWaitTwo
                enabled: window.uc !== null && window.uc.canNext
                onClicked: window.uc.next()
            }
            Button {
                objectName: "recomputeButton"
                text: qsTr("Recompute Bad Pixels")
                visible: window.state === window.sDone && window.uc.nucResult === 0
                enabled: window.detectionRan
                onClicked: recomputeDialog.open()
            }
            Button {
                objectName: "acceptButton"
                text: qsTr("Accept")
                visible: window.state === window.sDone && window.uc.nucResult === 0
                onClicked: {
                    window.uc.accept()
                    window.uc.save()
                    window.closeByButton()
                }
            }
        }
    }

    // The presets 0..3 the document has, and those the camera's own correction covers.
    function availablePresetList() {
        var list = []
        var mask = documentModel ? documentModel.availablePresets : 0
        for (var p = 0; p < 4; ++p)
            if (mask & (1 << p))
                list.push(p)
        return list
    }
    readonly property int cameraNucMask: realtime ? realtime.cameraModel.hasNucMask : 0
    readonly property int effectivePreset: imageryViewModuleModel ? imageryViewModuleModel.effectivePresetNumber : -1
    function presetWarning() {
        if (effectivePreset === -1) {
            var line = qsTr("Warning: Multiple presets are being shown.")
            if (documentModel && (documentModel.isSequencing || documentModel.isSuperframing)
                    && (cameraNucMask & documentModel.availablePresets) !== 0)
                line += " " + qsTr("The camera's NUC is active for at least one of the presets.")
            return line
        }
        return (cameraNucMask & (1 << effectivePreset)) !== 0 ? qsTr("Warning: The camera's NUC is active for this preset.") : ""
    }
    readonly property bool anyDetection: uc !== null && (uc.useFactoryBadPixels || uc.detectADBadPixels
                                                          || uc.detectGainBadPixels || uc.detectTwinklingPixels)

    // An integer setting of the run, kept in the model's range.
    component CountField: SpinBox {
        from: 0
        to: 2000000000
        editable: true
    }

    Component {
        id: setupForm
        ScrollView {
            objectName: "setupForm"
            ColumnLayout {
                width: parent.width
                Label {
                    objectName: "presetsLine"
                    visible: window.effectivePreset === -1
                    text: qsTr("Presets") + " " + window.availablePresetList().join(", ")
                }
                Label {
                    objectName: "presetWarning"
                    visible: text.length > 0
                    color: "#ff6a00"
                    text: window.presetWarning()
                }
                Label {
                    objectName: "kindDescription"
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: window.kind >= 1 && window.kind <= 4 ? CorrectionKinds.describe(CorrectionKinds.kinds()[window.kind - 1]) : ""
                }
                Label { text: qsTr("Number of frames to acquire and average for NUC") }
                CountField {
                    objectName: "numFramesField"
                    from: 1
                    value: window.uc ? window.uc.numFrames : 1
                    onValueModified: window.uc.numFrames = value
                }
                Label { text: qsTr("Bad Pixel Detection Options"); font.bold: true; visible: window.uc !== null && window.uc.canDetectBadPixels }
                CheckBox {
                    visible: window.uc !== null && window.uc.canUseFactoryBadPixels
                    text: qsTr("Use Camera's Factory Bad Pixel Map")
                    checked: window.uc !== null && window.uc.useFactoryBadPixels
                    onToggled: window.uc.useFactoryBadPixels = checked
                }
                CheckBox {
                    objectName: "adLimitsCheck"
                    visible: window.uc !== null && window.uc.canDetectADBadPixels
                    text: qsTr("A/D Count Limits")
                    checked: window.uc !== null && window.uc.detectADBadPixels
                    onToggled: window.uc.detectADBadPixels = checked
                }
                RowLayout {
                    visible: window.uc !== null && window.uc.canDetectADBadPixels
                    enabled: window.uc !== null && window.uc.detectADBadPixels
                    CountField {
                        objectName: "adMinField"
                        value: window.uc ? window.uc.adMin : 0
                        onValueModified: window.uc.adMin = value
                    }
                    CountField {
                        objectName: "adMaxField"
                        value: window.uc ? window.uc.adMax : 0
                        onValueModified: window.uc.adMax = value
                    }
                }
                CheckBox {
                    visible: window.uc !== null && window.uc.canDetectGainBadPixels
                    text: qsTr("Responsivity Limit") + (window.kind === 4 ? " " + qsTr("(when turned off, removes the need for a second source)") : "")
                    checked: window.uc !== null && window.uc.detectGainBadPixels
                    onToggled: window.uc.detectGainBadPixels = checked
                }
                RowLayout {
                    visible: window.uc !== null && window.uc.canDetectGainBadPixels
                    enabled: window.uc !== null && window.uc.detectGainBadPixels
                    Repeater {
                        model: ["gainMin", "gainMax"]
                        delegate: CalibrationNumberField {
                            required property string modelData
                            objectName: modelData + "Field"
                            decimals: 6
                            value: window.uc ? window.uc[modelData] : 0
                            // Out of range or unreadable, the limit stays as it was.
                            onEdited: function(v) {
                                if (v >= 0.000001 && v <= 2000000000)
                                    window.uc[modelData] = v
                            }
                        }
                    }
                }
                CheckBox {
                    visible: window.uc !== null && window.uc.canDetectTwinklingPixels
                    text: qsTr("Detect Twinkling Pixels") + " " + qsTr("(cold source recommended)")
                    checked: window.uc !== null && window.uc.detectTwinklingPixels
                    onToggled: window.uc.detectTwinklingPixels = checked
                }
                GridLayout {
                    visible: window.uc !== null && window.uc.canDetectTwinklingPixels
                    enabled: window.uc !== null && window.uc.detectTwinklingPixels
                    columns: 2
                    Label { text: qsTr("Number of frames to acquire") }
                    CountField {
                        objectName: "twinklerNumFramesField"
                        from: 1
                        value: window.uc ? window.uc.twinklerNumFrames : 1
                        onValueModified: window.uc.twinklerNumFrames = value
                    }
                    Label { text: qsTr("Maximum Pixel Delta (Counts)") }
                    CountField {
                        objectName: "twinklingPixelDeltaField"
                        value: window.uc ? window.uc.twinklingPixelDelta : 0
                        onValueModified: window.uc.twinklingPixelDelta = value
                    }
                }
                Label {
                    objectName: "noDetectionLine"
                    visible: window.uc !== null && !window.anyDetection
                    text: qsTr("(None selected. The Bad Pixel Detection process will be skipped.)")
                }
                ColumnLayout {
                    objectName: "previousMapChoice"
                    visible: window.anyDetection
                    Label { text: qsTr("What should be done with the User Correction's previous Bad Pixel Map?") }
                    RadioButton {
                        objectName: "replaceMap"
                        text: qsTr("Replace it with the new one")
                        checked: window.uc !== null && !window.uc.keepExistingBadPixels
                        onToggled: if (checked) window.uc.keepExistingBadPixels = false
                    }
                    RadioButton {
                        objectName: "mergeMap"
                        text: qsTr("Merge it with the new one")
                        checked: window.uc !== null && window.uc.keepExistingBadPixels
                        onToggled: if (checked) window.uc.keepExistingBadPixels = true
                    }
                }
            }
        }
    }
    Component {
        id: acquireForm
        Item {
            objectName: "acquireForm"
            ColumnLayout {
                anchors.fill: parent
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    visible: window.state === window.sWaitOne || window.state === window.sWaitTwo
                    text: qsTr("Fill the field of view of your camera with the uniform temperature source (i.e. blackbody, calibration plate, etc) before proceeding.")
                }
                // The source filling the view, and the same source too far away.
                RowLayout {
                    objectName: "sourceExamples"
                    visible: window.state === window.sWaitOne || window.state === window.sWaitTwo
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 40
                    Repeater {
                        model: [{picture: "qrc:/images/BlackbodyJustRight.png", mark: "\uf00c", color: "#00ff00"},
                                {picture: "qrc:/images/BlackbodyTooFar.png", mark: "\uf00d", color: "#ff0000"}]
                        delegate: ColumnLayout {
                            required property var modelData
                            objectName: "sourceExample"
                            readonly property string picture: modelData.picture
                            readonly property string mark: modelData.mark
                            Label {
                                Layout.alignment: Qt.AlignHCenter
                                text: modelData.mark
                                font.family: "FontAwesome"
                                font.pixelSize: 28
                                color: modelData.color
                            }
                            // Loaded only while shown, and let go when the window hides.
                            Loader {
                                objectName: "sourceExamplePicture"
                                active: window.visible && parent.visible
                                Layout.preferredWidth: 240
                                Layout.preferredHeight: 180
                                sourceComponent: Image {
                                    source: modelData.picture
                                    sourceSize: Qt.size(240, 180)
                                }
                            }
                        }
                    }
                }
                Label {
                    visible: !(window.state === window.sWaitOne || window.state === window.sWaitTwo)
                    text: window.state === window.sTwinkler ? qsTr("Acquiring frames for twinklers") : qsTr("Acquiring frames for NUC")
                }
                Label {
                    visible: !(window.state === window.sWaitOne || window.state === window.sWaitTwo)
                    text: qsTr("Preset %1").arg(window.uc ? window.uc.currentPreset : 0)
                }
                Label {
                    objectName: "frameProgress"
                    visible: !(window.state === window.sWaitOne || window.state === window.sWaitTwo)
                    text: window.frameProgressText()
                }
                BusyIndicator { running: !(window.state === window.sWaitOne || window.state === window.sWaitTwo) }
            }
        }
    }
    Component {
        id: computeForm
        ColumnLayout {
            objectName: "computeForm"
            Label { text: window.kind === 4 ? qsTr("Finding bad pixels") : qsTr("Computing coefficients") }
            BusyIndicator { running: true }
        }
    }
    Component {
        id: previewForm
        ScrollView {
            objectName: "previewForm"
            ColumnLayout {
                width: parent.width
                readonly property bool ok: window.uc !== null && window.uc.nucResult === 0
                Label { visible: parent.ok; text: qsTr("Acquisition complete.") }
                Label { visible: parent.ok; text: qsTr("Check the Imagery View to see the corrected image.") }
                Label { visible: !parent.ok; text: qsTr("The correction process failed.") }
                Label {
                    visible: window.uc !== null && window.uc.nucResult === 2
                    text: qsTr("Unable to download factory Bad Pixel List.")
                }
                Label {
                    visible: window.uc !== null && window.uc.nucResult === 3
                    text: qsTr("Unable to acquire frames.")
                }
                Label { visible: !window.detectionRan; text: qsTr("(Bad Pixel Detection not performed)") }
                // The rows the saved report has; read again when the run reaches a state.
                readonly property var reportRows: window.state === window.sDone && window.windowModel && window.uc
                                                  ? window.windowModel.reportRows(window.uc) : []
                Column {
                    objectName: "reportGrid"
                    visible: parent.ok && window.detectionRan
                    readonly property var rows: parent.reportRows
                    spacing: 4
                    Row {
                        Item { width: 260; height: 1 }
                        Repeater {
                            model: window.uc ? window.uc.nucPresets : null
                            delegate: Label { required property var item; width: 150; text: qsTr("Preset %1").arg(item.preset); font.bold: true }
                        }
                    }
                    Repeater {
                        model: parent.rows
                        delegate: Row {
                            required property var modelData
                            Label {
                                width: 260
                                text: modelData.title
                                font.bold: modelData.heading
                                leftPadding: modelData.heading ? 0 : 10
                            }
                            Repeater {
                                model: modelData.cells
                                delegate: Label { required property string modelData; width: 150; text: modelData }
                            }
                        }
                    }
                }
                Button {
                    objectName: "saveReportButton"
                    visible: parent.ok && window.detectionRan
                    text: qsTr("Save Report")
                    onClicked: {
                        reportDialog.selectedFile = reportDialog.currentFolder + "/" + window.windowModel.generateReportFilename()
                        QuickDialogs.show(reportDialog, "FileDialog", typeof app !== "undefined" ? app : null)
                    }
                }
                Switch {
                    text: qsTr("Use Correction")
                    visible: window.documentModel !== null && (window.documentModel.hasNucMask & window.documentModel.availablePresets) !== 0
                    checked: window.documentModel !== null && window.documentModel.applyNuc
                    onToggled: window.documentModel.applyNuc = checked
                }
                Switch {
                    text: qsTr("Use Bad Pixel Replacement")
                    visible: window.detectionRan
                    checked: window.documentModel !== null && window.documentModel.applyBP
                    onToggled: window.documentModel.applyBP = checked
                }
                Switch {
                    objectName: "showBadPixelsSwitch"
                    text: qsTr("Display Bad Pixel Map")
                    visible: window.detectionRan
                    checked: window.documentModel !== null && window.documentModel.showBadPixels
                    onToggled: window.documentModel.showBadPixels = checked
                }
            }
        }
    }

    // Detection settings chosen again over the frames already acquired.
    Dialog {
        id: recomputeDialog
        objectName: "recomputeDialog"
        property bool factory: false
        property bool ad: false
        property bool gain: false
        property bool twinkling: false
        readonly property bool anyOption: factory || ad || gain || twinkling
        title: qsTr("Recompute Bad Pixels")
        modal: true
        width: 700
        height: 700
        anchors.centerIn: parent
        onAboutToShow: {
            factory = window.uc.useFactoryBadPixels
            ad = window.uc.detectADBadPixels
            gain = window.uc.detectGainBadPixels
            twinkling = window.uc.detectTwinklingPixels
        }
        ColumnLayout {
            anchors.fill: parent
            Label { text: qsTr("The bad pixels will be recomputed from the changes made below.") }
            Label { text: qsTr("%1 frames were already acquired from each combination of preset and source.").arg(window.uc ? window.uc.numFrames : 0) }
            CheckBox {
                visible: window.uc !== null && window.uc.canUseFactoryBadPixels
                text: qsTr("Use Camera's Factory Bad Pixel Map")
                checked: recomputeDialog.factory
                onToggled: recomputeDialog.factory = checked
            }
            CheckBox {
                visible: window.uc !== null && window.uc.haveSourceOne
                text: qsTr("A/D Count Limits")
                checked: recomputeDialog.ad
                onToggled: recomputeDialog.ad = checked
            }
            CheckBox {
                visible: window.uc !== null && window.uc.haveSourceTwo
                text: qsTr("Responsivity Limit")
                checked: recomputeDialog.gain
                onToggled: recomputeDialog.gain = checked
            }
            CheckBox {
                visible: window.uc !== null && window.uc.haveTwinklerSource
                text: qsTr("Detect Twinkling Pixels")
                checked: recomputeDialog.twinkling
                onToggled: recomputeDialog.twinkling = checked
            }
            Label {
                visible: window.uc !== null && (!window.uc.haveSourceOne || !window.uc.haveSourceTwo || !window.uc.haveTwinklerSource)
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
                text: qsTr("These options cannot be changed. They were initially turned off, so no frames were collected.")
            }
            Label {
                objectName: "noOptionWarning"
                visible: !recomputeDialog.anyOption
                text: qsTr("At least one option must be selected.")
            }
        }
        footer: DialogButtonBox {
            Button {
                objectName: "recomputeAccept"
                text: qsTr("Recompute")
                enabled: recomputeDialog.anyOption
                onClicked: {
                    window.uc.useFactoryBadPixels = recomputeDialog.factory
                    window.uc.detectADBadPixels = recomputeDialog.ad
                    window.uc.detectGainBadPixels = recomputeDialog.gain
                    window.uc.detectTwinklingPixels = recomputeDialog.twinkling
                    if (forms.depth > 1)
                        forms.pop()
                    recomputeDialog.close()
                    window.uc.recompute()
                }
            }
            Button { text: qsTr("Cancel"); onClicked: recomputeDialog.close() }
        }
    }
    Dialog {
        id: closeDialog
        objectName: "closeDialog"
        readonly property bool done: window.state === window.sDone
        title: qsTr("Confirm")
        modal: true
        width: 420
        anchors.centerIn: parent
        Label { text: closeDialog.done ? qsTr("Discard this correction?") : qsTr("Stop this process and close this window?") }
        footer: DialogButtonBox {
            Button {
                text: closeDialog.done ? qsTr("Discard and Close") : qsTr("Stop and Close")
                onClicked: {
                    closeDialog.close()
                    if (!closeDialog.done)
                        window.uc.cancel()
                    window.uc.discard()
                    window.closeByButton()
                }
            }
            Button {
                text: closeDialog.done ? qsTr("Don't Close") : qsTr("Continue")
                onClicked: closeDialog.close()
            }
        }
    }
    Dialogs.FileDialog {
        id: reportDialog
        title: qsTr("Save Report File")
        fileMode: Dialogs.FileDialog.SaveFile
        nameFilters: [qsTr("Report files") + " (*.html)"]
        currentFolder: window.lastFolder
        onAccepted: {
            var s = QuickDialogs.savedFile(reportDialog).toString()
            window.lastFolder = s.substring(0, s.lastIndexOf("/"))
            window.windowModel.saveBadPixelReport(s, window.uc, window.realtime ? window.realtime.cameraInfo.identity : "")
        }
    }
}
