import QtQuick

// An outlined square.
RectangleRoiShapeIcon {
    objectName: "SquareRoiShapeIcon"
    aspect: 1
}
