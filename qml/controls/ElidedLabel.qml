import QtQuick
import QtQuick.Controls

// A text cut at its end with an ellipsis where its room is too narrow, whose whole text a
// tool tip shows while the pointer rests on it. A label whose own tool tip says something
// else (a warning) sets `toolTipText` and may add the whole text to it when `truncated`.
Label {
    id: label
    property string toolTipText: truncated ? text : ""

    elide: Text.ElideRight
    HoverHandler { id: hover }
    ToolTip.visible: hover.hovered && toolTipText.length > 0
    ToolTip.text: toolTipText
}
