import QtQuick

// An outlined circle.
EllipseRoiShapeIcon {
    objectName: "CircleRoiShapeIcon"
    shapeWidth: scaled(0.6) - 3
    shapeHeight: scaled(0.6) - 3
}
