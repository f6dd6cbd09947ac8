import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T

// The Basic box, with two widths measured from its entries:
// - its list, where it draws Basic's rows, is at least as wide as its widest row: a row is
//   drawn bold when it is the choice, inside 12 pixels of padding on each side, so a list as
//   wide as the box cut the rows longer than the box's own text;
// - a box asked to fit its widest text (`implicitContentWidthPolicy`) is measured again in its
//   own font whenever its entries or font change, with its text field's padding: the Basic
//   box's own measure fell short of the longest units in the Add Function dialog;
// and a choice longer than the box leaves room for: it ends in an ellipsis where the box cuts
// it, and a tool tip over the box reads it whole (Basic's text field cut it mid-letter).
Basic.ComboBox {
    id: control

    // The choice as the box shows it, and whether that is cut.
    readonly property string shownText: editable ? editText : shownElision.elidedText
    readonly property bool shownTextCut: !editable && shownElision.elidedText !== displayText

    FontMetrics {
        id: rowMetrics
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.weight: Font.DemiBold
    }
    // The box's text field takes the box's font.
    FontMetrics {
        id: shownMetrics
        font: control.font
    }
    TextMetrics {
        id: shownElision
        font: control.font
        text: control.displayText
        elide: Text.ElideRight
        elideWidth: control.contentItem ? Math.max(0, control.contentItem.width - control.contentItem.leftPadding
                                                      - control.contentItem.rightPadding) : 0
    }
    // A tool tip of the box's own, not the attached one, which a box's user or a dialog's
    // helper may set for its own purposes.
    ToolTip {
        parent: control
        visible: control.shownTextCut && control.hovered && !control.down
        text: control.displayText
        delay: 500
    }
    // Basic's text field, showing `shownText`, and as wide as the whole choice (with a pixel
    // for the cursor) as Basic's is: a field as wide as its cut text would narrow the box and
    // cut it further.
    contentItem: T.TextField {
        implicitWidth: (control.editable ? contentWidth : control.wholeWidth(control.displayText, shownMetrics.font)) + 1
                       + leftPadding + rightPadding
        leftPadding: !control.mirrored ? 12 : control.editable && activeFocus ? 3 : 1
        rightPadding: control.mirrored ? 12 : control.editable && activeFocus ? 3 : 1
        topPadding: 6 - control.padding
        bottomPadding: 6 - control.padding

        text: control.shownText

        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        inputMethodHints: control.inputMethodHints
        validator: control.validator
        selectByMouse: control.selectTextByMouse

        color: control.editable ? control.palette.text : control.palette.buttonText
        selectionColor: control.palette.highlight
        selectedTextColor: control.palette.highlightedText
        verticalAlignment: Text.AlignVCenter

        background: Rectangle {
            visible: control.enabled && control.editable && !control.flat
            border.width: parent && parent.activeFocus ? 2 : 1
            border.color: parent && parent.activeFocus ? control.palette.highlight : control.palette.button
            color: control.palette.base
        }
    }
    // The width of `text` whole in the box's font (`font` is passed so that a binding follows it).
    function wholeWidth(text, font) {
        return Math.ceil(shownMetrics.advanceWidth(text))
    }
    // The widest entry in `metrics`, in whole pixels with one to spare; 0 without entries.
    function widestEntry(metrics) {
        var widest = 0
        for (var i = 0; i < count; ++i)
            widest = Math.max(widest, metrics.advanceWidth(textAt(i)))
        return widest > 0 ? Math.ceil(widest) + 1 : 0
    }
    // The Basic box's rows, named so that a box drawing rows of its own is left as it is.
    Component {
        id: styleRow
        Basic.ItemDelegate {
            id: row
            width: ListView.view.width
            text: control.textRole ? (Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole])
                                   : modelData
            palette.text: control.palette.text
            palette.highlightedText: control.palette.highlightedText
            font.weight: control.currentIndex === index ? Font.DemiBold : Font.Normal
            highlighted: control.highlightedIndex === index
            hoverEnabled: control.hoverEnabled
            // Basic's row reads an entry that looks like markup as markup: entries are names.
            contentItem: Text {
                text: row.text
                textFormat: Text.PlainText
                font: row.font
                color: row.highlighted ? row.palette.highlightedText : row.palette.text
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
    delegate: styleRow
    readonly property real widestRowWidth: {
        var entries = delegate === styleRow && model !== undefined && rowMetrics.font ? count : 0
        return entries > 0 ? widestEntry(rowMetrics) + 12 + 12 : 0
    }
    readonly property real widestShownWidth: {
        // Measured only for a box that asks: reading the texts of a model of objects makes its
        // rows anew, which a box of rows of its own does not survive.
        var asked = implicitContentWidthPolicy !== T.ComboBox.ContentItemImplicitWidth
        var entries = asked && model !== undefined && shownMetrics.font ? count : 0
        var field = contentItem
        return entries > 0 ? widestEntry(shownMetrics) + (field ? field.leftPadding + field.rightPadding : 0) : 0
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            (implicitContentWidthPolicy === T.ComboBox.ContentItemImplicitWidth
                             ? implicitContentWidth : widestShownWidth) + leftPadding + rightPadding)

    // Basic's list, but as wide as its widest row and kept inside the window when it is wider
    // than the box; a whole popup, since a binding on a part of the Basic one makes it before
    // its time, and its rows then no longer close it when clicked.
    popup: T.Popup {
        y: control.height
        width: Math.max(control.width, control.widestRowWidth)
        height: Math.min(contentItem.implicitHeight, control.Window.height - topMargin - bottomMargin)
        topMargin: 6
        bottomMargin: 6
        leftMargin: 4
        rightMargin: 4

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0

            Rectangle {
                z: 10
                width: parent.width
                height: parent.height
                color: "transparent"
                border.color: control.palette.mid
            }

            T.ScrollIndicator.vertical: Basic.ScrollIndicator { }
        }

        background: Rectangle {
            color: control.palette.window
        }
    }
}
