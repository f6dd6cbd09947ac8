import QtQuick
import QtTest
import com.vyra 1.0
import "qrc:/alignment"

// The spatial calibration window over a model without a document: it follows the model's
// `windowVisible`, shows "N/A" until results are set, enables Apply and Save only for
// acceptable inputs, and Cancel closes it.
Item {
    id: root
    width: 400
    height: 300

    SpatialCalibrationModel { id: calibration }

    Component {
        id: windowComponent
        SpatialCalibrationWindow { model: calibration }
    }

    TestCase {
        name: "SpatialCalibrationWindow"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var children = item.children || []
            for (var i = 0; i < children.length; ++i) {
                var found = findNamed(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_inputs_decide_apply() {
            var win = createTemporaryObject(windowComponent, root)
            verify(!win.visible)
            calibration.windowVisible = true
            tryCompare(win, "visible", true)
            compare(win.width, 480)
            compare(win.height, 600)
            compare(win.title, "Spatial Calibration")
            var content = win.contentItem
            var result = findNamed(content, "resultText")
            var status = findNamed(content, "statusText")
            var apply = findNamed(content, "applyButton")
            var save = findNamed(content, "saveButton")
            verify(result.text.indexOf("N/A") >= 0)
            compare(status.text, "Spatial calibration is not set.")

            // A width of 0 (as a workspace may restore) divides by zero: no Apply.
            calibration.selectedMethodIndex = SpatialCalibrationModel.SCM_CALC_FROM_FOV
            calibration.horizontalFov = 0.5
            calibration.fpaWidthInPixels = 0
            verify(!apply.enabled)
            verify(!save.enabled)
            calibration.fpaWidthInPixels = 640
            verify(apply.enabled)
            verify(result.text.indexOf("781.2500") >= 0, result.text)
            calibration.selectedMethodIndex = SpatialCalibrationModel.SCM_CALC_FROM_FOCAL_LENGTH
            calibration.focalLengthInMillimeters = 0
            verify(!apply.enabled)
            // No line ROI to measure.
            calibration.selectedMethodIndex = SpatialCalibrationModel.SCM_MEASURE_FROM_ROI
            verify(!apply.enabled)
            calibration.selectedMethodIndex = SpatialCalibrationModel.SCM_ENTER_MANUALLY
            verify(apply.enabled)

            calibration.userMadeChanges = true
            compare(status.text, "Changes have not been saved.")
            mouseClick(findNamed(content, "cancelButton"))
            verify(!calibration.userMadeChanges)
            verify(!calibration.windowVisible)
            tryCompare(win, "visible", false)
        }
    }
}
