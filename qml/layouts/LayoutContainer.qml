import QtQuick

// The area of one tab: loads the QML file of the tab's layout and loads it again when
// the layout changes. A layout number outside 0..7 shows nothing.
Item {
    id: container
    property var tabModel: null
    property int tabIndex: -1
    readonly property var layoutFiles: [
        "SingleFrameLayout.qml", "TwoPlusOneHorizontalLayout.qml", "TwoByTwoQuadrantLayout.qml",
        "OnePlusTwoVerticalLayout.qml", "TwoPlusOneVerticalLayout.qml", "OnePlusTwoHorizontalLayout.qml",
        "TwoHorizontalLayout.qml", "TwoVerticalLayout.qml"
    ]
    readonly property var layoutItem: loader.item
    // The smallest a frame may be dragged to. It is the layouts' own, well below the window's
    // minimumFrameWidth (the width at which an imagery view's tool bar starts to fold): at the
    // window's smallest size two frames of that width fill the tab, and a divider between
    // them could not move at all. It is as wide as an imagery view's tool bar folded as far
    // as it goes: the export and playback buttons, "More Actions" and a temperature unit.
    readonly property int minimumFrameWidth: 380
    readonly property int minimumFrameHeight: 140

    function reload() {
        var type = tabModel ? tabModel.layoutType : -1
        if (type < 0 || type >= layoutFiles.length) {
            loader.source = ""
            return
        }
        loader.setSource(Qt.resolvedUrl(layoutFiles[type]), { "tabModel": tabModel, "container": container })
    }

    Component.onCompleted: reload()
    onTabModelChanged: reload()

    Connections {
        target: container.tabModel
        function onLayoutTypeChanged() { container.reload() }
    }

    Loader {
        id: loader
        anchors.fill: parent
    }
}
