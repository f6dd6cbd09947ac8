import QtQuick
import QtQuick.Controls
import "../controls"
import "../controls/Icons.js" as Icons
import "../controls/RoiShapes.js" as RoiShapes

// Every ROI shape, grouped by family, with the show/hide-all and add/remove-points
// actions. Choosing a shape makes it its family's choice and the current mode.
Popup {
    id: popup
    property var backend: null
    // At least one file is open (or a camera connected): the actions need a view to act on.
    property bool fileIsOpen: false
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property color accentOrange: "#ff6a00"
    readonly property var roiMode: backend ? backend.roiMode : -1
    readonly property bool sourcePresent: fileIsOpen || (backend !== null && backend.numConnectedCameras > 0)
    // The title and description of the hovered button; empty while none is hovered.
    property string hoveredTitle: ""
    property string hoveredDescription: ""

    width: 230
    height: 360
    padding: 6
    closePolicy: defaultClosePolicy
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }
    onClosed: {
        hoveredTitle = ""
        hoveredDescription = ""
    }

    function choose(mode, family) {
        if (!backend)
            return
        backend.roiMode = mode
        backend.roiFamilySelectorsModel[RoiShapes.familyProperty(family)] = mode
        backend.showAllRois = true
        close()
    }
    function hover(on, title, description) {
        if (on) {
            hoveredTitle = title
            hoveredDescription = description
        } else if (hoveredTitle === title) {
            hoveredTitle = ""
            hoveredDescription = ""
        }
    }

    component ShapeButton: ToolButton {
        id: shapeButton
        // The popup: inline components do not see its id.
        property var owner: null
        property int mode: -1
        property int family: -1
        property string title: ""
        property string description: ""
        property Component shapeIcon: null
        width: 30
        height: 40
        padding: 0
        leftPadding: 0
        rightPadding: 0
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        background: ModeButtonBackgroundRectangle {}
        contentItem: Item {
            Loader {
                anchors.fill: parent
                sourceComponent: shapeButton.shapeIcon
            }
        }
        onHoveredChanged: shapeButton.owner.hover(hovered, title, description)
        onClicked: shapeButton.owner.choose(mode, family)
    }

    Component { id: cursorIcon; CursorRoiShapeIcon {} }
    Component { id: lineIcon; LineRoiShapeIcon {} }
    Component { id: ellipseIcon; EllipseRoiShapeIcon {} }
    Component { id: rectangleIcon; RectangleRoiShapeIcon {} }
    Component { id: measurementCursorIcon; MeasurementCursorRoiShapeIcon {} }
    Component { id: multiLineIcon; MultiLineRoiShapeIcon {} }
    Component { id: circleIcon; CircleRoiShapeIcon {} }
    Component { id: squareIcon; SquareRoiShapeIcon {} }
    Component { id: crosshairIcon; CrosshairRoiShapeIcon {} }
    Component { id: freehandIcon; FreehandRoiShapeIcon {} }
    Component { id: polygonIcon; PolygonRoiShapeIcon {} }

    Column {
        anchors.fill: parent
        spacing: 8

        Row {
            spacing: 6
            Grid {
                columns: 4
                rows: 3
                spacing: 4
                ShapeButton {
                    owner: popup
                    objectName: "cursorShapeButton"
                    mode: RoiShapes.ADD_CURSOR; family: RoiShapes.CURSOR_FAMILY; shapeIcon: cursorIcon
                    title: qsTr("Cursor"); description: qsTr("1 pixel measurement.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "lineShapeButton"
                    mode: RoiShapes.ADD_LINE; family: RoiShapes.LINE_FAMILY; shapeIcon: lineIcon
                    title: qsTr("Line"); description: qsTr("Single line segment, 1 pixel wide.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "ellipseShapeButton"
                    mode: RoiShapes.ADD_ELLIPSE; family: RoiShapes.ROUND_FAMILY; shapeIcon: ellipseIcon
                    title: qsTr("Ellipse"); description: qsTr("Height and width are independent.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "rectangleShapeButton"
                    mode: RoiShapes.ADD_RECT; family: RoiShapes.POLYGON_FAMILY; shapeIcon: rectangleIcon
                    title: qsTr("Rectangle"); description: qsTr("Height and width are independent.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "measurementCursorShapeButton"
                    mode: RoiShapes.ADD_MEASUREMENT_CURSOR; family: RoiShapes.CURSOR_FAMILY; shapeIcon: measurementCursorIcon
                    title: qsTr("Measurement Cursor"); description: qsTr("3x3 pixels in a square.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "multiLineShapeButton"
                    mode: RoiShapes.ADD_MULTI_LINE; family: RoiShapes.LINE_FAMILY; shapeIcon: multiLineIcon
                    title: qsTr("Multi-segment Line")
                    description: qsTr("Multiple line segments, 1 pixel wide. Left click to create new segments, right click to finish.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "circleShapeButton"
                    mode: RoiShapes.ADD_CIRCLE; family: RoiShapes.ROUND_FAMILY; shapeIcon: circleIcon
                    title: qsTr("Circle"); description: qsTr("Height and width stay equal during resizing.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "squareShapeButton"
                    mode: RoiShapes.ADD_SQUARE; family: RoiShapes.POLYGON_FAMILY; shapeIcon: squareIcon
                    title: qsTr("Square"); description: qsTr("Height and width stay equal during resizing.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "crosshairShapeButton"
                    mode: RoiShapes.ADD_CROSSHAIR; family: RoiShapes.CURSOR_FAMILY; shapeIcon: crosshairIcon
                    title: qsTr("Crosshairs Cursor")
                    description: qsTr("1 pixel measurement. Shown as the intersection of two lines across the entire view.")
                }
                ToolButton {
                    width: 30
                    height: 40
                    enabled: false
                    background: ModeButtonBackgroundRectangle {}
                }
                ShapeButton {
                    owner: popup
                    objectName: "freehandShapeButton"
                    mode: RoiShapes.ADD_FREEHAND; family: RoiShapes.ROUND_FAMILY; shapeIcon: freehandIcon
                    title: qsTr("Freehand")
                    description: qsTr("Hand drawn shape. Left click, hold, and drag to draw. Release to finish.")
                }
                ShapeButton {
                    owner: popup
                    objectName: "polygonShapeButton"
                    mode: RoiShapes.ADD_POLYGON; family: RoiShapes.POLYGON_FAMILY; shapeIcon: polygonIcon
                    title: qsTr("Polygon")
                    description: qsTr("Custom polygon. Left click and drag to add first vertex. Right click to finish.")
                }
            }

            Column {
                width: popup.availableWidth - 4 * 30 - 3 * 4 - 6
                height: 3 * 40 + 2 * 4
                ToolButton {
                    id: showHideButton
                    objectName: "showHideAllButton"
                    readonly property string title: qsTr("Show/Hide All ROIs")
                    readonly property bool shown: popup.backend !== null && popup.backend.showAllRois
                    width: parent.width
                    height: parent.height / 2
                    padding: 0
                    leftPadding: 0
                    rightPadding: 0
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    enabled: popup.roiMode === RoiShapes.EDIT && popup.sourcePresent
                    background: ModeButtonBackgroundRectangle {}
                    contentItem: Text {
                        text: showHideButton.shown ? "\uf06e" : "\uf070"
                        font.family: Icons.family
                        font.pixelSize: 30
                        color: showHideButton.shown ? "white" : popup.accentOrange
                        opacity: showHideButton.enabled ? 1 : 0.4
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onHoveredChanged: popup.hover(hovered, title,
                        qsTr("Toggle the visibility of all ROIs. Forced on when the user is adding a new ROI."))
                    onClicked: popup.backend.showAllRois = !popup.backend.showAllRois
                }
                ToolButton {
                    id: addRemovePointsButton
                    objectName: "addRemovePointsButton"
                    readonly property string title: qsTr("Add/Remove Points")
                    width: parent.width
                    height: parent.height / 2
                    padding: 0
                    leftPadding: 0
                    rightPadding: 0
                    hoverEnabled: true
                    focusPolicy: Qt.NoFocus
                    enabled: popup.sourcePresent
                    background: ModeButtonBackgroundRectangle {
                        selected: popup.roiMode === RoiShapes.ADD_REMOVE_POINT
                    }
                    contentItem: AddRemovePointsIcon {
                        opacity: addRemovePointsButton.enabled ? 1 : 0.4
                    }
                    onHoveredChanged: popup.hover(hovered, title,
                        qsTr("For Polygon and Multi-segment Line. Toggle the editing of points. To add a point, click on the shape and drag. To remove a point, click on it."))
                    onClicked: {
                        popup.backend.roiMode = popup.roiMode === RoiShapes.ADD_REMOVE_POINT ? RoiShapes.EDIT
                                                                                              : RoiShapes.ADD_REMOVE_POINT
                        popup.backend.showAllRois = true
                        popup.close()
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: Qt.lighter("#272727", 1.5)
        }

        Item {
            width: parent.width
            height: parent.height - 3 * 40 - 2 * 4 - 2 * 8 - 1
            Text {
                objectName: "hoverHint"
                visible: popup.hoveredTitle.length === 0
                anchors.fill: parent
                text: qsTr("Hover over an ROI shape for a description")
                color: "#cccccc"
                font.italic: true
                font.pixelSize: 14
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Column {
                visible: popup.hoveredTitle.length > 0
                anchors.fill: parent
                spacing: 6
                Text {
                    objectName: "hoveredTitle"
                    width: parent.width
                    text: popup.hoveredTitle
                    color: "white"
                    font.pixelSize: 16
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "hoveredDescription"
                    width: parent.width
                    height: parent.height - 30
                    text: popup.hoveredDescription
                    color: "#cccccc"
                    font.pixelSize: 13
                    fontSizeMode: Text.Fit
                    minimumPixelSize: 8
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
