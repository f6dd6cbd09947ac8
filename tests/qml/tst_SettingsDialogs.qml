import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import "qrc:/settings"

// The settings dialog's pages bound to the settings model, the hotkey editor's flow, the
// precision fields that hold "Save" back, and the new-version banner.
Item {
    id: root
    width: 1200
    height: 800

    Backend { id: backend }

    AppSettingsDialog {
        id: dialog
        backend: backend
        anchors.centerIn: parent
    }
    NewVersionBanner {
        id: banner
        width: root.width
        updates: backend.appUpdateModel
    }

    TestCase {
        name: "SettingsDialogs"
        when: windowShown

        function init() {
            backend.appSettingsModel.showManufacturingSettings = false
            backend.appSettingsModel.resetAllHotkeysToFactoryDefaults()
            backend.appSettingsModel.resetAllPrecisionToFactoryDefaults()
            dialog.open()
            tryCompare(dialog, "opened", true)
        }
        function cleanup() {
            dialog.cancel()
            tryCompare(dialog, "visible", false)
        }

        function saveButton() {
            return findChild(dialog.footer, "settingsSave")
        }
        function showPage(name) {
            var index = dialog.pageNames.indexOf(name)
            verify(index >= 0, name)
            dialog.pages.currentIndex = index
            wait(50)
        }

        function test_the_pages_follow_the_manufacturing_flag() {
            compare(dialog.pageNames, ["Global", "Workspaces", "ROIs", "Hardware", "Hotkeys", "Precision", "Performance"])
            backend.appSettingsModel.showManufacturingSettings = true
            compare(dialog.pageNames.length, 9)
            compare(dialog.pageNames[7], "Manufacturing")
            compare(dialog.pageNames[8], "Plugins")
            showPage("Plugins")
            verify(dialog.pages.currentIndex === 8)
        }

        function test_the_hotkey_editor_refuses_a_key_in_use_and_stages_a_free_one() {
            showPage("Hotkeys")
            var settings = backend.appSettingsModel
            var edit = findChild(dialog.hotkeysPage, "editHotkey_hotkeyActiveStartRecord")
            verify(edit !== null)
            // The row may lie below the page's visible part: press it as a user's click does.
            edit.clicked()
            var editor = dialog.hotkeysPage.editor
            tryCompare(editor, "opened", true)
            compare(settings.hotkeyEditorActionName, "Start Recording")
            var field = findChild(editor.contentItem, "hotkeyEditorField")
            var save = findChild(editor.footer, "hotkeyEditorSave")
            tryCompare(field, "activeFocus", true)

            keyPress(Qt.Key_Shift, Qt.ShiftModifier)
            verify(!settings.keyAndModifiersAreAcceptable)
            verify(!save.enabled, "a bare Shift is not a binding")
            keyPress(Qt.Key_F5, Qt.ShiftModifier)
            keyRelease(Qt.Key_F5, Qt.ShiftModifier)
            keyRelease(Qt.Key_Shift)
            compare(field.text, "Shift+F5")
            verify(findChild(editor.contentItem, "hotkeyInUseLabel").visible)
            compare(settings.actionNameOfKeycodeAlreadyInUse, "Start Recording on All Cameras")
            verify(!save.enabled)

            keyClick(Qt.Key_F12)
            compare(field.text, "F12")
            verify(save.enabled)
            mouseClick(save)
            tryCompare(editor, "visible", false)
            var text = findChild(dialog.hotkeysPage, "hotkeyText_hotkeyActiveStartRecord")
            compare(text.text, "F12")
            compare(String(text.color), "#1780ec")
            // Not stored until "Save": cancelling brings the binding back.
            dialog.cancel()
            tryCompare(dialog, "visible", false)
            dialog.open()
            tryCompare(dialog, "opened", true)
            showPage("Hotkeys")
            compare(findChild(dialog.hotkeysPage, "hotkeyText_hotkeyActiveStartRecord").text, "F5")
        }

        function test_precision_fields_edit_the_model_and_an_unusable_one_holds_save_back() {
            showPage("Precision")
            var radiance = backend.appSettingsModel.radiancePrecisionModel
            var mean = findChild(dialog.precisionPage, "precision_statsMean_2")
            verify(mean !== null)
            compare(mean.text, "3")
            mean.forceActiveFocus()
            mean.selectAll()
            keyClick(Qt.Key_1)
            compare(radiance.statsMean, 1)
            verify(saveButton().enabled)
            mean.selectAll()
            keyClick(Qt.Key_Backspace)
            verify(!mean.acceptableInput)
            verify(!saveButton().enabled, "the mean must hold a number")
            keyClick(Qt.Key_2)
            verify(saveButton().enabled)
            // The colour bar's field may stay empty without holding "Save" back.
            var colorBar = findChild(dialog.precisionPage, "precision_imgViewColorBar_1")
            colorBar.forceActiveFocus()
            colorBar.selectAll()
            keyClick(Qt.Key_Backspace)
            verify(saveButton().enabled)

            var filter = findChild(dialog.precisionPage, "functionPrecisionFilter")
            filter.forceActiveFocus()
            keyClick(Qt.Key_M)
            keyClick(Qt.Key_E)
            keyClick(Qt.Key_T)
            compare(backend.appSettingsModel.functionPrecisionModel.filter, "met")
            verify(backend.appSettingsModel.functionPrecisionModel.filterHasResults)
            backend.appSettingsModel.functionPrecisionModel.clearFilter()
        }

        function test_the_rois_page_previews_its_working_copies_before_save() {
            showPage("ROIs")
            var settings = backend.appSettingsModel
            var preview = findChild(dialog.contentItem, "roiLabelPreview")
            verify(preview !== null)
            tryCompare(preview, "visible", true)
            var text = findChild(preview, "labelText")
            compare(preview.labelText, "Rectangle 1\nMean: 45.42")
            compare(text.font.pixelSize, settings.roiLabelPixelSize)
            compare(preview.drawMinMaxMarkers, settings.drawRoiMaxMin)

            mouseClick(findChild(dialog.contentItem, "roiShowNames"))
            compare(preview.labelText, "Mean: 45.42")
            verify(preview.labelVisible)
            mouseClick(findChild(dialog.contentItem, "roiShowStatistics"))
            verify(!preview.labelVisible, "neither names nor statistics: no label")
            mouseClick(findChild(dialog.contentItem, "roiShowNames"))
            compare(preview.labelText, "Rectangle 1")

            var size = findChild(dialog.contentItem, "roiLabelSize")
            var before = size.value
            mouseClick(size.up.indicator)
            compare(text.font.pixelSize, before + 1)
            var opacity = findChild(dialog.contentItem, "roiLabelOpacity")
            opacity.forceActiveFocus()
            keyClick(Qt.Key_Left)
            fuzzyCompare(preview.roiLabelOpacity, dialog.roiLabelOpacity, 1e-9)
            verify(dialog.roiLabelOpacity < settings.roiLabelOpacity - 0.05)
            fuzzyCompare(preview.textColor.a, (155 * dialog.roiLabelOpacity + 100) / 255, 0.01)
            mouseClick(findChild(dialog.contentItem, "roiShowMinMax"))
            compare(preview.drawMinMaxMarkers, !settings.drawRoiMaxMin)
            // Nothing is stored before "Save".
            compare(settings.drawRoiNames, true)
            compare(settings.roiLabelPixelSize, before)
        }

        function test_the_banner_follows_the_update_model() {
            verify(!banner.visible)
            backend.appUpdateModel.showBanner = true
            verify(banner.visible)
            backend.appUpdateModel.showBanner = false
            verify(!banner.visible)
        }
    }
}
