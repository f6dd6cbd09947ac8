import QtQuick
import QtQuick.Controls

// The export of the current ROI's numeric data. The data export itself comes with the
// export functions; until then each action says so.
Popup {
    id: popup
    property var documentModel: null
    // The main window, which shows the message.
    property var window: null
    readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    width: 310 + leftPadding + rightPadding
    padding: 4
    closePolicy: defaultClosePolicy
    background: Rectangle {
        color: "black"
        border.width: 1
        border.color: Qt.lighter("#272727", 1.5)
    }
    enter: Transition { NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: 175 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: 175 } }

    function notAvailable() {
        close()
        if (window)
            window.notAvailableYet(qsTr("ROI numeric data export"))
    }

    Column {
        spacing: 2
        Button {
            objectName: "exportCsvButton"
            width: 310
            flat: true
            text: qsTr("Export ROI Numeric Data (CSV)")
            onClicked: popup.notAvailable()
        }
        Button {
            objectName: "exportCsvWithHeaderButton"
            width: 310
            flat: true
            text: qsTr("Export ROI Numeric Data (CSV with Header)")
            onClicked: popup.notAvailable()
        }
    }
}
