import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import com.vyra.zvkir 1.0
import com.vyra.zvkcamui 1.0

// The alignment wizard of one document: sensor windows (live sources), the point count,
// the points on both images with the parallax parameters and the live preview, the
// recommended windows, and the final preview.
ApplicationWindow {
    id: win
    objectName: "alignmentWindow"
    property var documentModel: null
    readonly property var m: documentModel ? documentModel.alignment : null

    title: qsTr("Alignment")
    closesOnEscape: true
    width: 960
    height: 768
    color: "#262626"

    onVisibleChanged: {
        if (!documentModel)
            return
        documentModel.wantIR = visible
        documentModel.wantVisible = visible
        if (visible && m)
            m.start()
    }
    onClosing: function(close) { if (m && m.busy) close.accepted = false }

    // Pages 0 and 1: one sensor window.
    component WindowPage: ColumnLayout {
        id: page
        property bool infrared: true
        readonly property QtObject model: win.m
        spacing: 6
        RadioButton {
            text: qsTr("Use full window (recommended)")
            checked: model ? (page.infrared ? model.irWindowUseFull : model.visWindowUseFull) : true
            onClicked: if (page.infrared) model.irWindowUseFull = true; else model.visWindowUseFull = true
        }
        RadioButton {
            text: qsTr("Use manual window")
            checked: model ? !(page.infrared ? model.irWindowUseFull : model.visWindowUseFull) : false
            onClicked: if (page.infrared) model.irWindowUseFull = false; else model.visWindowUseFull = false
        }
        WindowEditor {
            Layout.fillWidth: true
            Layout.fillHeight: true
            image: win.documentModel ? (page.infrared ? win.documentModel.irImage : win.documentModel.visibleImage) : undefined
            window: model ? (page.infrared ? model.irWindow : model.visWindow) : Qt.rect(0, 0, 0, 0)
            currentWindow: model ? (page.infrared ? model.irWindowCurrent : model.visWindowCurrent) : Qt.rect(0, 0, 0, 0)
            minimumSize: model ? (page.infrared ? model.irWindowMinSize : model.visWindowMinSize) : Qt.size(4, 4)
            maximumSize: model ? (page.infrared ? model.irWindowMaxSize : model.visWindowMaxSize) : Qt.size(4, 4)
            increment: model ? (page.infrared ? model.irWindowIncrement : model.visWindowIncrement) : Qt.point(1, 1)
            // Later, so that the model's change does not re-enter this binding.
            onWindowChanged: Qt.callLater(function() {
                if (model) { if (page.infrared) model.irWindow = window; else model.visWindow = window }
            })
        }
        GridLayout {
            columns: 4
            readonly property rect w: model ? (page.infrared ? model.irWindow : model.visWindow) : Qt.rect(0, 0, 0, 0)
            readonly property size maxSize: model ? (page.infrared ? model.irWindowMaxSize : model.visWindowMaxSize) : Qt.size(4, 4)
            readonly property size minSize: model ? (page.infrared ? model.irWindowMinSize : model.visWindowMinSize) : Qt.size(4, 4)
            readonly property point inc: model ? (page.infrared ? model.irWindowIncrement : model.visWindowIncrement) : Qt.point(1, 1)
            function store(x, y, width, height) {
                var r = Qt.rect(x, y, width, height)
                if (page.infrared) model.irWindow = r; else model.visWindow = r
            }
            Label { text: qsTr("Width:") }
            SpinBox { from: parent.minSize.width; to: parent.maxSize.width; stepSize: parent.inc.x; value: parent.w.width
                onValueModified: parent.store(parent.w.x, parent.w.y, value, parent.w.height) }
            Label { text: qsTr("Height:") }
            SpinBox { from: parent.minSize.height; to: parent.maxSize.height; stepSize: parent.inc.y; value: parent.w.height
                onValueModified: parent.store(parent.w.x, parent.w.y, parent.w.width, value) }
            Label { text: qsTr("X Offset:") }
            SpinBox { from: 0; to: parent.maxSize.width; stepSize: parent.inc.x; value: parent.w.x
                onValueModified: parent.store(value, parent.w.y, parent.w.width, parent.w.height) }
            Label { text: qsTr("Y Offset:") }
            SpinBox { from: 0; to: parent.maxSize.height; stepSize: parent.inc.y; value: parent.w.y
                onValueModified: parent.store(parent.w.x, value, parent.w.width, parent.w.height) }
        }
        Button {
            text: qsTr("Reset to current")
            enabled: model ? (page.infrared ? model.irWindowDirty : model.visWindowDirty) : false
            onClicked: if (page.infrared) model.revertIRWindow(); else model.revertVisWindow()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        enabled: win.m ? !win.m.busy : false

        StackLayout {
            id: pages
            objectName: "alignmentPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: win.m ? win.m.step : 0

            WindowPage { infrared: true }
            WindowPage { infrared: false }

            ColumnLayout {
                RadioButton {
                    text: qsTr("Use 3 points (recommended)")
                    checked: win.m ? win.m.numPoints === 3 : true
                    onClicked: win.m.numPoints = 3
                }
                RadioButton {
                    objectName: "fourPoints"
                    text: qsTr("Use 4 points (may result in image distortion)")
                    checked: win.m ? win.m.numPoints === 4 : false
                    onClicked: win.m.numPoints = 4
                }
                Item { Layout.fillHeight: true }
            }

            ColumnLayout {
                RowLayout {
                    id: panes
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    AlignmentPane {
                        id: irPane
                        objectName: "irPane"
                        title: qsTr("IR Camera")
                        visible: !visPane.maximised && !alignedPane.maximised
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        image: win.documentModel ? win.documentModel.irImage : undefined
                        points: win.m ? win.m.irPoints : []
                        onPointsEdited: function(p) { if (win.m) win.m.irPoints = p }
                    }
                    AlignmentPane {
                        id: visPane
                        objectName: "visPane"
                        title: qsTr("Vis Camera")
                        visible: !irPane.maximised && !alignedPane.maximised
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        image: win.documentModel ? win.documentModel.visibleImage : undefined
                        points: win.m ? win.m.visiblePoints : []
                        onPointsEdited: function(p) { if (win.m) win.m.visiblePoints = p }
                    }
                    AlignmentPane {
                        id: alignedPane
                        objectName: "alignedPane"
                        title: qsTr("Aligned Data")
                        editable: false
                        visible: previewSwitch.checked && !irPane.maximised && !visPane.maximised
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        image: win.m ? win.m.alignedImage : undefined
                        ToolButton {
                            text: "\uf013"
                            font.family: "FontAwesome"
                            onClicked: fusionPopup.open()
                            Popup {
                                id: fusionPopup
                                ColumnLayout {
                                    ComboBox {
                                        model: [qsTr("Blend"), qsTr("KFX"), qsTr("Visible")]
                                        currentIndex: win.m ? win.m.fusionMode : 2
                                        onActivated: function(index) { win.m.fusionMode = index }
                                    }
                                    Slider {
                                        from: 0; to: 1
                                        visible: win.m ? win.m.fusionMode !== AlignmentModel.FUSION_KFX : true
                                        enabled: win.m ? win.m.fusionMode === AlignmentModel.FUSION_BLENDING : false
                                        value: win.m ? win.m.fusionBlend : 0.5
                                        onMoved: win.m.fusionBlend = value
                                    }
                                    Slider {
                                        from: 0; to: 6
                                        visible: win.m ? win.m.fusionMode === AlignmentModel.FUSION_KFX : false
                                        value: win.m ? win.m.fusionAlpha : 2
                                        onMoved: win.m.fusionAlpha = value
                                    }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Label { text: qsTr("Target Distance (m):") }
                    TextField {
                        text: win.m ? win.m.targetDistance.toFixed(3) : ""
                        validator: DoubleValidator { bottom: 0 }
                        onEditingFinished: {
                            win.m.targetDistance = Number.fromLocaleString(Qt.locale(), text)
                            win.m.calculateAlignment()
                        }
                    }
                    Button {
                        objectName: "paramsButton"
                        text: qsTr("Params")
                        onClicked: paramsPopup.open()
                        Popup {
                            id: paramsPopup
                            // Above the button: the row sits at the window's bottom edge.
                            y: -height - 4
                            GridLayout {
                                columns: 2
                                Label { text: qsTr("IR Pixel Pitch (um):") }
                                TextField { text: win.m ? win.m.irPixelPitch.toFixed(1) : ""; onEditingFinished: win.m.irPixelPitch = Number(text) }
                                Label { text: qsTr("IR Focal Length (mm):") }
                                TextField { text: win.m ? win.m.irFocalLength.toFixed(1) : ""; onEditingFinished: win.m.irFocalLength = Number(text) }
                                Label { text: qsTr("Vis Pixel Pitch (um):") }
                                TextField { text: win.m ? win.m.visPixelPitch.toFixed(1) : ""; onEditingFinished: win.m.visPixelPitch = Number(text) }
                                Label { text: qsTr("Vis Focal Length (mm):") }
                                TextField { text: win.m ? win.m.visFocalLength.toFixed(1) : ""; onEditingFinished: win.m.visFocalLength = Number(text) }
                                Button {
                                    objectName: "parallaxUpdateButton"
                                    text: qsTr("Update")
                                    onClicked: win.m.calculateAlignment()
                                }
                            }
                        }
                    }
                    Switch { id: previewSwitch; text: qsTr("Show aligned preview"); checked: true }
                }
                // Why the camera geometry gave no points, until it gives some.
                Label {
                    objectName: "parallaxMessage"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: win.m ? win.m.parallaxMessage : ""
                    color: "orange"
                    wrapMode: Text.WordWrap
                }
            }

            ColumnLayout {
                Switch {
                    text: qsTr("Automatically resize the visible window to discard unused pixels (recommended)")
                    enabled: win.m ? win.m.visCanWindow : false
                    checked: win.m ? win.m.autoResizeVisWindow : true
                    onToggled: win.m.autoResizeVisWindow = checked
                }
                Label {
                    readonly property rect r: win.m ? win.m.autoVisWindow : Qt.rect(0, 0, 0, 0)
                    text: qsTr("Recommended window: %1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height)
                }
                Label {
                    visible: win.m ? win.m.incompleteOverlap : false
                    color: "orange"
                    text: qsTr("Warning: there is incopmlete overlap of the visible and ir data.")
                }
                Switch {
                    id: manualSwitch
                    text: qsTr("Manually resize the IR window")
                    checked: win.m ? win.m.manualResizeIRWindow : false
                    onToggled: win.m.manualResizeIRWindow = checked
                }
                WindowEditor {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    enabled: manualSwitch.checked
                    image: win.m ? win.m.alignedImage : undefined
                    window: win.m ? win.m.manualIRWindow : Qt.rect(0, 0, 0, 0)
                    currentWindow: win.m ? win.m.irWindow : Qt.rect(0, 0, 0, 0)
                    minimumSize: win.m ? win.m.irWindowMinSize : Qt.size(4, 4)
                    maximumSize: win.m ? win.m.irWindowMaxSize : Qt.size(4, 4)
                    increment: win.m ? win.m.irWindowIncrement : Qt.point(1, 1)
                    onWindowChanged: Qt.callLater(function() { if (win.m && manualSwitch.checked) win.m.manualIRWindow = window })
                }
                RowLayout {
                    Button { text: qsTr("Reset to current"); enabled: win.m ? win.m.manualIRWindowDirty : false; onClicked: win.m.revertManualIRWindowToCurrent() }
                    Button { text: qsTr("Reset to recommended"); enabled: win.m ? win.m.manualIRWindowDirty : false; onClicked: win.m.revertManualIRWindowToRecommended() }
                }
            }

            AlignmentPane {
                objectName: "finalPane"
                title: qsTr("Aligned Data")
                editable: false
                image: win.m ? win.m.alignedImage : undefined
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Button { text: qsTr("Cancel"); onClicked: { win.m.cancel(); win.close() } }
            Button { text: qsTr("Previous"); enabled: win.m ? win.m.canPrev : false; onClicked: win.m.prev() }
            Button {
                objectName: "nextButton"
                text: win.m && win.m.canFinish ? qsTr("Finish") : qsTr("Next")
                enabled: win.m ? (win.m.canNext || win.m.canFinish) : false
                onClicked: {
                    if (win.m.canFinish) {
                        win.m.finish()
                        win.close()
                    } else {
                        win.m.next()
                    }
                }
            }
            Button {
                text: qsTr("Apply")
                enabled: win.m ? win.m.step === AlignmentModel.STEP_PREVIEW : false
                onClicked: win.m.apply()
            }
        }
    }
}
