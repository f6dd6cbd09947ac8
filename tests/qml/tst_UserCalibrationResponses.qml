import QtQuick
import QtTest
import com.vyra.zvkir 1.0

// The three response steps of the calibration window: what each shows for a missing, a
// failed and a loaded file.
Item {
    id: root
    width: 900
    height: 600

    UserCalibrationModel { id: calibration }
    Loader { id: loader; anchors.fill: parent }

    TestCase {
        name: "UserCalibrationResponses"
        when: windowShown

        readonly property string goodResponse: Qt.resolvedUrl("../../testdata/app/usercal/response_bell.txt")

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
            return null
        }
        function load(file) {
            loader.setSource("qrc:/usercal/" + file, { calibration: calibration })
            tryCompare(loader, "status", Loader.Ready)
            return loader.item
        }
        function init() {
            calibration.create(1)
        }
        function cleanup() {
            loader.source = ""
        }

        function test_camera_response_statuses() {
            var step = load("SpectralResponseStep.qml")
            verify(step.showsGraph)  // the tophat
            calibration.specRespMethodIndex = 1
            verify(!step.showsGraph)
            compare(step.placeholderText, "No file loaded")
            compare(calibration.setSpectralResponseFile("file:///no/such/response.txt"), UserCalibrationModel.NotFound)
            compare(calibration.spectralResponseStatus, 2)
            compare(find(step, "placeholderMessage").text, "Error:\nFile not found")
            compare(calibration.setSpectralResponseFile(goodResponse), UserCalibrationModel.Okay)
            verify(step.showsGraph)
            verify(find(step, "unloadButton").enabled)
            compare(step.graph.items.size, 1)
            verify(step.graph.items.at(0).xAxisData.size > 0)
            calibration.setSpectralResponseFile("")
            compare(step.placeholderText, "No file loaded")
            calibration.specRespMethodIndex = 0
            verify(step.showsGraph)
            compare(calibration.tophatIncrement, 0.001)
        }

        function test_atmosphere_statuses() {
            var step = load("AtmosphereStep.qml")
            compare(find(step, "placeholderMessage").text, "No file loaded")
            calibration.modtranUrl = "file:///no/such/atmosphere.tp7"
            compare(calibration.modtranStatus, UserCalibrationModel.NotFound)
            compare(find(step, "placeholderMessage").text, "Error:\nFile not found")
            calibration.modtranUrl = ""
            compare(find(step, "placeholderMessage").text, "No file loaded")
        }

        function test_additional_responses() {
            var step = load("AdditionalResponsesStep.qml")
            compare(find(step, "placeholderMessage").text, "No file(s) loaded")
            step.addFile("file:///no/such/filter.txt")
            compare(step.message, "File not opened. It was empty or malformed.")
            compare(calibration.additionalResponses.size, 0)
            step.addFile(goodResponse)
            compare(step.message, "")
            compare(calibration.additionalResponses.size, 1)
            compare(calibration.additionalResponses.at(0).status, UserCalibrationResponseModel.Okay)
            verify(step.anyLoaded)
            compare(step.graph.items.size, 1)
        }
    }
}
