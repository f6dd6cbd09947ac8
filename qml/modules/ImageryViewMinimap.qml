import QtQuick
import com.vyra.zvkir 1.0

// The whole frame as a thumbnail, oriented like the main view, with the part the main
// view shows outlined while it is zoomed; pressing or dragging centres that part on the
// pointer.
Item {
    id: root
    property var document: null
    property var roiImageView: null

    readonly property bool zoomed: roiImageView !== null && roiImageView.zoom !== 0
    // The zoomed image size of the main view.
    readonly property size zoomedSize: roiImageView
        ? Qt.size(roiImageView.adjustedImageSize.width * roiImageView.actualZoom,
                  roiImageView.adjustedImageSize.height * roiImageView.actualZoom)
        : Qt.size(0, 0)
    readonly property rect shown: thumbnail.displayRect

    width: 60
    height: 60

    ImageView {
        id: thumbnail
        anchors.fill: parent
        preserveAspectRatio: true
        // The last picture is no thumbnail of a frame that cannot be read.
        visible: !(root.document && root.document.frameUnreadable === true)
        hFlip: root.roiImageView ? root.roiImageView.hFlip : false
        vFlip: root.roiImageView ? root.roiImageView.vFlip : false
        angle: root.roiImageView ? root.roiImageView.angle : 0
    }

    // The thumbnail takes the document's picture in C++ (see ImageView.imageDocument) and
    // keeps its last one once the document goes before the minimap.
    Binding {
        target: thumbnail
        property: "imageDocument"
        value: root.document
    }

    Rectangle {
        id: indicator
        color: "transparent"
        border.width: 1
        border.color: "#36B051"
        x: root.zoomedSize.width > 0
           ? root.roiImageView.pan.x / root.zoomedSize.width * root.shown.width + root.shown.x : 0
        y: root.zoomedSize.height > 0
           ? root.roiImageView.pan.y / root.zoomedSize.height * root.shown.height + root.shown.y : 0
        width: root.zoomedSize.width > 0 ? root.roiImageView.width / root.zoomedSize.width * root.shown.width : 0
        height: root.zoomedSize.height > 0 ? root.roiImageView.height / root.zoomedSize.height * root.shown.height : 0
        visible: root.zoomed && width < root.width && height < root.height
    }

    MouseArea {
        anchors.fill: parent
        function centreOn(mouse) {
            root.forceActiveFocus()
            if (!root.zoomed || root.shown.width <= 0 || root.shown.height <= 0)
                return
            var px = ((mouse.x - root.shown.x) - indicator.width / 2) / root.shown.width * root.zoomedSize.width
            var py = ((mouse.y - root.shown.y) - indicator.height / 2) / root.shown.height * root.zoomedSize.height
            root.roiImageView.pan = Qt.point(px, root.roiImageView.pan.y)
            root.roiImageView.pan = Qt.point(root.roiImageView.pan.x, py)
        }
        onPressed: function(mouse) { centreOn(mouse) }
        onPositionChanged: function(mouse) { if (pressed) centreOn(mouse) }
    }
}
