import QtQuick
import com.vyra 1.0

// The painted image of the imagery view with its bindings to the document, the ROI list
// and the settings. Kept in its own file so that the module still loads, with a notice in
// place of the image, where the painted item cannot be made.
RoiImageView {
    id: view
    property var document: null
    property var module: null
    property var backend: null
    readonly property var settings: backend ? backend.appSettingsModel : null

    function precisionFor(unitType) {
        // Field 14: the on-image ROI statistics; the revision makes the bindings follow a
        // saved or reset precision.
        return settings && settings.precisionRevision >= 0 ? settings.getPrecisionForUnitTypeAndField(unitType, 14) : 2
    }

    rois: module ? module.roiListModel : null
    pipRoi: document ? document.imageEnhancement.kfxFusionPIPWindow : Qt.rect(0, 0, 0, 0)
    autoEditAfterAdd: true
    centerWhenStretched: true
    realSize: document ? document.imageSize : Qt.size(0, 0)
    // The picker marks pixels; ROIs drawn over them would hide what is marked.
    showRois: (backend ? backend.showAllRois : true) && !badPixelPickerEnabled
    drawRoiNames: settings ? settings.drawRoiNames : true
    drawMinMaxMarkers: settings ? settings.drawRoiMaxMin : true
    drawOnImageStat: settings ? settings.drawOnImageStat : true
    defaultNamePos: settings ? settings.defaultRoiLabelPosition : 0
    defaultOnImageStat: settings ? settings.defaultRoiOnImageStat : 0
    textOpacity: settings ? settings.roiLabelOpacity : 0.7
    textPixelSize: settings ? settings.roiLabelPixelSize : 11
    statTemperaturePrecision: precisionFor(5)
    statRadiancePrecision: precisionFor(4)
    statCountPrecision: precisionFor(0)
    hFlip: document ? document.imageViewHFlip : false
    vFlip: document ? document.imageViewVFlip : false
    angle: document ? document.imageViewAngle : 0

    // The picture comes from the document in C++, never through a script value; the item
    // keeps its last picture once the document goes before it.
    imageDocument: view.document

    // The picture-in-picture window edited on the image goes to the fusion.
    // The fusion ignores a window it holds already, so the copy back is harmless.
    onPipRoiChanged: if (document) document.imageEnhancement.kfxFusionPIPWindow = pipRoi
}
