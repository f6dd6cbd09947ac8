import QtQuick
import QtQuick.Controls

// The palette chooser of one imagery view: the recently used palettes, a category chooser
// and the palettes of the chosen category. Resting the pointer on a palette previews it on
// the live image; a click keeps it; closing without a click puts the old palette back.
Popup {
    id: popup
    // The module's document, whose palette index all changes go to.
    property var imageryModel: null
    property var backend: null
    property var ostrixModel: null

    property int numItemsWide: 3
    property int titlePixelSize: 16
    property int subtitlePixelSize: 14
    property int primaryLabelPixelSize: 14
    property int itemSquareSizePixels: 36
    property int delegateWidth: 140
    property int delegateHeight: 70
    property int paletteSwatchWidth: 22
    property int paletteSwatchHeight: 50
    // Set by a click until the popup opens again: hover changes while the popup fades out
    // must not preview anything.
    property bool closing: false
    readonly property int currentIndex: imageryModel ? imageryModel.paletteIndex : 0
    readonly property bool previewingPalette: imageryModel !== null && currentIndex !== oldIndex
    property int originalIndexWhichIsHovered: -1
    property color previewingBorderColor: "#ff6a00"
    readonly property color accentBlue: "#18aae2"
    readonly property color cameraBarBackgroundColor: "#272727"
    // The new button reports its hover before the old one reports leaving, so this can
    // briefly be 2.
    property int hoveredCount: 0
    property int oldIndex: 0
    property bool newIndexChosen: false

    readonly property var paletteNames: ostrixModel && ostrixModel.palettes ? ostrixModel.palettes.paletteNames : []
    readonly property var categories: backend ? backend.paletteCategories : null
    readonly property var recentlyUsed: backend && backend.paletteRecentlyUsedModel
                                        ? backend.paletteRecentlyUsedModel.lastFourPalettesListModel : null

    height: 480
    width: delegateWidth * numItemsWide + 40
    topPadding: 2
    bottomPadding: 8
    leftPadding: 8
    rightPadding: 8
    clip: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    function paletteName(index) {
        return index >= 0 && index < paletteNames.length ? paletteNames[index] : ""
    }
    function setDocumentPalette(index) {
        if (imageryModel)
            imageryModel.paletteIndex = index
    }
    function hoverEntered(index) {
        if (closing) {
            originalIndexWhichIsHovered = -1
            hoveredCount = 0
            return
        }
        hoveredCount += 1
        restoreTimer.stop()
        originalIndexWhichIsHovered = index
        setDocumentPalette(index)
    }
    function hoverLeft() {
        if (closing) {
            originalIndexWhichIsHovered = -1
            hoveredCount = 0
            return
        }
        hoveredCount -= 1
        if (hoveredCount <= 0) {
            hoveredCount = 0
            restoreTimer.restart()
        }
    }
    // A pick from the category area also becomes the most recent palette; one from the
    // recently used list leaves that list's order alone.
    function choose(wrapper, fromRecentlyUsed) {
        if (!wrapper)
            return
        closing = true
        newIndexChosen = true
        close()
        setDocumentPalette(wrapper.originalIndex)
        if (!fromRecentlyUsed && backend && backend.paletteRecentlyUsedModel)
            backend.paletteRecentlyUsedModel.addAsMostRecent(wrapper)
    }

    Timer {
        id: restoreTimer
        interval: 100
        repeat: false
        onTriggered: popup.setDocumentPalette(popup.oldIndex)
    }

    onAboutToShow: {
        oldIndex = imageryModel ? imageryModel.paletteIndex : 0
        closing = false
        newIndexChosen = false
        hoveredCount = 0
    }
    onAboutToHide: {
        restoreTimer.stop()
        if (!newIndexChosen)
            setDocumentPalette(oldIndex)
    }

    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter(popup.cameraBarBackgroundColor, 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    // One palette: its readable name and its swatch, framed while it is in force or was when
    // the popup opened (orange for the hovered preview).
    // Inline components do not see this file's ids: each is handed the popup as `host`.
    component PaletteButton: AbstractButton {
        id: button
        property var host: null
        property var wrapper: null
        property int paletteIndex: wrapper ? wrapper.originalIndex : -1
        property int swatchHeight: 50
        property bool fromRecentlyUsed: false
        hoverEnabled: true
        onHoveredChanged: if (host) hovered ? host.hoverEntered(paletteIndex) : host.hoverLeft()
        onClicked: if (host) host.choose(wrapper, fromRecentlyUsed)
        background: Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            color: "black"
            radius: 1
            visible: host !== null && (button.paletteIndex === host.currentIndex || button.paletteIndex === host.oldIndex)
            border.width: 2
            border.color: host && button.paletteIndex === host.originalIndexWhichIsHovered && host.previewingPalette
                          ? host.previewingBorderColor : "#18aae2"
        }
        contentItem: Item {
            Label {
                anchors { left: parent.left; leftMargin: 6; verticalCenter: parent.verticalCenter }
                width: button.width - (host ? host.itemSquareSizePixels : 36) - 6
                text: button.wrapper ? button.wrapper.readableName : ""
                font.pixelSize: button.fromRecentlyUsed ? 12 : 14
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: "white"
            }
            Image {
                anchors { right: parent.right; rightMargin: 10; verticalCenter: parent.verticalCenter }
                width: host ? host.paletteSwatchWidth : 22
                height: button.swatchHeight
                sourceSize: Qt.size(1, 256)
                // Loaded only while shown: a swatch texture left behind by a closed popup
                // outlives the window under the software renderer.
                cache: false
                source: button.wrapper && host && host.visible ? "image://palettes/" + button.wrapper.internalName : ""
            }
        }
    }

    component CategoryGrid: Grid {
        id: grid
        property var host: null
        property var category: null
        columns: host ? host.numItemsWide : 3
        Repeater {
            model: grid.category ? grid.category.paletteWrapperListModel : null
            delegate: PaletteButton {
                host: grid.host
                width: grid.host ? grid.host.delegateWidth : 140
                height: grid.host ? grid.host.delegateHeight : 70
                wrapper: model.item
            }
        }
    }

    contentItem: Column {
        spacing: 0

        Rectangle {
            width: parent.width
            height: 26
            color: "black"
            Label {
                anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                text: qsTr("Palettes")
                color: "white"
                font.pixelSize: popup.titlePixelSize
            }
            Label {
                objectName: "paletteTitle"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                font.pixelSize: popup.subtitlePixelSize
                font.bold: true
                color: popup.previewingPalette ? popup.previewingBorderColor : popup.accentBlue
                text: popup.previewingPalette ? popup.paletteName(popup.currentIndex) + " " + qsTr("(Previewing)")
                                              : popup.paletteName(popup.oldIndex)
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: popup.cameraBarBackgroundColor
            }
        }

        Item {
            width: parent.width
            height: 100
            Label {
                id: recentLabel
                height: 18
                text: qsTranslate("PalettePopup", "Recently Used", "color palettes")
                color: "white"
                font.pixelSize: popup.primaryLabelPixelSize
            }
            Label {
                anchors.centerIn: parent
                visible: !popup.recentlyUsed || popup.recentlyUsed.size === 0
                text: qsTranslate("PalettePopup", "(none)", "color palettes")
                color: "#555859"
            }
            Grid {
                anchors.top: recentLabel.bottom
                columns: 2
                rows: 2
                spacing: 0
                Repeater {
                    model: popup.recentlyUsed
                    delegate: PaletteButton {
                        host: popup
                        width: 224
                        height: 36
                        swatchHeight: 24
                        fromRecentlyUsed: true
                        wrapper: model.item
                        // Only the first four fit; a position outside the list falls back to 0.
                        paletteIndex: index >= 0 && popup.recentlyUsed && index < popup.recentlyUsed.size && wrapper
                                      ? wrapper.originalIndex : 0
                        visible: index < 4
                    }
                }
            }
        }

        Rectangle {
            width: parent.width
            height: 1
            color: "grey"
        }
        Item { width: 1; height: 8 }

        Row {
            width: parent.width
            height: 36
            spacing: 8
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Category:")
                color: "white"
                font.pixelSize: popup.primaryLabelPixelSize
            }
            ComboBox {
                id: categoryBox
                objectName: "categoryBox"
                width: parent.width - x
                height: parent.height
                model: popup.backend ? popup.backend.paletteCategoryStrings : []
                enabled: popup.categories !== null && popup.categories.size > 0
                leftPadding: 8
                // The text stops short of the arrow.
                rightPadding: indicator ? indicator.width + padding + 4 : 8
                delegate: ItemDelegate {
                    width: categoryBox.width
                    highlighted: categoryBox.highlightedIndex === index
                    contentItem: Text {
                        text: modelData
                        textFormat: Text.PlainText
                        color: "#FAFAFA"
                        wrapMode: Text.WordWrap
                    }
                    background: Rectangle {
                        color: highlighted ? "#48484F" : "transparent"
                        Rectangle {
                            visible: highlighted
                            width: 4
                            height: parent.height
                            color: "#18AAE2"
                        }
                    }
                }
            }
        }

        ScrollView {
            id: paletteArea
            width: parent.width
            height: 284
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth

            Column {
                width: paletteArea.availableWidth
            Column {
                width: paletteArea.availableWidth
                spacing: 7
                visible: categoryBox.currentIndex === 0
                Repeater {
                    // Every category but "All" itself.
                    model: popup.categories
                    delegate: Column {
                        visible: index > 0
                        width: parent.width
                        Rectangle {
                            width: parent.width
                            height: visible ? header.implicitHeight + 16 : 0
                            visible: index > 0
                            color: "#22222b"
                            Label {
                                id: header
                                anchors.centerIn: parent
                                width: parent.width - 16
                                text: model.item ? model.item.name : ""
                                wrapMode: Text.WordWrap
                                horizontalAlignment: Text.AlignHCenter
                                color: "white"
                            }
                        }
                        CategoryGrid {
                            host: popup
                            visible: index > 0
                            category: index > 0 ? model.item : null
                        }
                    }
                }
            }
            CategoryGrid {
                objectName: "chosenCategoryGrid"
                host: popup
                visible: categoryBox.currentIndex > 0
                category: popup.categories && categoryBox.currentIndex > 0 ? popup.categories.at(categoryBox.currentIndex)
                                                                          : null
            }
            }
        }
    }
}
