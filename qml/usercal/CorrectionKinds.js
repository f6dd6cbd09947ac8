.pragma library

// The four kinds of user correction, in the camera layer's numbering from 1: name,
// description, and what each does to offset, gain and bad pixels.
function kinds() {
    return [
        [qsTr("One Point"), qsTr("A single acquisition of frames to determine the correction."), qsTr("Computed"), qsTr("Set to 1"), qsTr("Optional"), 1],
        [qsTr("Two Point"), qsTr("Two acquisitions of frames from different sources to determine the correction."), qsTr("Computed"), qsTr("Computed"), qsTr("Optional"), 2],
        [qsTr("Update Offset Only"), qsTr("A single acquisition of frames to adjust the current correction."), qsTr("Computed"), qsTr("Not Changed"), qsTr("Not Changed"), 3],
        [qsTr("Bad Pixel Detection Only"), qsTr("Only detecting bad pixels, no non-uniform correction. Two acquisitions of frames, each from a different source."), qsTr("Not Changed"), qsTr("Not Changed"), qsTr("Computed"), 4]]
}

// The description of a kind and its effects, one paragraph each.
function describe(kind) {
    return kind[1] + "\n" + qsTr("Offset") + ": " + kind[2] + "\n" + qsTr("Gain") + ": " + kind[3] + "\n"
           + qsTr("Bad Pixel Detection") + ": " + kind[4]
}
