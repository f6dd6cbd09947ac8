import QtQuick
import QtQuick.Controls
import QtQuick.Window

// The camera's own controller page (a QML file the camera layer names) in a popup, or popped
// out into a window of its own; closing the window puts the page back into the popup.
Popup {
    id: popup
    property var realtime: null
    property var appSettings: null
    readonly property bool closeForbidden: realtime !== null && realtime.cameraModel.controllerCloseForbidden === true
    readonly property bool windowOpen: controllerWindow.visible
    readonly property var page: pageLoader.item

    // Raises the window when the page is in it.
    function raiseWindow() {
        controllerWindow.raise()
        controllerWindow.requestActivate()
    }
    function popOut() {
        if (!page)
            return
        controllerWindow.width = Math.max(200, page.implicitWidth)
        controllerWindow.height = Math.max(100, page.implicitHeight)
        pageLoader.parent = controllerWindow.contentItem
        close()
        controllerWindow.show()
        raiseWindow()
    }

    // True while the pointer is on the button that opens it, so that its press toggles the
    // popup rather than closing it as a press outside.
    property bool heldOpen: false

    // What it returns to once the pointer leaves the button, and what Escape goes by meanwhile.
    readonly property int defaultClosePolicy: closeForbidden ? Popup.CloseOnEscape
                                                             : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    closePolicy: heldOpen ? Popup.NoAutoClose : defaultClosePolicy
    padding: 8
    background: Rectangle { color: "#272727"; border.color: "#3c3c42" }

    Column {
        spacing: 6
        Row {
            spacing: 8
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Camera Controller")
                font.bold: true
            }
            ToolButton {
                objectName: "popOutControllerButton"
                text: "\uf08e"
                font.family: "FontAwesome"
                enabled: popup.page !== null
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Pop out to a window")
                Accessible.name: ToolTip.text
                onClicked: popup.popOut()
            }
        }
        Item {
            id: pageHolder
            width: pageLoader.width
            height: pageLoader.height
            Loader {
                id: pageLoader
                objectName: "cameraControllerPage"
                width: item ? item.implicitWidth : 0
                height: item ? item.implicitHeight : 0
                source: popup.realtime ? popup.realtime.controllerQml : ""
                onLoaded: {
                    if (item.hasOwnProperty("cameraModel"))
                        item.cameraModel = popup.realtime.cameraModel
                    if (item.hasOwnProperty("refreshHotkey") && popup.appSettings)
                        item.refreshHotkey = popup.appSettings.getCameraControllerRefreshHotkey()
                }
            }
        }
    }

    Window {
        id: controllerWindow
        objectName: "cameraControllerWindow"
        title: qsTr("Camera Controller")
        color: "#272727"
        onClosing: pageLoader.parent = pageHolder
    }
}
