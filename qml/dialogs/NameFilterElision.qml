import QtQuick
import QtQuick.Controls

// Given to the filter box of Qt's own file dialog, whose text field cuts a filter too long for
// the box in the middle of a pattern: the box shows the filter elided at its right end, an
// ellipsis standing for what it leaves out, and a tool tip over the box reads the whole
// filter, as the box's list does.
Item {
    id: elision
    objectName: "nameFilterElision"
    property var box: null
    readonly property var field: box ? box.contentItem : null
    readonly property bool elided: metrics.elidedText !== metrics.text

    TextMetrics {
        id: metrics
        font: elision.field ? elision.field.font : elision.box.font
        text: elision.box ? elision.box.currentText : ""
        elide: Text.ElideRight
        elideWidth: elision.field ? elision.field.width - elision.field.leftPadding - elision.field.rightPadding : 0
    }
    Binding {
        target: elision.box
        property: "displayText"
        value: metrics.elidedText
        when: elision.box !== null && metrics.elideWidth > 0
    }
    ToolTip {
        objectName: "nameFilterToolTip"
        parent: elision.box
        text: metrics.text
        delay: 500
        visible: elision.box !== null && elision.box.hovered && elision.elided
    }
}
