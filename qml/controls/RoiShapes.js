.pragma library
// The ROI drawing modes by family, with the icon and tool tip of each mode. The numbers
// are those of the image view's modes and of the family selectors' families.

var EDIT = 0
var ADD_RECT = 1
var ADD_ELLIPSE = 2
var ADD_LINE = 3
var ADD_CURSOR = 4
var ADD_MULTI_LINE = 5
var ADD_POLYGON = 6
var ADD_FREEHAND = 7
var ADD_MEASUREMENT_CURSOR = 8
var ADD_SQUARE = 9
var ADD_CIRCLE = 10
var ADD_CROSSHAIR = 11
var ADD_REMOVE_POINT = 12
var ROTATE = 13
var SELECT = 14

var CURSOR_FAMILY = 0
var LINE_FAMILY = 1
var ROUND_FAMILY = 2
var POLYGON_FAMILY = 3

// Icon file per drawing mode, relative to the controls folder.
var iconByMode = {}
iconByMode[ADD_CURSOR] = "CursorRoiShapeIcon.qml"
iconByMode[ADD_LINE] = "LineRoiShapeIcon.qml"
iconByMode[ADD_ELLIPSE] = "EllipseRoiShapeIcon.qml"
iconByMode[ADD_RECT] = "RectangleRoiShapeIcon.qml"
iconByMode[ADD_MEASUREMENT_CURSOR] = "MeasurementCursorRoiShapeIcon.qml"
iconByMode[ADD_MULTI_LINE] = "MultiLineRoiShapeIcon.qml"
iconByMode[ADD_CIRCLE] = "CircleRoiShapeIcon.qml"
iconByMode[ADD_SQUARE] = "SquareRoiShapeIcon.qml"
iconByMode[ADD_CROSSHAIR] = "CrosshairRoiShapeIcon.qml"
iconByMode[ADD_FREEHAND] = "FreehandRoiShapeIcon.qml"
iconByMode[ADD_POLYGON] = "PolygonRoiShapeIcon.qml"

function iconFile(mode) {
    var file = iconByMode[mode]
    return file === undefined ? "" : file
}

// The modes each family offers, in the order the shapes popup shows them.
var familyModes = [
    [ADD_CURSOR, ADD_MEASUREMENT_CURSOR, ADD_CROSSHAIR],
    [ADD_LINE, ADD_MULTI_LINE],
    [ADD_ELLIPSE, ADD_CIRCLE, ADD_FREEHAND],
    [ADD_RECT, ADD_SQUARE, ADD_POLYGON]
]

// The selectors model's property holding a family's chosen mode; "" for an unknown family.
function familyProperty(family) {
    switch (family) {
    case CURSOR_FAMILY: return "cursorFamilySelectedRoiType"
    case LINE_FAMILY: return "lineFamilySelectedRoiType"
    case ROUND_FAMILY: return "roundFamilySelectedRoiType"
    case POLYGON_FAMILY: return "polygonFamilySelectedRoiType"
    default: return ""
    }
}
