import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import com.vyra.zvkir 1.0

// The Plugins page: the camera plug-in libraries and GenTL producers the camera layer
// would load, each switched on or off; the choice reaches the layer at the next start.
ScrollView {
    id: page
    clip: true
    contentWidth: availableWidth
    readonly property alias manager: pluginManager

    PluginManager {
        id: pluginManager
    }

    ColumnLayout {
        width: page.availableWidth
        spacing: 6
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.bold: true
            text: qsTr("These settings are handled seperately from other app settings and require restarting Velmora to apply.")
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTr("Below is a list of plugins, if you are having trouble detecting or connecting to camras you can try disabling plugins that you don't need.")
        }
        Repeater {
            model: pluginManager.plugins
            delegate: ColumnLayout {
                required property var item
                Layout.fillWidth: true
                RowLayout {
                    Switch {
                        text: item.name
                        checked: item.enabled
                        // The manager may answer with another state: keep showing its.
                        onToggled: {
                            item.enabled = checked
                            checked = Qt.binding(function() { return item.enabled })
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Label { text: item.type }
                }
                Label {
                    text: item.description.length > 0 ? item.description : qsTr("N/A")
                    color: "#aaaaaa"
                }
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 12
            wrapMode: Text.Wrap
            text: qsTr("Below is a list of GenTL producers that may be loaded by the zvkcamGenTL plugin. If you are having trouble detecting or connecting to cameras, you can try disabling producers you don't need.")
        }
        CheckBox {
            text: qsTr("Ignore the built-in defaults for disabled GenTL producers.")
            checked: pluginManager.skipBuiltinCtiBlacklist
            onToggled: {
                pluginManager.skipBuiltinCtiBlacklist = checked
                checked = Qt.binding(function() { return pluginManager.skipBuiltinCtiBlacklist })
            }
        }
        Repeater {
            model: pluginManager.ctis
            delegate: ColumnLayout {
                required property var item
                Layout.fillWidth: true
                RowLayout {
                    Switch {
                        text: item.name
                        checked: item.enabled
                        // The manager may answer with another state: keep showing its.
                        onToggled: {
                            item.enabled = checked
                            checked = Qt.binding(function() { return item.enabled })
                        }
                    }
                    Item { Layout.fillWidth: true }
                    Label {
                        visible: item.blacklisted
                        text: qsTr("Disabled by default")
                    }
                }
                Label { text: item.path; color: "#aaaaaa" }
            }
        }
        RowLayout {
            Layout.topMargin: 12
            Button { text: qsTr("Reset to defaults"); onClicked: pluginManager.reset() }
            Button { text: qsTr("Revert changes"); onClicked: pluginManager.revert() }
            Button { text: qsTr("Apply changes"); onClicked: pluginManager.apply() }
        }
    }
}
