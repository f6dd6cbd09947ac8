import QtQuick
import QtQuick.Controls
import QtTest
import com.vyra 1.0
import "qrc:/popups"

// The filter chain as the user edits it: the Add Filter dialog and its panels read and
// write numbers in the user's format, and every change the views make reaches the
// document's pipeline in the same order as the models show it.
Item {
    id: root
    width: 1000
    height: 800

    Backend { id: backend }

    readonly property var registry: backend.ostrixModel
    property var document: null
    // Guarded: becomes null once the document it names has been destroyed.
    property QtObject watched: null

    ManageFiltersPopup {
        id: popup
        documentModel: root.document
    }
    Loader {
        id: panelLoader
        width: 400
    }

    TestCase {
        id: test
        name: "Filters"
        when: windowShown

        // Generous: under the sanitizers an open and the first frames can take seconds.
        readonly property int timeout: 20000
        property int nextToken: 1

        function initTestCase() {
            // Without a decimal comma the panel checks below would pass for the wrong reason.
            compare(Qt.locale().decimalPoint, ",",
                    "the test needs a decimal-comma locale (LC_ALL=de_DE.UTF-8); got " + Qt.locale().name)
        }

        function openRecording() {
            verify(testRecordingUrl.length > 0, "the test recording was written")
            var document = registry.createDocument(testRecordingUrl)
            verify(document !== null)
            tryCompare(document.filePlayer, "opened", true, timeout)
            // Frames must move only when a test steps them. Until the first frame is shown a
            // chain change is only stored, so show one.
            document.filePlayer.playSpeed = 0
            document.filePlayer.jumpTo(0)
            sync(document)
            root.document = document
            return document
        }

        // Returns once the worker has run every request posted before.
        function sync(document) {
            var token = nextToken++
            var seen = false
            var handler = function(value) {
                if (Number(value) === token)
                    seen = true
            }
            document.syncTokenOut.connect(handler)
            document.syncTokenIn(token)
            tryVerify(function() { return seen }, timeout, "the worker answers sync token " + token)
            document.syncTokenOut.disconnect(handler)
        }

        function pipelineFilters(document) {
            sync(document)
            var replies = testSupport.pipelineReplies
            verify(testSupport.askPipelineFilters(document))
            tryCompare(testSupport, "pipelineReplies", replies + 1, timeout, "the worker lists its filters")
            return testSupport.pipelineFilters
        }

        function modelFilters(chain) {
            var names = []
            for (var i = 0; i < chain.filters.size; ++i)
                names.push(chain.filters.at(i).name)
            return names
        }

        function compareChains(document, expected, tag) {
            compare(modelFilters(document.filterChain), expected, tag + ": models")
            compare(pipelineFilters(document), expected, tag + ": pipeline")
        }

        function addByName(document, name) {
            var model = document.filterChain.createFilter(name)
            verify(model !== null, name)
            document.filterChain.addFilter(model)
            return model
        }

        // The status values the document reports from now on.
        function recordStatus(document) {
            var seen = []
            document.filterStatusChanged.connect(function() { seen.push(document.filterStatus) })
            return seen
        }

        function row(index) {
            tryVerify(function() { return popup.rows.itemAtIndex(index) !== null }, timeout, "row " + index)
            return popup.rows.itemAtIndex(index)
        }

        // The rows' filters from the top of the list down, as the view has laid them out now
        // (null for a row the view has not made, and for the row of a filter that has left the
        // chain, which the view keeps until it lays the rows out anew).
        function shownFilters() {
            var rows = []
            for (var i = 0; i < popup.rows.count; ++i)
                rows.push(popup.rows.itemAtIndex(i))
            rows.sort(function(a, b) { return a && b ? a.y - b.y : 0 })
            return rows.map(function(item) { return item && item.filterModel ? item.filterModel.name : null })
        }

        // For each row's place in the list, the filter whose name the user sees there: the
        // dragged row and the rows that stand aside for it count where they are drawn.
        function seenFilters() {
            var list = popup.rows
            var seen = []
            for (var i = 0; i < list.count; ++i)
                seen.push(null)
            for (var j = 0; j < list.count; ++j) {
                var label = control(row(j), "filterName")
                var centre = label.mapToItem(list.contentItem, label.width / 2, label.height / 2)
                var place = list.indexAt(list.width / 2, centre.y)
                if (place >= 0)
                    seen[place] = label.text
            }
            return seen
        }

        // Presses and holds on the row until its drag starts, then moves the pointer in small
        // steps to `end` (in the list's coordinates) and leaves the button down.
        function holdAndDrag(item, end) {
            var list = popup.rows
            var x = list.width / 2
            var start = item.y + item.height / 2
            mousePress(list, x, start)
            tryVerify(function() { return item.held }, timeout, "press and hold starts the drag")
            var step = (end > start ? 1 : -1) * item.height / 8
            for (var y = start; (end - y) * step > 0; y += step)
                mouseMove(list, x, y)
            mouseMove(list, x, end)
        }

        // The view shows a change of the chain once it has laid the rows out, by the next frame.
        function tryCompareShown(expected, message) {
            tryVerify(function() { return JSON.stringify(shownFilters()) === JSON.stringify(expected) },
                      timeout, message)
        }

        function control(parent, name) {
            var item = findChild(parent, name)
            verify(item !== null, name)
            return item
        }

        function cleanup() {
            panelLoader.source = ""
            popup.addFilterDialog.close()
            popup.close()
            root.document = null
            while (registry.documents.size > 0) {
                var document = registry.documents.at(0)
                document.filePlayer.close()
                root.watched = document
                registry.deleteDocument(document)
                tryCompare(root, "watched", null, timeout, "the document is destroyed")
            }
        }

        // Types into a panel's text field and finishes the edit.
        function typeInto(field, text) {
            field.forceActiveFocus()
            field.selectAll()
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
            keyClick(Qt.Key_Return)
        }

        function choose(box, key, times) {
            box.forceActiveFocus()
            for (var i = 0; i < times; ++i)
                keyClick(key)
        }

        // Each panel on a filter that is in no chain: what it shows of the model, and what
        // each control writes back. The choices that skip or shift values are the ones at risk.
        function test_panels_map_their_controls_to_the_model() {
            var document = openRecording()
            var chain = document.filterChain
            var cases = [
                { name: "Power", check: function(panel, model) {
                    var box = control(panel, "exponentChoice")
                    compare(box.currentText, "2")
                    choose(box, Qt.Key_Up, 1)
                    compare(model.exponent, -1, "no 0 and no 1 between -1 and 2")
                    choose(box, Qt.Key_Up, 4)
                    compare(model.exponent, -5)
                    choose(box, Qt.Key_Down, 8)
                    compare(model.exponent, 5)
                    compare(box.currentText, "5")
                } },
                { name: "Gaussian", check: function(panel, model) {
                    var box = control(panel, "kernelSizeChoice")
                    compare(box.currentText, "3x3")
                    choose(box, Qt.Key_Down, 1)
                    compare(model.kernelSize, 5)
                    var field = control(panel, "sigmaField")
                    compare(field.text, "0,85")
                    typeInto(field, "-2,5")
                    compare(model.sigma, -2.5)
                    compare(field.text, "-2,50")
                    typeInto(field, "25")
                    compare(model.sigma, -2.5, "sigma stays within -20..20")
                } },
                { name: "Offset", check: function(panel, model) {
                    var field = control(panel, "offsetField")
                    compare(field.text, "0,00")
                    typeInto(field, "1234,5")
                    compare(model.offset, 1234.5)
                    compare(field.text, "1234,50", "no group separator")
                } },
                { name: "Median", check: function(panel, model) {
                    var box = control(panel, "kernelSizeChoice")
                    choose(box, Qt.Key_Down, 1)
                    compare(model.kernelSize, 5)
                    choose(box, Qt.Key_Up, 1)
                    compare(model.kernelSize, 3)
                } },
                { name: "Frame Average", check: function(panel, model) {
                    var box = control(panel, "depthChoice")
                    compare(box.currentText, "3")
                    choose(box, Qt.Key_Down, 1)
                    compare(model.depth, 4)
                    choose(box, Qt.Key_Down, 20)
                    compare(model.depth, 16, "the last entry")
                } },
                { name: "Max - Frame Interval", check: function(panel, model) {
                    var box = control(panel, "depthChoice")
                    choose(box, Qt.Key_Up, 1)
                    compare(model.depth, 2)
                    verify(control(panel, "resetButton").visible)
                } },
                { name: "Sliding Subtraction", check: function(panel, model) {
                    var delay = control(panel, "delayChoice")
                    compare(delay.currentText, "1")
                    choose(delay, Qt.Key_Down, 2)
                    compare(model.delay, 3)
                    var method = control(panel, "methodChoice")
                    compare(method.currentIndex, 0)
                    choose(method, Qt.Key_Down, 1)
                    verify(model.isAbsolute)
                } },
                { name: "File Subtraction", check: function(panel, model) {
                    model.file = "file:///data/ref.seq"
                    compare(control(panel, "fileField").text, "ref.seq")
                    var frame = control(panel, "frameNumberField")
                    compare(frame.text, "1", "shown one-based")
                    typeInto(frame, "5")
                    compare(model.frameNumber, 4)
                    typeInto(frame, "0")
                    compare(model.frameNumber, 4, "frame 0 is not offered")
                } },
                { name: "Reference Frame Subtraction", check: function(panel, model) {
                    var grabSwitch = control(panel, "grabImmediatelySwitch")
                    verify(grabSwitch.visible, "a detached filter can only grab once it is added")
                    verify(!control(panel, "grabReferenceButton").visible)
                    verify(grabSwitch.checked)
                    mouseClick(grabSwitch)
                    verify(!model.grabInitialReference)
                } },
                { name: "High Sensitivity Mode (HSM)", check: function(panel, model) {
                    compare(control(panel, "depthChoice").currentText, "5")
                    var slider = control(panel, "scaleFactorSlider")
                    compare(slider.value, 1.0)
                    mouseClick(slider, 1, slider.height / 2)
                    verify(model.scaleFactor < 0.55, "pressing the slider's left end writes the factor at once")
                } }
            ]
            for (var i = 0; i < cases.length; ++i) {
                var model = chain.createFilter(cases[i].name)
                verify(model !== null, cases[i].name)
                verify(model.canConfigure, cases[i].name)
                panelLoader.setSource("qrc:" + model.configQml, {"filterModel": model})
                compare(panelLoader.status, Loader.Ready, cases[i].name)
                cases[i].check(panelLoader.item, model)
                panelLoader.source = ""
            }
        }

        function test_gain_typed_with_a_decimal_comma_reaches_the_chain() {
            var document = openRecording()
            var chain = document.filterChain
            popup.open()
            tryCompare(popup, "opened", true)
            verify(control(popup.contentItem, "emptyLabel").visible)

            mouseClick(control(popup.contentItem, "addButton"))
            var dialog = popup.addFilterDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Add Filter")
            compare(dialog.choice.currentIndex, 0, "opening selects the first name")
            compare(dialog.choice.currentText, "Gain")
            verify(dialog.filterModel !== null)
            verify(dialog.filterModel.isDetached)
            compare(chain.filters.size, 0, "choosing adds nothing yet")

            tryVerify(function() { return dialog.panel !== null }, timeout, "the gain panel is shown")
            var field = control(dialog.panel, "gainField")
            compare(field.text, "1,00")
            mouseClick(field)
            verify(field.activeFocus)
            field.selectAll()
            keyClick("1")
            keyClick(",")
            keyClick("5")
            var status = recordStatus(document)
            // Return commits the typed value and presses OK, the dialog's default button.
            keyClick(Qt.Key_Return)
            verify(!dialog.visible)
            compare(dialog.choice.currentIndex, -1, "OK resets the choice")
            compare(chain.filters.size, 1)
            var gain = chain.filters.at(0)
            verify(!gain.isDetached)
            compare(gain.gain, 1.5)
            // The key's own event processing may already have taken the worker's answer: the
            // first status reported is the one the add set.
            compare(status[0], 1, "busy as soon as the add is posted")

            compareChains(document, ["Gain"], "after OK")
            tryCompare(document, "filterStatus", 0, timeout)
            compare(status, [1, 0])
            tryCompare(chain, "filtersActive", true, timeout)

            // The row's own panel shows the stored value in the same format.
            mouseClick(control(row(0), "configureButton"))
            verify(gain.configVisible)
            tryVerify(function() { return row(0).panel !== null }, timeout)
            compare(control(row(0).panel, "gainField").text, "1,50")
            compare(control(popup.contentItem, "totalLabel").text, "Total: 1")
            compare(control(popup.contentItem, "activeLabel").text, "Active: 1")
            compare(control(popup.contentItem, "statusLabel").text, "Ready")
            verify(control(popup.contentItem, "warningLabel").visible)
        }

        function test_cancel_adds_nothing_and_the_next_opening_starts_over() {
            var document = openRecording()
            var dialog = popup.addFilterDialog
            dialog.open()
            tryCompare(dialog, "opened", true)
            dialog.choice.currentIndex = 10
            compare(dialog.filterModel.name, "Frame Average")
            tryVerify(function() { return dialog.panel !== null }, timeout)
            compare(control(dialog.panel, "depthChoice").currentText, "3")
            // Names without parameters show no panel.
            dialog.choice.currentIndex = 2
            compare(dialog.filterModel.name, "Absolute Value")
            compare(dialog.panel, null)

            mouseClick(control(dialog.footer, "cancelButton"))
            verify(!dialog.visible)
            compare(dialog.choice.currentIndex, -1)
            compare(dialog.filterModel, null)
            compareChains(document, [], "after Cancel")

            dialog.open()
            tryCompare(dialog, "opened", true)
            compare(dialog.choice.currentIndex, 0)
            compare(dialog.filterModel.name, "Gain")
        }

        function test_moves_change_models_and_pipeline_alike() {
            var document = openRecording()
            var chain = document.filterChain
            addByName(document, "Gain")
            addByName(document, "Offset")
            addByName(document, "Median")
            compareChains(document, ["Gain", "Offset", "Median"], "added")

            var cases = [
                { from: 0, to: 2, expected: ["Offset", "Median", "Gain"] },
                { from: 2, to: 0, expected: ["Gain", "Offset", "Median"] },
                { from: 1, to: 2, expected: ["Gain", "Median", "Offset"] },
                { from: 1, to: 1, expected: ["Gain", "Median", "Offset"] },
                { from: 0, to: 3, expected: ["Gain", "Median", "Offset"] },
                { from: -1, to: 0, expected: ["Gain", "Median", "Offset"] }
            ]
            for (var i = 0; i < cases.length; ++i) {
                var tag = "move " + cases[i].from + " to " + cases[i].to
                chain.moveFilterByIndex(cases[i].from, cases[i].to)
                compareChains(document, cases[i].expected, tag)
                for (var j = 0; j < 3; ++j) {
                    compare(chain.filters.at(j).canMoveUp, j > 0, tag + ", up flag of " + j)
                    compare(chain.filters.at(j).canMoveDown, j < 2, tag + ", down flag of " + j)
                }
            }

            // One step up and down through the models' own actions.
            chain.filters.at(2).moveUp()
            compareChains(document, ["Gain", "Offset", "Median"], "move up")
            chain.filters.at(0).moveDown()
            compareChains(document, ["Offset", "Gain", "Median"], "move down")
        }

        function test_dragging_a_row_reorders_the_chain() {
            var document = openRecording()
            var chain = document.filterChain
            addByName(document, "Gain")
            addByName(document, "Offset")
            addByName(document, "Median")
            popup.open()
            tryCompare(popup, "opened", true)

            mouseClick(control(popup.contentItem, "changeOrderButton"))
            verify(popup.reordering)
            compare(control(popup.contentItem, "statusLabel").text, "Changing Order")
            verify(control(row(0), "dragHandle").visible)
            verify(!control(row(0), "filterOnOffButton").visible)

            // Positions in the list, which stays put while its rows move.
            var list = popup.rows
            var first = row(0)
            var end = row(2).y + row(2).height * 0.75
            holdAndDrag(first, end)
            compare(modelFilters(chain), ["Gain", "Offset", "Median"], "the chain moves only on release")
            compare(shownFilters(), ["Gain", "Offset", "Median"], "the rows keep the chain's order while they stand aside")
            compare(seenFilters(), ["Offset", "Median", "Gain"], "the rows below stand aside for the dragged row")
            mouseRelease(list, list.width / 2, end)
            verify(!first.held)
            // Before any event is handled: no moment shows a row where the chain has another filter.
            compare(shownFilters(), ["Offset", "Median", "Gain"], "the rows follow the release at once")
            compare(row(2), first, "the dragged row itself moved, the rows were not rebuilt")
            compareChains(document, ["Offset", "Median", "Gain"], "dragged the first row below the last")
            compare(row(2).filterModel.name, "Gain", "the rows follow the models")

            // And back above the first row: the rows above stand aside downwards.
            end = row(0).height * 0.25
            holdAndDrag(first, end)
            compare(seenFilters(), ["Gain", "Offset", "Median"], "the rows above stand aside for the dragged row")
            mouseRelease(list, list.width / 2, end)
            compare(shownFilters(), ["Gain", "Offset", "Median"], "the rows follow the second release at once")
            compare(row(0), first)
            compareChains(document, ["Gain", "Offset", "Median"], "dragged the last row above the first")

            mouseClick(control(popup.contentItem, "changeOrderButton"))
            verify(!popup.reordering)
            verify(control(row(0), "filterOnOffButton").visible)
        }

        function test_switches_and_removals_reach_the_pipeline() {
            var document = openRecording()
            var chain = document.filterChain
            addByName(document, "Gain")
            addByName(document, "Offset")
            popup.open()
            tryCompare(popup, "opened", true)
            compareChains(document, ["Gain", "Offset"], "added")
            tryCompare(chain, "filtersActive", true, timeout)
            var active = control(popup.contentItem, "activeLabel")
            compare(active.text, "Active: 2")

            mouseClick(control(row(1), "filterOnOffButton"))
            verify(!chain.filters.at(1).active)
            compare(active.text, "Active: 1")
            verify(control(row(1), "filterName").font.strikeout)
            verify(!control(row(0), "filterName").font.strikeout)

            mouseClick(control(popup.contentItem, "chainOnOffButton"))
            verify(!chain.enabled)
            verify(active.font.strikeout)
            verify(!control(popup.contentItem, "statusLabel").visible)
            verify(!control(popup.contentItem, "warningLabel").visible)
            verify(control(row(0), "filterName").font.strikeout)
            sync(document)
            tryCompare(chain, "filtersActive", false, timeout, "a disabled chain filters nothing")

            mouseClick(control(popup.contentItem, "chainOnOffButton"))
            verify(chain.enabled)
            tryCompare(chain, "filtersActive", true, timeout)

            // The row fades out before its filter goes.
            mouseClick(control(row(0), "removeButton"))
            compare(chain.filters.size, 2, "still there while the row fades")
            tryCompare(chain.filters, "size", 1, timeout)
            compareChains(document, ["Offset"], "after Remove")

            addByName(document, "Median")
            chain.enabled = false
            mouseClick(control(popup.contentItem, "removeAllButton"))
            compare(chain.filters.size, 0)
            verify(chain.enabled, "removing all turns the chain back on")
            verify(control(popup.contentItem, "emptyLabel").visible)
            verify(!control(popup.contentItem, "chainOnOffButton").enabled)
            compareChains(document, [], "after Remove All")
            tryCompare(document, "filterStatus", 0, timeout)
        }

        // The chain's change signal after one row's filter goes must leave the other rows as
        // they are, also one that is fading out.
        function test_a_row_fading_out_keeps_fading_while_another_goes() {
            var document = openRecording()
            var chain = document.filterChain
            addByName(document, "Gain")
            addByName(document, "Offset")
            addByName(document, "Median")
            popup.open()
            tryCompare(popup, "opened", true)
            var offset = row(1)
            // Read as each removal is made and as the view lays the rows out, by their own
            // signals: a starved event loop may run both removals between two looks, and
            // then the view lays out no frame between them.
            var removals = []
            var onRemoval = function() {
                removals.push({size: chain.filters.size, offsetShows: offset.filterModel ? offset.filterModel.name : null,
                               offsetFading: !control(offset, "removeButton").enabled})
            }
            var layouts = []
            var onLayout = function() {
                if (removals.length === 1)
                    layouts.push(popup.rows.itemAtIndex(0) === offset)
            }
            chain.filters.sizeChanged.connect(onRemoval)
            popup.rows.contentHeightChanged.connect(onLayout)
            mouseClick(control(row(0), "removeButton"))
            // The second fade starts while the first is under way and ends after it.
            wait(100)
            mouseClick(control(offset, "removeButton"))
            tryCompare(chain.filters, "size", 1, timeout)
            chain.filters.sizeChanged.disconnect(onRemoval)
            popup.rows.contentHeightChanged.disconnect(onLayout)
            compare(removals, [{size: 2, offsetShows: "Offset", offsetFading: true},
                               {size: 1, offsetShows: "Offset", offsetFading: true}],
                    "the fading row keeps its filter while the first goes, and its own fade removes it")
            verify(layouts.indexOf(false) < 0, "the fading row is kept, the rows are not rebuilt: " + JSON.stringify(layouts))
            compareChains(document, ["Median"], "after both removals")
            tryCompareShown(["Median"], "the rows follow the removals")
        }

        function test_frame_average_is_busy_until_its_history_is_full() {
            var document = openRecording()
            var player = document.filePlayer
            compare(player.frameNumber, 0)
            var status = recordStatus(document)
            var average = addByName(document, "Frame Average")
            compare(average.depth, 3)
            compare(document.filterStatus, 1)
            compareChains(document, ["Frame Average"], "added")
            // The add's re-render is the first of three frames.
            compare(document.filterStatus, 1, "one frame of three: still busy after the add ran")

            player.step(1)
            tryCompare(player, "frameNumber", 1, timeout)
            sync(document)
            compare(document.filterStatus, 1, "two frames of three")

            player.step(1)
            tryCompare(player, "frameNumber", 2, timeout)
            tryCompare(document, "filterStatus", 0, timeout, "three frames fill the history")
            compare(status, [1, 0])
        }
    }
}
