import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0
import "../controls"
import "../controls/Icons.js" as Icons
import "../controls/Units.js" as Units

// How one document is scaled and fused: scale mode and its parameters, where level and span
// come from, the scale lock and reset, and the fusion controls of a dual recording. Reads the
// module's `model.documentModel` from its context unless `documentModel` is given.
Popup {
    id: popup
    // The fusion row's "Align..." button: the module opens the alignment window.
    signal alignmentRequested()
    property var documentModel: typeof model !== "undefined" && model ? model.documentModel : null
    // The image view whose picture-in-picture editor the fusion row drives.
    property var roiImageView: null
    readonly property var e: documentModel ? documentModel.imageEnhancement : null
    readonly property int fusionMode: e ? e.kfxFusionMode : 0
    readonly property bool typeins: e !== null && e.typeinsVisibleForFusionMinMax
    readonly property bool pipEditing: roiImageView !== null && roiImageView.pipRoiEditorEnabled === true

    function format(value) {
        if (!documentModel)
            return ""
        if (typeof app !== "undefined" && app && app.precisionByUnitTypeAndField)
            return app.precisionByUnitTypeAndField(documentModel.unit, 0, value)
        var text = Units.formatValue(Qt.locale(), documentModel.unit, 0, value, 2)
        return text === null ? "" : text
    }
    function setPipEditing(on) {
        if (roiImageView)
            roiImageView.pipRoiEditorEnabled = on
    }
    function round2(value) {
        return Math.round(value * 100) / 100
    }
    function fusionMinTyped() { return Units.readLocaleNumber(Qt.locale(), fusionMinField.text, NaN) }
    function fusionMaxTyped() { return Units.readLocaleNumber(Qt.locale(), fusionMaxField.text, NaN) }
    readonly property bool typeinsValid: {
        // Re-read whenever either text changes.
        var minText = fusionMinField.text
        var maxText = fusionMaxField.text
        var lo = fusionMinTyped()
        var hi = fusionMaxTyped()
        return !isNaN(lo) && !isNaN(hi) && lo < hi
    }
    function commitTypeins() {
        if (!typeinsValid || !e)
            return
        e.kfxFusionLevelAndSpanMin = fusionMinTyped()
        e.kfxFusionLevelAndSpanMax = fusionMaxTyped()
        e.typeinsVisibleForFusionMinMax = false
    }

    height: 126 + (e && e.kfxFusionAvailable ? 44 : 0)
    topPadding: 2
    bottomPadding: 8
    leftPadding: 8
    rightPadding: 8
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: width = implicitWidth > 628 ? implicitWidth : 628
    onVisibleChanged: if (e) e.typeinsVisibleForFusionMinMax = false
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    component RowLabel: Label {
        font.pixelSize: 12
        color: enabled ? "white" : "#6c6c72"
    }

    contentItem: ColumnLayout {
        spacing: 4
        PopupTitleBar {
            Layout.fillWidth: true
            text: qsTr("Image Enhancement")
        }

        // Fusion row.
        RowLayout {
            objectName: "fusionRow"
            visible: popup.e !== null && popup.e.kfxFusionAvailable && !popup.typeins
            spacing: 6
            RowLabel { text: qsTr("KFX/Fusion:") }
            ComboBox {
                objectName: "fusionModeBox"
                Layout.minimumWidth: 100
                model: popup.e ? popup.e.availableKFXFusionModeStrings : []
                currentIndex: popup.e ? popup.e.kfxFusionModeIndex : -1
                onActivated: function(index) {
                    popup.e.kfxFusionModeIndex = index
                    if (popup.e.kfxFusionMode !== ImageEnhancementModel.KFX_FUSION_PICTURE_IN_PICTURE)
                        popup.setPipEditing(false)
                }
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("KFX/Fusion Modes")
            }
            RangeSlider {
                id: fusionRange
                Layout.fillWidth: true
                visible: popup.fusionMode === ImageEnhancementModel.KFX_FUSION_THERMAL_FUSION
                from: 0.0
                to: 1.0
                first.value: popup.e ? popup.e.kfxFusionLevelAndSpanMinScaled : 0
                second.value: popup.e ? popup.e.kfxFusionLevelAndSpanMaxScaled : 1
                // Only the user's drags write back, so the model's own updates never echo.
                first.onMoved: if (first.pressed) popup.e.kfxFusionLevelAndSpanMinScaled = first.value
                second.onMoved: if (second.pressed) popup.e.kfxFusionLevelAndSpanMaxScaled = second.value
                hoverEnabled: true
                ToolTip.visible: hovered && !first.pressed && !second.pressed
                ToolTip.text: popup.e ? qsTr("Fusion Range Selection (%1, %2)").arg(popup.format(popup.e.kfxFusionLevelAndSpanMin))
                                        .arg(popup.format(popup.e.kfxFusionLevelAndSpanMax)) : ""
            }
            Slider {
                id: blendSlider
                Layout.fillWidth: true
                visible: popup.fusionMode === ImageEnhancementModel.KFX_FUSION_THERMAL_BLENDING
                from: 1.0
                to: 0.0
                stepSize: 0.01
                snapMode: Slider.SnapAlways
                value: popup.e ? popup.e.kfxFusionBlend : 0
                // Rounded as a number, so the stored value has two places in every locale.
                onMoved: popup.e.kfxFusionBlend = popup.round2(value)
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Blending value (%1)").arg(Units.fixed(Qt.locale(), value, 2))
            }
            Slider {
                id: alphaSlider
                objectName: "alphaSlider"
                Layout.fillWidth: true
                visible: popup.fusionMode !== ImageEnhancementModel.KFX_FUSION_THERMAL_BLENDING
                         && popup.fusionMode !== ImageEnhancementModel.KFX_FUSION_THERMAL_FUSION
                enabled: popup.fusionMode === ImageEnhancementModel.KFX_FUSION_THERMAL_KFX
                from: 0.0
                to: 6.0
                stepSize: 0.01
                snapMode: Slider.SnapAlways
                value: popup.e ? popup.e.kfxFusionHcfAlpha : 0
                onMoved: popup.e.kfxFusionHcfAlpha = popup.round2(value)
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Thermal/Photo Balance Adjustment (%1)").arg(Units.fixed(Qt.locale(), value, 2))
            }
            IconButton {
                implicitWidth: 40
                implicitHeight: 40
                visible: popup.fusionMode === ImageEnhancementModel.KFX_FUSION_THERMAL_FUSION
                glyph: "\uf040"
                onClicked: popup.e.typeinsVisibleForFusionMinMax = true
            }
            Button {
                implicitWidth: 40
                implicitHeight: 40
                objectName: "pipButton"
                // The style's side padding would leave "PIP" no room in 40 pixels.
                leftPadding: 4
                rightPadding: 4
                text: "PIP"
                font.pixelSize: 15
                enabled: popup.fusionMode === ImageEnhancementModel.KFX_FUSION_PICTURE_IN_PICTURE
                highlighted: popup.pipEditing
                onClicked: {
                    if (!popup.e || !popup.e.kfxFusionAvailable)
                        return
                    var on = !popup.pipEditing
                    popup.setPipEditing(on)
                    if (on)
                        popup.close()
                }
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Edit Picture In Picture")
            }
            Button {
                objectName: "alignButton"
                implicitHeight: 40
                text: qsTr("Align...")
                onClicked: {
                    popup.alignmentRequested()
                    popup.close()
                }
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Align the visible images onto the infrared images")
            }
        }

        // The fusion range typed in.
        RowLayout {
            objectName: "fusionTypeinRow"
            visible: popup.typeins
            spacing: 6
            onVisibleChanged: {
                if (visible && popup.e) {
                    fusionMinField.text = popup.format(popup.e.kfxFusionLevelAndSpanMin)
                    fusionMaxField.text = popup.format(popup.e.kfxFusionLevelAndSpanMax)
                }
            }
            RowLabel { text: qsTr("Fusion Range:") }
            IsothermsBoundedArrowIcon {
                objectName: "fusionMinIcon"
                showMinimumAndUpArrow: true
                iconColor: popup.typeinsValid ? "white" : "red"
            }
            TextField {
                id: fusionMinField
                objectName: "fusionMinField"
                implicitWidth: 140
                implicitHeight: 32
                selectByMouse: true
                onAccepted: popup.commitTypeins()
            }
            IsothermsBoundedArrowIcon {
                objectName: "fusionMaxIcon"
                showMaximumAndDownArrow: true
                iconColor: popup.typeinsValid ? "white" : "red"
            }
            TextField {
                id: fusionMaxField
                objectName: "fusionMaxField"
                implicitWidth: 140
                implicitHeight: 32
                selectByMouse: true
                onAccepted: popup.commitTypeins()
            }
            IconButton {
                objectName: "fusionCommitButton"
                implicitWidth: 40
                implicitHeight: 40
                glyph: "\uf00c"
                glyphColor: enabled ? "#00ff00" : "#6c6c72"
                enabled: popup.typeinsValid
                onClicked: popup.commitTypeins()
            }
            IconButton {
                implicitWidth: 40
                implicitHeight: 40
                glyph: "\uf00d"
                glyphColor: Qt.lighter("#ff0000", 1.3)
                onClicked: popup.e.typeinsVisibleForFusionMinMax = false
            }
        }

        // Scaling row.
        RowLayout {
            enabled: !popup.typeins
            opacity: popup.typeins ? 0.5 : 1.0
            spacing: 6
            RowLabel { text: qsTr("Level & Span:") }
            ComboBox {
                objectName: "levelAndSpanBox"
                Layout.minimumWidth: 180
                Layout.fillWidth: true
                model: popup.e ? popup.e.levelAndSpanStrings : []
                currentIndex: popup.e ? popup.e.levelAndSpanIndex : -1
                onActivated: function(index) { popup.e.levelAndSpanIndex = index }
            }
            RowLabel { text: qsTr("Scaling Mode:") }
            ComboBox {
                objectName: "scaleModeBox"
                Layout.minimumWidth: 180
                model: popup.e ? popup.e.availableScaleModeStrings : []
                currentIndex: popup.e ? popup.e.scaleModeIndex : -1
                onActivated: function(index) { popup.e.scaleModeIndex = index }
            }
            IconButton {
                id: definitionsButton
                implicitWidth: 40
                implicitHeight: 40
                glyph: "\uf128"
                onClicked: definitions.toggle()
                ToolTip.visible: hovered && !definitions.opened
                ToolTip.delay: 300
                ToolTip.text: qsTr("Scaling Mode Definitions")
            }
        }

        // Parameter row.
        RowLayout {
            enabled: !popup.typeins
            opacity: popup.typeins ? 0.5 : 1.0
            spacing: 6
            readonly property bool linear: popup.e !== null && popup.e.scaleMode === ImageEnhancementModel.SCALE_LINEAR
            RowLabel { text: parent.linear ? qsTr("Linear Ignore:") : qsTr("Plateau:") }
            Slider {
                Layout.fillWidth: true
                visible: parent.linear
                from: 0
                to: 100
                value: popup.e ? popup.e.linearIgnore : 0
                onMoved: popup.e.linearIgnore = Math.trunc(value)
            }
            Slider {
                objectName: "plateauSlider"
                Layout.fillWidth: true
                visible: !parent.linear
                from: 2
                to: 200
                value: popup.e ? popup.e.plateauP : 2
                onMoved: popup.e.plateauP = Math.trunc(value)
            }
            RowLabel {
                text: qsTr("LDX Sharpness:")
                enabled: popup.e !== null && popup.e.scaleMode === ImageEnhancementModel.SCALE_LDX
            }
            ComboBox {
                implicitWidth: 64
                enabled: popup.e !== null && popup.e.scaleMode === ImageEnhancementModel.SCALE_LDX
                model: ["1", "2", "3", "4", "5", "6", "7"]
                currentIndex: popup.e ? popup.e.ldxSharpness - 1 : 0
                onActivated: function(index) { popup.e.ldxSharpness = index + 1 }
            }
            IconButton {
                objectName: "lockScaleButton"
                implicitWidth: 40
                implicitHeight: 40
                glyph: popup.e && popup.e.lockScale ? "\uf023" : "\uf09c"
                checkable: true
                checked: popup.e !== null && popup.e.lockScale
                onClicked: popup.e.lockScale = !popup.e.lockScale
                ToolTip.delay: 300
                toolTipText: qsTr("Lock Scale. When enabled, may significantly reduce display frame rate.")
            }
            IconButton {
                implicitWidth: 40
                implicitHeight: 40
                glyph: "\uf0e2"
                onClicked: popup.e.reset()
                toolTipText: qsTr("Reset to Defaults")
            }
        }
    }

    Popup {
        id: definitions
        toggleButton: definitionsButton
        width: 300
        height: 80
        x: popup.width - width - popup.leftPadding
        y: -height - popup.topPadding - 4
        background: Rectangle { color: "black"; border.width: 1; border.color: Qt.lighter("#272727", 1.5) }
        contentItem: GridLayout {
            columns: 2
            columnSpacing: 0
            Repeater {
                model: [["PE", qsTr("Plateau Equalization")], ["APE", qsTr("Adaptive Plateau Equalization")],
                        ["LDX", qsTr("Layered Dynamic Expansion")]]
                delegate: Item {
                    Layout.columnSpan: 2
                    Layout.fillWidth: true
                    implicitHeight: 20
                    Label {
                        width: parent.width * 0.15
                        text: modelData[0]
                        color: "white"
                        font.pixelSize: 12
                    }
                    Label {
                        x: parent.width * 0.15
                        width: parent.width * 0.85
                        text: modelData[1]
                        color: "white"
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
