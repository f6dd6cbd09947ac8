import QtQuick
import QtQuick.Controls
import "../controls"
import "../icons"
import "../usercal"

// The bottom tool bar of an imagery view: export and playback at the left for a recording,
// the camera's recording buttons in their place for a live camera, the perception buttons at
// the right. The buttons only ask the module to open its popups, set the player or call the
// camera layer's objects; where a subsystem is not there yet the module says so.
Rectangle {
    id: bar
    // The imagery view module item: it opens the popups and shows messages.
    property var module: null
    property var document: null
    readonly property var player: document ? document.filePlayer : null
    readonly property bool multiFrame: player !== null && player.numFrames > 1
    // Near the frame's minimum width the perception buttons go to "More Actions": for a
    // recording the object-parameter and filter buttons, for a camera, whose bar holds more,
    // then also image enhancement, spatial calibration and the palettes.
    property int minimumFrameWidth: typeof app !== "undefined" && app && app.minimumFrameWidth ? app.minimumFrameWidth : 590
    readonly property int presetsWidth: presetsShown ? 28 : 0
    readonly property bool narrow: width <= minimumFrameWidth + (isLive ? 3 * 28 + presetsWidth : 2 * 28)
                                   || foldRoom < objectParametersNeed
    readonly property bool enhancementHidden: isLive && width <= minimumFrameWidth + 2 * 28 + presetsWidth
                                              || foldRoom < enhancementNeed
    readonly property bool spatialCalibrationHidden: isLive && width <= minimumFrameWidth + 28 + presetsWidth
                                                     || foldRoom < spatialCalibrationNeed
    readonly property bool palettesHidden: isLive && width <= minimumFrameWidth + presetsWidth || foldRoom < palettesNeed
    // A layout's frame may be far narrower than that: there the buttons go on folding, the
    // least used first, until the rest fits beside the export, playback or camera buttons and
    // "More Actions", which always show. Each need is the width of the buttons that fold
    // after it, its own included. A bar not given its width yet folds none of them: the row
    // would lay them out folded and, shown again, they would share one place until it lays
    // them out anew.
    readonly property real foldRoom: width <= 0 ? Infinity : width - left.x - left.width - perception.anchors.rightMargin - moreButton.implicitWidth
                                     - (playback.visible ? playback.width + 15 : 0) - (camera.visible ? camera.width + 15 : 0)
    readonly property bool nucToggleShown: document !== null && (isLive || document.hasNucMask !== 0)
    readonly property bool badPixelToggleShown: document !== null && (isLive || document.hasBPMask !== 0)
    readonly property real unitsNeed: unitsButton.implicitWidth
    readonly property real cameraControllerNeed: unitsNeed + (realtime !== null ? 28 : 0)
    readonly property real presetsNeed: cameraControllerNeed + presetsWidth
    readonly property real nucToggleNeed: presetsNeed + (nucToggleShown ? 34 : 0)
    readonly property real badPixelToggleNeed: nucToggleNeed + (badPixelToggleShown ? 34 : 0)
    readonly property real plotModulesNeed: badPixelToggleNeed + 28
    readonly property real tableModulesNeed: plotModulesNeed + 28
    readonly property real userCorrectionNeed: tableModulesNeed + (isLive ? 28 : 0)
    readonly property real palettesNeed: userCorrectionNeed + 28
    readonly property real spatialCalibrationNeed: palettesNeed + 28
    readonly property real enhancementNeed: spatialCalibrationNeed + 28
    readonly property real objectParametersNeed: enhancementNeed + 2 * 28
    readonly property bool userCorrectionHidden: isLive && foldRoom < userCorrectionNeed
    readonly property bool tableModulesHidden: foldRoom < tableModulesNeed
    readonly property bool plotModulesHidden: foldRoom < plotModulesNeed
    readonly property bool badPixelToggleHidden: badPixelToggleShown && foldRoom < badPixelToggleNeed
    readonly property bool nucToggleHidden: nucToggleShown && foldRoom < nucToggleNeed
    readonly property bool presetsHidden: presetsShown && foldRoom < presetsNeed
    readonly property bool cameraControllerHidden: realtime !== null && foldRoom < cameraControllerNeed
    readonly property bool unitsHidden: foldRoom < unitsNeed
    readonly property color foreground: "#cccccc"
    readonly property color accentBlue: "#18aae2"
    readonly property color accentGreen: "#00ff00"
    readonly property color accentYellow: "#ffd800"
    readonly property color accentRed: "#ff0000"
    readonly property color accentOrange: "#ff6a00"
    readonly property bool isLive: document !== null && document.isLive
    // Only a live camera offers the user bad-pixel picker; while it is on, the bar holds just
    // what editing needs.
    property bool badPixelPickerOn: false
    readonly property bool badPixelEditing: badPixelPickerOn && isLive
    readonly property bool presetsShown: document !== null && (document.isSequencing || document.isSuperframing)
    readonly property bool prerelease: typeof backend !== "undefined" && backend !== null && backend.isPrerelease === true

    // The camera layer's objects of a live document; null for a recording.
    readonly property var realtime: isLive && document.realtime !== undefined ? document.realtime : null
    readonly property var record: realtime !== null && realtime.record !== undefined ? realtime.record : null
    readonly property bool recording: record !== null && record.recording
    readonly property var recordStatus: record !== null ? record.status : null
    readonly property bool recordMemoryError: recordStatus !== null && (recordStatus.notEnoughMemory
        || recordStatus.preTriggerMemoryLimitExceeded || recordStatus.memoryLimitExceeded || recordStatus.unableToWrite)
    // The largest unsigned 64-bit count means the recorder does not know.
    readonly property bool droppedFramesInAPeriod: recordStatus !== null && recordStatus.droppedFrames !== 0
                                                   && recordStatus.droppedFrames !== 18446744073709551615
    readonly property color recordInfoColour: recordMemoryError ? accentRed
        : droppedFramesInAPeriod || (!recording && recordStatus !== null && recordStatus.preTriggerFilling) ? accentYellow
        : recording ? accentGreen : foreground
    // What the recorder's status adds to "Record Info": the first condition that holds.
    function recordInfoSuffix() {
        var status = recordStatus
        if (status === null)
            return ""
        if (status.notEnoughMemory)
            return qsTr(" - Not enough memory to record")
        if (status.preTriggerMemoryLimitExceeded)
            return qsTr(" - Pre-Trigger memory limit exceeded")
        if (status.memoryLimitExceeded)
            return qsTr(" - Memory limit exceeded")
        if (status.unableToWrite)
            return qsTr(" - Unable to write to file")
        if (droppedFramesInAPeriod)
            return qsTr(" - Dropped frames in at least one period")
        if (status.preTriggerFilling)
            return qsTr(" - Pre-Trigger buffer is being filled")
        if (recording)
            return qsTr(" - Recording")
        return ""
    }
    // The record button: start, stop, abort, then ask before discarding what is unwritten.
    function recordPressed() {
        if (!record)
            return
        if (!record.recording) {
            record.start()
        } else if (record.abortCalled) {
            terminateRequested()
        } else if (record.stopCalled) {
            record.abort()
            recordInfoShowRequested()
        } else {
            record.stop()
            if (record.settings.postTriggerEnabled || record.recording)
                recordInfoShowRequested()
        }
    }

    signal popupRequested(string which, var button)
    // The record information popup should be shown (after a stop or an abort).
    signal recordInfoShowRequested()
    // The recording was aborted already: the module asks before terminating it.
    signal terminateRequested()
    // Ends the bad-pixel editing, keeping the marked pixels or not.
    signal badPixelEditingFinished(bool accept)

    height: 34
    color: "#272727"

    function unitName() {
        if (!document)
            return ""
        switch (document.unit) {
        case 2: case 5:
            return [qsTr("Celsius"), qsTr("Fahrenheit"), qsTr("Kelvin"), qsTr("Rankine")][document.tempType] || qsTr("Invalid Unit")
        case 0: return qsTr("Counts")
        case 1: case 4: return qsTr("Radiance")
        case 3: return qsTr("Object Signal")
        case 11: return qsTr("RGB Average")
        case 8: return qsTr("Red Channel")
        case 9: return qsTr("Green Channel")
        case 10: return qsTr("Blue Channel")
        default: return qsTr("Invalid Unit")
        }
    }
    function unitIcon() {
        if (!document)
            return ""
        switch (document.unit) {
        case 4: case 5: return "\uf275"  // industry: factory calibration
        case 1: case 2: return "\uf007"  // user: user calibration
        case 0: case 3: case 8: case 9: case 10: case 11: return "\uf05e"  // not calibrated
        default: return "\uf071"
        }
    }
    // Draws the eye to the enhancement button after the enhancement changed elsewhere.
    function blinkEnhancement() {
        blink.restart()
    }
    // "A" for every preset in turn, "SF" for whole superframes, else the preset's number.
    function presetLabel() {
        if (!document)
            return ""
        if (document.activePreset === -1)
            return "A"
        if (document.activePreset === -2)
            return "SF"
        return String(document.activePreset)
    }
    // A correction mask is usable when it covers a preset that the recording has.
    function maskUsable(mask) {
        return document !== null && (mask & document.availablePresets) !== 0
    }
    function filterColour() {
        switch (document ? document.filterStatus : 0) {
        case 1: return accentYellow
        case 2: return accentRed
        default: return accentGreen
        }
    }
    // `what` names the feature, singular or plural: the modal verb reads with either.
    function notAvailable(what) {
        if (module)
            module.showMessage(qsTr("%1 cannot be used yet.").arg(what), 3000)
    }

    // An entry of "More Actions", there only while its button is hidden.
    component OverflowItem: MenuItem {
        property bool shown: true
        visible: shown
        height: shown ? implicitHeight : 0
    }
    // A correction toggle of "More Actions", checked while the correction is on; the click
    // that checks it asks for the change, and the check then follows the correction again.
    component OverflowToggle: OverflowItem {
        id: overflowToggle
        property bool on: false
        signal flipped()
        checkable: true
        checked: on
        onTriggered: {
            flipped()
            checked = Qt.binding(function() { return overflowToggle.on })
        }
    }
    component BarButton: IconButton {
        id: barButton
        // A small check mark or cross at the lower right telling whether the setting is on.
        property string badge: ""
        property color badgeColor: bar.foreground
        implicitWidth: 28
        implicitHeight: 34
        glyphPixelSize: 18
        glyphColor: enabled ? "#cccccc" : "#6c6c72"
        Text {
            visible: barButton.badge.length > 0
            anchors { right: parent.right; bottom: parent.bottom; rightMargin: 1; bottomMargin: 3 }
            text: barButton.badge
            font.family: "FontAwesome"
            font.pixelSize: 9
            color: barButton.badgeColor
        }
    }
    // Switches a correction of the recording on or off: the non-uniformity correction or the
    // replacement of bad pixels. Shown for a recording with a mask, and for every camera.
    component MaskToggle: ToolButton {
        id: toggle
        // The presets that have a mask, as bits.
        property int mask: 0
        property bool applied: false
        // On and usable: what the icon shows.
        readonly property bool active: enabled && applied
        property string toolTipText: ""
        // Gone to "More Actions" for want of room.
        property bool folded: false
        visible: bar.document !== null && (bar.isLive || mask !== 0) && !folded
        enabled: bar.maskUsable(mask)
        implicitWidth: 34
        implicitHeight: 34
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: toolTipText + (bar.effectivePresetText.length > 0 ? " - " + bar.effectivePresetText : "")
        Accessible.name: ToolTip.text
    }
    readonly property string effectivePresetText: module && module.model && module.model.effectivePresetOrAllText
                                                  ? module.model.effectivePresetOrAllText : ""
    // The camera's own correction covers a preset the document has.
    readonly property bool cameraNucOn: document !== null && document.realtime !== undefined && document.realtime !== null
                                        && (document.realtime.cameraModel.hasNucMask & document.availablePresets) !== 0
    component NucToggle: MaskToggle {
        id: nucToggle
        objectName: "nucToggle"
        mask: bar.document ? bar.document.hasNucMask : 0
        applied: bar.document !== null && bar.document.applyNuc
        readonly property bool bothOn: active && bar.cameraNucOn
        toolTipText: !enabled ? qsTr("User Correction Not Available")
                     : bothOn ? qsTr("Warning - Camera NUC and User NUC Are Both Active") : qsTr("Toggle User Correction On/Off")
        contentItem: NucToggleIcon {
            usable: nucToggle.enabled
            on: nucToggle.active
            bothOn: nucToggle.bothOn
        }
        onClicked: bar.document.applyNuc = !bar.document.applyNuc
    }
    component BadPixelToggle: MaskToggle {
        id: badPixelToggle
        objectName: "badPixelToggle"
        mask: bar.document ? bar.document.hasBPMask : 0
        applied: bar.document !== null && bar.document.applyBP
        toolTipText: enabled ? qsTr("Toggle Bad Pixel Correction On/Off") : qsTr("Bad Pixel Correction Not Available")
        contentItem: BadPixelToggleIcon {
            usable: badPixelToggle.enabled
            on: badPixelToggle.active
        }
        onClicked: bar.document.applyBP = !bar.document.applyBP
    }

    Row {
        id: left
        visible: !bar.badPixelEditing
        anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
        BarButton {
            id: exportButton
            objectName: "exportButton"
            visible: bar.document !== null && bar.document.isFile
            glyph: "\uf1e0"
            toolTipText: qsTr("Export")
            onClicked: bar.popupRequested("export", exportButton)
        }
    }

    Row {
        id: playback
        objectName: "playbackButtons"
        visible: bar.multiFrame && !bar.isLive && !bar.badPixelEditing
        // Centred in the room between the export and perception buttons, 15 pixels clear of
        // the perception buttons when that room is too narrow.
        x: Math.min(left.x + left.width + (perception.x - left.x - left.width - width) / 2, perception.x - 15 - width)
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: [
                {glyph: "\uf048", tip: qsTr("Go to first frame"), speed: NaN, jump: "first"},
                {glyph: "\uf049", tip: qsTr("Fast play reverse (10x)"), speed: -10},
                {glyph: "\uf04a", tip: qsTr("Play reverse"), speed: -1},
                {glyph: "\uf04d", tip: qsTr("Stop"), speed: 0},
                {glyph: "\uf04b", tip: qsTr("Play forward"), speed: 1},
                {glyph: "\uf050", tip: qsTr("Fast play forward (10x)"), speed: 10},
                {glyph: "\uf051", tip: qsTr("Go to the last frame"), speed: NaN, jump: "last"}
            ]
            delegate: BarButton {
                glyph: modelData.glyph
                toolTipText: modelData.tip
                glyphColor: (modelData.jump ? pressed : bar.player && bar.player.playSpeed === modelData.speed)
                            ? bar.accentBlue : bar.foreground
                onClicked: {
                    if (!bar.player)
                        return
                    if (modelData.jump === "first")
                        bar.player.jumpToFirst()
                    else if (modelData.jump === "last")
                        bar.player.jumpToLast()
                    else
                        bar.player.playSpeed = modelData.speed
                }
            }
        }
    }

    Row {
        id: camera
        objectName: "cameraButtons"
        visible: bar.record !== null && !bar.badPixelEditing
        // Centred as the playback buttons are, whose place it takes.
        x: Math.min(left.x + left.width + (perception.x - left.x - left.width - width) / 2, perception.x - 15 - width)
        anchors.verticalCenter: parent.verticalCenter
        BarButton {
            objectName: "prepareButton"
            enabled: !bar.recording
            glyph: "\uf2db"
            glyphColor: !enabled ? "#6c6c72" : bar.record && bar.record.prepared ? bar.accentGreen : bar.accentYellow
            toolTipText: qsTr("Prepare/Unprepare RAM for Recording")
            onClicked: bar.record.prepared ? bar.record.unprepare() : bar.record.prepare()
        }
        BarButton {
            objectName: "armButton"
            enabled: bar.record !== null && bar.record.settings.startCondition !== 0
            glyph: "\uf0e7"
            glyphColor: !enabled ? "#6c6c72" : bar.record.armed ? bar.accentBlue : bar.foreground
            toolTipText: qsTr("Arm/Disarm Recording (Start Condition)")
            onClicked: bar.record.armed ? bar.record.disarm() : bar.record.arm()
        }
        BarButton {
            id: recordButton
            objectName: "recordButton"
            readonly property bool stopped: bar.recording && bar.record.stopCalled
            readonly property bool aborted: bar.recording && bar.record.abortCalled
            property color blinkColor: bar.accentRed
            // A circle, a stop circle while recording, a square after a stop, a minus square
            // after an abort.
            glyph: !bar.recording ? "\uf111" : aborted ? "\uf146" : stopped ? "\uf0c8" : "\uf28d"
            glyphColor: bar.recording ? blinkColor : bar.accentRed
            toolTipText: !bar.recording ? qsTr("Start Recording")
                         : aborted ? qsTr("Terminate Recording (Discard Unwritten Frames)")
                         : stopped ? qsTr("Abort Recording") : qsTr("Stop Recording")
            onClicked: bar.recordPressed()
            SequentialAnimation {
                objectName: "recordBlink"
                running: bar.recording
                loops: Animation.Infinite
                onStopped: recordButton.blinkColor = bar.accentRed
                ColorAnimation {
                    target: recordButton; property: "blinkColor"
                    from: bar.accentRed; to: bar.foreground; duration: 200
                }
                ColorAnimation {
                    target: recordButton; property: "blinkColor"
                    from: bar.foreground; to: bar.accentRed; duration: 500
                }
                PauseAnimation { duration: 800 }
            }
        }
        BarButton {
            objectName: "pauseButton"
            enabled: !bar.recording
            glyph: "\uf04c"
            glyphColor: !enabled ? "#6c6c72" : bar.realtime && bar.realtime.isPaused ? bar.accentBlue : bar.foreground
            toolTipText: qsTr("Pause")
            onClicked: bar.realtime.isPaused = !bar.realtime.isPaused
        }
        BarButton {
            objectName: "snapshotButton"
            enabled: !bar.recording
            glyph: "\uf030"
            toolTipText: qsTr("Take Snapshot (Radiometric JPEG)")
            onClicked: bar.document.saveSnapshot()
        }
        BarButton {
            id: recordSettingsButton
            objectName: "recordSettingsButton"
            enabled: !bar.recording && bar.record !== null && !bar.record.prepared && !bar.record.armed
            glyph: "\uf013"
            toolTipText: qsTr("Record Settings")
            onClicked: bar.popupRequested("recordSettings", recordSettingsButton)
        }
        BarButton {
            id: recordInfoButton
            objectName: "recordInfoButton"
            glyph: "\uf05a"
            glyphColor: bar.module && bar.module.popupOpen("recordInfo") ? bar.accentBlue : bar.recordInfoColour
            toolTipText: qsTr("Record Info") + bar.recordInfoSuffix()
            onClicked: bar.popupRequested("recordInfo", recordInfoButton)
        }
    }

    Row {
        id: perception
        visible: !bar.badPixelEditing
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        BarButton {
            id: cameraControllerButton
            objectName: "cameraControllerButton"
            visible: bar.realtime !== null && !bar.cameraControllerHidden
            glyph: "\uf1de"
            glyphColor: bar.module && (bar.module.popupOpen("cameraController") || bar.module.popupOpen("noController"))
                        ? bar.accentBlue : bar.foreground
            toolTipText: qsTr("Camera Controller")
            onHoveredChanged: if (bar.module && bar.module.holdControllerPopupsOpen) bar.module.holdControllerPopupsOpen(hovered)
            onClicked: bar.popupRequested("cameraController", cameraControllerButton)
        }
        BarButton {
            id: userCorrectionButton
            objectName: "userCorrectionButton"
            // Correction and calibration of the camera belong to the camera layer: live only.
            visible: bar.isLive && !bar.userCorrectionHidden
            glyph: "\uf040"
            glyphColor: bar.module && bar.module.popupOpen("userCorrection") ? bar.accentBlue : bar.foreground
            toolTipText: qsTr("User Correction and User Calibration")
            onClicked: bar.popupRequested("userCorrection", userCorrectionButton)
        }
        BarButton {
            id: objectParametersButton
            objectName: "objectParametersButton"
            visible: !bar.narrow
            glyph: "\uf2c9"
            readonly property bool overridden: bar.document !== null && bar.document.objectParameters.override
            glyphColor: bar.module && bar.module.popupOpen("objectParameters") ? bar.accentBlue
                        : overridden ? bar.accentGreen : bar.foreground
            badge: overridden ? "\uf00c" : "\uf00d"
            badgeColor: overridden ? bar.accentGreen : bar.foreground
            toolTipText: qsTr("Object Parameters")
            onClicked: bar.popupRequested("objectParameters", objectParametersButton)
        }
        ToolButton {
            id: presetsButton
            objectName: "presetsButton"
            visible: bar.presetsShown && !bar.presetsHidden
            implicitWidth: 28
            implicitHeight: 34
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Presets")
            Accessible.name: qsTr("Presets")
            onClicked: bar.popupRequested("presets", presetsButton)
            contentItem: Text {
                text: bar.presetLabel()
                font.pixelSize: 13
                font.bold: true
                color: bar.module && bar.module.popupOpen("presets") ? bar.accentBlue : bar.foreground
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
        BarButton {
            id: filtersButton
            objectName: "filtersButton"
            visible: !bar.narrow
            glyph: "\uf0b0"
            readonly property bool active: bar.document !== null && bar.document.filterChain.filtersActive
            glyphColor: bar.module && bar.module.popupOpen("filters") ? bar.accentBlue
                        : active ? bar.filterColour() : bar.foreground
            badge: active ? "\uf00c" : "\uf00d"
            badgeColor: active ? bar.filterColour() : bar.foreground
            toolTipText: qsTr("Manage Filters")
            onClicked: bar.popupRequested("filters", filtersButton)
        }
        BarButton {
            id: enhancementButton
            objectName: "enhancementButton"
            visible: !bar.enhancementHidden
            property color blinkColor: bar.foreground
            glyph: "\uf042"
            glyphColor: bar.module && bar.module.popupOpen("enhancement") ? bar.accentBlue
                        : blink.running ? blinkColor : bar.foreground
            SequentialAnimation {
                id: blink
                loops: 6
                ColorAnimation {
                    target: enhancementButton
                    property: "blinkColor"
                    from: bar.accentBlue
                    to: bar.foreground
                    duration: 1000
                }
            }
            toolTipText: qsTr("Image Enhancement")
            onClicked: bar.popupRequested("enhancement", enhancementButton)
        }
        BarButton {
            objectName: "spatialCalibrationButton"
            visible: !bar.spatialCalibrationHidden
            glyph: "\uf125"
            readonly property bool valid: bar.document !== null && bar.document.fovModel.valid
            glyphColor: valid ? bar.accentGreen : bar.foreground
            badge: valid ? "\uf00c" : "\uf00d"
            badgeColor: glyphColor
            toolTipText: qsTr("Spatial Calibration")
            onClicked: bar.popupRequested("spatialCalibration", null)
        }
        ToolButton {
            id: paletteButton
            objectName: "paletteButton"
            visible: !bar.palettesHidden
            implicitWidth: 28
            implicitHeight: 34
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Palettes")
            onClicked: bar.popupRequested("palette", paletteButton)
            contentItem: Item {
                Image {
                    anchors.centerIn: parent
                    width: 10
                    height: 24
                    sourceSize: Qt.size(1, 256)
                    source: bar.document ? bar.document.paletteSource : ""
                    cache: false
                }
            }
        }
        BarButton {
            id: tableModulesButton
            objectName: "tableModulesButton"
            visible: !bar.tableModulesHidden
            glyph: "\uf0ce"
            // A pre-release build marks itself by a barely different shade.
            glyphColor: bar.module && bar.module.popupOpen("tabular") ? bar.accentBlue
                        : bar.prerelease ? "#cbcbcb" : bar.foreground
            toolTipText: qsTr("Table-based Modules")
            onClicked: bar.popupRequested("tabular", tableModulesButton)
        }
        BarButton {
            id: plotModulesButton
            objectName: "plotModulesButton"
            visible: !bar.plotModulesHidden
            glyph: "\uf201"
            glyphColor: bar.module && bar.module.popupOpen("plots") ? bar.accentBlue : bar.foreground
            toolTipText: qsTr("Plot-based Modules")
            onClicked: bar.popupRequested("plots", plotModulesButton)
        }
        BarButton {
            id: moreButton
            objectName: "moreActionsButton"
            visible: bar.narrow
            glyph: "\uf142"
            toolTipText: qsTr("More Actions")
            onClicked: overflow.opened ? overflow.close() : overflow.open()
            Menu {
                id: overflow
                x: moreButton.width
                y: moreButton.height - height
                OverflowItem {
                    text: qsTr("Object Parameters")
                    onTriggered: bar.popupRequested("objectParameters", moreButton)
                }
                OverflowItem {
                    text: qsTr("Manage Filters")
                    onTriggered: bar.popupRequested("filters", moreButton)
                }
                OverflowItem {
                    shown: bar.enhancementHidden
                    text: qsTr("Image Enhancement")
                    onTriggered: bar.popupRequested("enhancement", moreButton)
                }
                OverflowItem {
                    shown: bar.spatialCalibrationHidden
                    text: qsTr("Spatial Calibration")
                    onTriggered: bar.popupRequested("spatialCalibration", moreButton)
                }
                OverflowItem {
                    shown: bar.palettesHidden
                    text: qsTr("Palettes")
                    onTriggered: bar.popupRequested("palette", moreButton)
                }
                OverflowItem {
                    shown: bar.userCorrectionHidden
                    text: qsTr("User Correction and User Calibration")
                    onTriggered: bar.popupRequested("userCorrection", moreButton)
                }
                OverflowItem {
                    shown: bar.tableModulesHidden
                    text: qsTr("Table-based Modules")
                    onTriggered: bar.popupRequested("tabular", moreButton)
                }
                OverflowItem {
                    shown: bar.plotModulesHidden
                    text: qsTr("Plot-based Modules")
                    onTriggered: bar.popupRequested("plots", moreButton)
                }
                OverflowToggle {
                    shown: bar.badPixelToggleHidden
                    text: qsTr("Bad Pixel Correction")
                    on: bar.document !== null && bar.document.applyBP
                    enabled: bar.maskUsable(bar.document ? bar.document.hasBPMask : 0)
                    onFlipped: bar.document.applyBP = !bar.document.applyBP
                }
                OverflowToggle {
                    shown: bar.nucToggleHidden
                    text: qsTr("User Correction")
                    on: bar.document !== null && bar.document.applyNuc
                    enabled: bar.maskUsable(bar.document ? bar.document.hasNucMask : 0)
                    onFlipped: bar.document.applyNuc = !bar.document.applyNuc
                }
                OverflowItem {
                    shown: bar.presetsHidden
                    text: qsTr("Presets") + " (" + bar.presetLabel() + ")"
                    onTriggered: bar.popupRequested("presets", moreButton)
                }
                OverflowItem {
                    shown: bar.cameraControllerHidden
                    text: qsTr("Camera Controller")
                    onTriggered: bar.popupRequested("cameraController", moreButton)
                }
                OverflowItem {
                    shown: bar.unitsHidden
                    text: qsTr("Units") + " (" + bar.unitName() + ")"
                    onTriggered: bar.popupRequested("units", moreButton)
                }
            }
        }
        NucToggle { folded: bar.nucToggleHidden }
        BadPixelToggle { folded: bar.badPixelToggleHidden }
        ToolButton {
            id: unitsButton
            objectName: "unitsButton"
            visible: !bar.unitsHidden
            implicitHeight: 34
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Units")
            onClicked: bar.popupRequested("units", unitsButton)
            contentItem: Row {
                spacing: 4
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.unitName()
                    color: bar.module && bar.module.popupOpen("units") ? bar.accentBlue : bar.foreground
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.unitIcon()
                    font.family: "FontAwesome"
                    font.pixelSize: 12
                    color: bar.foreground
                }
            }
        }
    }

    // In place of the other buttons while user bad pixels are marked.
    Row {
        id: badPixelBar
        objectName: "badPixelEditingBar"
        visible: bar.badPixelEditing
        anchors { left: parent.left; leftMargin: 8; verticalCenter: parent.verticalCenter }
        spacing: 8
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Editing User Bad Pixels")
            color: bar.accentOrange
        }
        NucToggle {}
        BadPixelToggle {}
        Button {
            objectName: "acceptBadPixelsButton"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Accept Changes")
            ToolTip.text: qsTr("Accept Changes")
            onClicked: bar.badPixelEditingFinished(true)
        }
        Button {
            objectName: "cancelBadPixelsButton"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Cancel")
            onClicked: bar.badPixelEditingFinished(false)
        }
        BarButton {
            id: legendButton
            objectName: "badPixelLegendButton"
            glyph: "\uf059"
            toolTipText: qsTr("Help")
            onClicked: legendPopup.toggle()
        }
        BadPixelLegendPopup {
            id: legendPopup
            objectName: "badPixelLegendPopup"
            toggleButton: legendButton
            y: -height - 8
            effectivePresetNumber: bar.module && bar.module.model ? bar.module.model.effectivePresetNumber : -1
        }
    }
}
