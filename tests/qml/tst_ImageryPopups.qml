import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import "qrc:/popups"
import "qrc:/controls"

// The imagery view's palette and object-parameter popups on a real document: a palette
// picked in the popup becomes the document's and the most recent one, kept in the settings;
// a preview that is not picked is undone; numbers are typed in the user's format.
Item {
    id: root
    width: 1000
    height: 800

    Backend { id: backend }

    readonly property var appBackend: backend
    readonly property var registry: backend.ostrixModel
    property var document: null
    property QtObject watched: null

    // The popups go before the window does, so that their pictures are released with them.
    Loader {
        id: popups
        sourceComponent: Item {
            readonly property var palettes: palettePopup
            readonly property var objectParameters: objParPopup
            readonly property var units: unitsPopup
            readonly property var enhancement: enhancementPopup
            PalettePopup {
                id: palettePopup
                imageryModel: root.document
                backend: root.appBackend
                ostrixModel: root.appBackend.ostrixModel
            }
            ImageryViewObjectParametersPopup {
                id: objParPopup
                documentModel: root.document
            }
            ImageryViewUnitsTemperaturePopup {
                id: unitsPopup
                documentModel: root.document
            }
            ImageEnhancementPopup {
                id: enhancementPopup
                documentModel: root.document
            }
        }
    }
    readonly property var palettePopup: popups.item ? popups.item.palettes : null
    readonly property var objParPopup: popups.item ? popups.item.objectParameters : null
    readonly property var unitsPopup: popups.item ? popups.item.units : null
    readonly property var enhancementPopup: popups.item ? popups.item.enhancement : null
    LocaleNumberField {
        id: freeField
        decimals: 2
        minimum: 0
        maximum: 10
        value: 1.5
        property var edits: []
        onValueEdited: function(v) { edits.push(v); value = v }
    }

    TestCase {
        name: "ImageryPopups"
        when: windowShown
        readonly property int timeout: 20000

        function initTestCase() {
            compare(Qt.locale().decimalPoint, ",",
                    "the test needs a decimal-comma locale (LC_ALL=de_DE.UTF-8); got " + Qt.locale().name)
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            document.filePlayer.playSpeed = 0
            root.document = document
        }
        function cleanupTestCase() {
            root.palettePopup.close()
            root.objParPopup.close()
            root.unitsPopup.close()
            root.enhancementPopup.close()
            // Gone only once faded out, and a frame later their textures are released.
            tryCompare(root.palettePopup, "visible", false)
            tryCompare(root.objParPopup, "visible", false)
            tryCompare(root.unitsPopup, "visible", false)
            tryCompare(root.enhancementPopup, "visible", false)
            popups.active = false
            waitForRendering(root)
            wait(50)
            var document = root.document
            root.document = null
            root.watched = document
            document.filePlayer.close()
            registry.deleteDocument(document)
            tryCompare(root, "watched", null, timeout, "the document is destroyed")
        }

        function init() {
            // No palette button may sit under the pointer when a popup opens.
            mouseMove(root, root.width - 2, root.height - 2)
        }
        function cleanup() {
            root.palettePopup.close()
            tryCompare(root.palettePopup, "visible", false)
            root.objParPopup.close()
            tryCompare(root.objParPopup, "visible", false)
            findChild(root.palettePopup.contentItem, "categoryBox").currentIndex = 0
        }

        function category(index) {
            return backend.paletteCategories.at(index)
        }
        function wrapperNamed(readableName) {
            for (var c = 1; c < backend.paletteCategories.size; ++c) {
                var list = category(c).paletteWrapperListModel
                for (var i = 0; i < list.size; ++i) {
                    if (list.at(i).readableName === readableName)
                        return list.at(i)
                }
            }
            return null
        }
        function buttonFor(grid, wrapper) {
            for (var i = 0; i < grid.children.length; ++i) {
                if (grid.children[i].wrapper === wrapper)
                    return grid.children[i]
            }
            return null
        }

        function test_a_clicked_palette_becomes_the_documents_and_the_most_recent() {
            var before = root.document.paletteIndex
            var lava = wrapperNamed("Lava")
            verify(lava !== null && lava.originalIndex >= 0)
            verify(lava.originalIndex !== before)

            root.palettePopup.open()
            tryCompare(root.palettePopup, "opened", true)
            var box = findChild(root.palettePopup.contentItem, "categoryBox")
            box.currentIndex = 1
            var grid = findChild(root.palettePopup.contentItem, "chosenCategoryGrid")
            var button = buttonFor(grid, lava)
            verify(button !== null, "the Lava button of the first category")
            waitForRendering(grid)
            mouseClick(button)
            tryCompare(root.palettePopup, "opened", false)
            compare(root.document.paletteIndex, lava.originalIndex)
            var recent = backend.paletteRecentlyUsedModel.lastFourPalettesListModel
            compare(recent.at(0), lava)

            backend.paletteRecentlyUsedModel.saveToAppSettings()
            compare(backend.appSettingsModel.loadRecentlyUsedPalettes()[0], "Lava")
        }

        function test_a_preview_that_is_not_picked_is_undone() {
            var before = root.document.paletteIndex
            var arctic = wrapperNamed("Arctic")
            root.palettePopup.open()
            tryCompare(root.palettePopup, "opened", true)
            root.palettePopup.hoverEntered(arctic.originalIndex)
            compare(root.document.paletteIndex, arctic.originalIndex)
            verify(root.palettePopup.previewingPalette)
            // Leaving every button brings the old palette back while the popup stays open.
            root.palettePopup.hoverLeft()
            tryCompare(root.document, "paletteIndex", before, 1000)
            verify(root.palettePopup.opened)
            root.palettePopup.hoverEntered(arctic.originalIndex)
            root.palettePopup.close()
            tryCompare(root.palettePopup, "opened", false)
            compare(root.document.paletteIndex, before)
        }

        function test_numbers_are_read_as_the_user_typed_them() {
            freeField.edits = []
            freeField.text = "2,25"
            freeField.editingFinished()
            compare(freeField.edits, [2.25])
            compare(freeField.text, "2,25")
            // Not a number here, or out of range: the previous value stays.
            freeField.text = "abc"
            freeField.editingFinished()
            freeField.text = "12,5"
            freeField.editingFinished()
            compare(freeField.edits, [2.25])
            compare(freeField.text, "2,25")
        }

        function test_counts_show_no_temperature_scale_and_no_fusion() {
            compare(root.document.unit, 0, "the test recording is in counts")
            root.unitsPopup.open()
            tryCompare(root.unitsPopup, "opened", true)
            var scale = findChild(root.unitsPopup.contentItem, "temperatureScaleBox")
            verify(!scale.enabled)
            compare(scale.displayText, "")
            root.unitsPopup.close()
            tryCompare(root.unitsPopup, "visible", false)

            root.enhancementPopup.open()
            tryCompare(root.enhancementPopup, "opened", true)
            compare(root.enhancementPopup.height, 126)
            verify(!findChild(root.enhancementPopup.contentItem, "fusionRow").visible)
            verify(root.enhancementPopup.width >= 628)
            root.enhancementPopup.close()
            tryCompare(root.enhancementPopup, "visible", false)
        }

        function test_object_parameters_are_typed_only_under_an_override() {
            var objPar = root.document.objectParameters
            root.objParPopup.open()
            tryCompare(root.objParPopup, "opened", true)
            var emissivity = findChild(root.objParPopup.contentItem, "emissivityField")
            verify(emissivity !== null)
            verify(!emissivity.enabled, "every field is off without the override")
            objPar.override = true
            verify(emissivity.enabled)
            emissivity.text = "0,75"
            emissivity.editingFinished()
            compare(objPar.emissivity, 0.75)
            compare(emissivity.text, "0,75")

            var humidity = findChild(root.objParPopup.contentItem, "relativeHumidityField")
            humidity.text = "45,5"
            humidity.editingFinished()
            fuzzyCompare(objPar.relativeHumidity, 0.455, 1e-6)

            var reflected = findChild(root.objParPopup.contentItem, "reflectedTempField")
            var kelvin = objPar.reflectedTemp
            reflected.text = "kalt"
            reflected.editingFinished()
            compare(objPar.reflectedTemp, kelvin)
            objPar.override = false
            root.objParPopup.close()
        }
    }
}
