import QtQuick
import QtTest
import com.vyra.zvkir 1.0

// The "Coefficients" step over a calibration of two presets: the order combo with and
// without the override, the failed automatic fit, and the background dialog's "Save" rules.
Item {
    id: root
    width: 1000
    height: 800

    UserCalibrationModel { id: calibration }
    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "UserCalibrationCoefficients"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            for (var i = 0; i < item.children.length; ++i) {
                var found = find(item.children[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                var inContent = find(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }

        // A row measured on page 0 at a temperature.
        function addPoint(temperature, counts) {
            var row = calibration.createRow()
            row.temperature = temperature
            row.measurements.at(0).value = counts
            row.measurements.at(0).enabled = true
            calibration.addRow(row)
            row.destroy()
        }

        function init() {
            calibration.create(2)
            addPoint(20, 1000)
            addPoint(50, 1800)
            loader.setSource("qrc:/usercal/UserCalibrationCoefficientsPage.qml", { calibration: calibration })
            tryCompare(loader, "status", Loader.Ready)
        }
        function cleanup() {
            loader.source = ""
        }

        function test_order_combo_offers_the_special_orders_only_while_overriding() {
            var page = loader.item
            compare(page.page, calibration.pages.at(0))
            compare(page.orderChoices, [1, 2, 3, 4])
            var combo = find(page, "orderCombo")
            compare(combo.count, 4)
            compare(find(page, "r2Label").text.indexOf("N/A"), -1)
            mouseClick(find(page, "overrideSwitch"))
            verify(calibration.pages.at(0).overrideCoeffs)
            compare(combo.count, 6)
            compare(page.orderChoices, [-2, -1, 1, 2, 3, 4])
            verify(find(page, "r2Label").text.indexOf("N/A") >= 0)
            // Choosing -1 writes the override order, not the fit's, and opens the correction.
            page.setOrder(-1)
            compare(calibration.pages.at(0).overrideOrder, -1)
            compare(calibration.pages.at(0).order, 1)
            verify(find(page, "backgroundCorrectionButton").enabled)
            compare(find(page, "coefficientField2").text, "N/A")
            verify(!find(page, "coefficientField1").readOnly)
        }

        function test_automatic_fit_with_too_few_points_fails_in_a_dialog() {
            var page = loader.item
            calibration.pages.at(0).overrideCoeffs = true
            calibration.pages.at(0).overrideOrder = 4
            var dialog = page.calculationFailedDialog
            verify(!dialog.visible)
            mouseClick(find(page, "autoCalculateButton"))
            tryCompare(dialog, "visible", true)
            compare(dialog.title, "Calculation Failed")
            dialog.close()
            calibration.pages.at(0).overrideOrder = 1
            mouseClick(find(page, "autoCalculateButton"))
            wait(50)
            verify(!dialog.visible)
        }

        function test_check_fields_show_computed_values() {
            var page = loader.item
            calibration.pages.at(0).checkCounts = 1400
            compare(find(page, "checkCountsField").text, "1400")
            verify(find(page, "checkTemperatureField").text.length > 0)
        }

        function test_background_dialog_save_rules_data() {
            // type 0 Absolute, 1 Contrast; reference 0 custom values, 1 file, 2 point.
            return [
                { tag: "absolute custom, all", type: 0, ref: 0, inputs: [1, 1, 1, 0, 0], save: true },
                { tag: "absolute custom, no emissivity", type: 0, ref: 0, inputs: [1, 1, 0, 0, 0], save: false },
                { tag: "absolute file, all", type: 0, ref: 1, inputs: [0, 1, 1, 1, 0], save: true },
                { tag: "absolute file, no file", type: 0, ref: 1, inputs: [1, 1, 1, 0, 1], save: false },
                { tag: "absolute point", type: 0, ref: 2, inputs: [1, 0, 0, 0, 1], save: true },
                { tag: "absolute point, none chosen", type: 0, ref: 2, inputs: [1, 1, 1, 1, 0], save: false },
                { tag: "contrast custom", type: 1, ref: 0, inputs: [1, 0, 1, 0, 0], save: true },
                { tag: "contrast custom, no counts", type: 1, ref: 0, inputs: [0, 1, 1, 0, 0], save: false },
                { tag: "contrast file", type: 1, ref: 1, inputs: [0, 0, 0, 1, 0], save: true },
                { tag: "contrast file, no file", type: 1, ref: 1, inputs: [1, 1, 1, 0, 1], save: false },
                { tag: "contrast point", type: 1, ref: 2, inputs: [1, 0, 0, 0, 1], save: true },
                { tag: "contrast point, no counts", type: 1, ref: 2, inputs: [0, 1, 1, 1, 1], save: false },
            ]
        }
        function test_background_dialog_save_rules(data) {
            var dialog = loader.item.backgroundDialog
            var i = data.inputs
            compare(dialog.canSave(data.type, data.ref, !!i[0], !!i[1], !!i[2], !!i[3], !!i[4]), data.save)
        }

        function test_background_dialog_applies_to_its_page() {
            var page = loader.item
            var model = calibration.pages.at(0)
            model.overrideCoeffs = true
            model.overrideOrder = -1
            mouseClick(find(page, "backgroundCorrectionButton"))
            var dialog = page.backgroundDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.correction, model.backgroundCorrection)
            // On opening, the first point of the page is chosen.
            compare(model.backgroundCorrection.point, model.points.at(0))
            model.backgroundCorrection.type = 1
            model.backgroundCorrection.reference = 0
            model.backgroundCorrection.counts = 250
            var save = find(dialog.contentItem, "saveButton")
            tryCompare(save, "enabled", true)
            mouseClick(save)
            tryCompare(dialog, "visible", false)
            compare(dialog.correction, null)
            compare(model.backgroundValue, 250)
            compare(model.backgroundType, 2)
            compare(model.overrideCoeff0, 0)
        }
    }
}
