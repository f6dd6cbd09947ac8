import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Adds a SAF tag to the calibration (all presets or one preset), picked from the tag
// dictionary or typed, or edits one.
Dialog {
    id: dialog
    property var ucModel: null
    readonly property var lookup: ucModel ? ucModel.safTagsLookupListModel : null
    property bool addToAllPresets: true
    property int presetNumber: -1
    property string editTagName: ""
    property string editTagValue: ""
    readonly property bool editing: editTagName.length > 0

    // "Predefined" or "User Defined".
    property bool predefined: true
    property var definition: null
    // The values typed for the parameters other than "Sub-Frame", by name.
    property var paramValues: ({})
    // Whether an edited tag was found in the dictionary.
    property bool editFound: false
    // Form 3: "Suggested" (true) or "User Defined".
    property bool suggested: true

    readonly property var definitionList: {
        if (!lookup)
            return null
        var filtering = lookup.filterText.length > 0
        if (addToAllPresets)
            return filtering ? lookup.allFilteredListModel : lookup.allPresetsTagDefListModel
        return filtering ? lookup.specFilteredListModel : lookup.specPresetTagDefListModel
    }
    // Whether the chosen definition can be set here at all.
    readonly property bool definitionSettable: definition !== null && definition.settable
                                               && !(definition.hasSubFrameParam && addToAllPresets)
    readonly property string notice: {
        if (!predefined || !definition)
            return ""
        if (definition.hasSubFrameParam && addToAllPresets)
            return qsTr("This tag can only be set on a specific preset, not All Presets.")
        if (!definition.settable)
            return qsTr("This tag should be set using the switch on the SAF Tags panel.")
        return ""
    }
    // 1 free text, 2 a list the value must come from, 3 suggestions.
    readonly property int valueForm: {
        if (!predefined || !definition || !definition.textValuesExist)
            return 1
        return definition.textValueMustBeFromList ? 2 : 3
    }
    readonly property string resultingName: {
        if (!predefined)
            return userNameField.text
        if (!definition)
            return ""
        var name = definition.name
        if (!addToAllPresets)
            name = name.replace("_%Sub-Frame%", "")
        var params = definition.nonSubFrameParamsStringList
        for (var i = 0; i < params.length; ++i) {
            var v = paramValues[params[i]]
            if (v !== undefined && v.length > 0)
                name = name.replace("%" + params[i] + "%", v)
        }
        return name
    }
    readonly property string resultingValue: {
        if (valueForm === 2)
            return listBox.currentIndex >= 0 ? listBox.currentText : ""
        if (valueForm === 3 && suggested)
            return suggestionBox.currentIndex >= 0 ? suggestionBox.currentText : ""
        return valueField.text
    }
    readonly property bool canSave: {
        // Names with blanks and values with line breaks would break the header.
        if (!ucModel || !ucModel.tags.isAcceptableName(resultingName) || !ucModel.tags.isAcceptableValue(resultingValue))
            return false
        if (!predefined)
            return userNameField.text.length > 0 && valueField.text.length > 0
        if (!definition || !definitionSettable)
            return false
        if (definition.hasNonSubFrameParams && resultingName.indexOf("%") >= 0)
            return false
        return resultingValue.length > 0
    }

    title: (editing ? qsTr("Edit Tag - ") : qsTr("Add Tag - "))
           + (addToAllPresets ? qsTr("All Presets") : qsTr("Preset %1").arg(presetNumber))
    modal: true
    width: 1000
    height: 700
    anchors.centerIn: parent

    function selectDefinition(d) {
        definition = d
        valueField.text = ""
        paramValues = ({})
        listBox.currentIndex = -1
        suggestionBox.currentIndex = -1
        suggested = true
        if (d && d.textValuesExist && d.textValues.length > 0) {
            if (d.textValueMustBeFromList)
                listBox.currentIndex = 0
            else
                suggestionBox.currentIndex = 0
        }
    }
    function setParam(name, value) {
        var copy = Object.assign({}, paramValues)
        copy[name] = value
        paramValues = copy
    }
    function prepareEdit() {
        lookup.filterText = ""
        var all = addToAllPresets
        var concrete = all ? editTagName : editTagName + "_" + presetNumber
        var list = all ? lookup.allPresetsTagDefListModel : lookup.specPresetTagDefListModel
        var row = lookup.findTagIndexInBifurcatedList(concrete, all)
        editFound = row >= 0
        if (!editFound) {
            predefined = false
            userNameField.text = editTagName
            valueField.text = editTagValue
            width = 500
            height = 250
            return
        }
        predefined = true
        selectDefinition(list.at(row))
        var values = lookup.getParamValuesInTag(concrete)
        var params = definition.paramsStringList
        var assigned = ({})
        for (var i = 0; i < params.length && i < values.length; ++i)
            if (params[i] !== "Sub-Frame")
                assigned[params[i]] = values[i]
        paramValues = assigned
        if (valueForm === 2) {
            listBox.currentIndex = definition.textValues.indexOf(editTagValue)
        } else if (valueForm === 3) {
            var at = definition.textValues.indexOf(editTagValue)
            suggested = at >= 0
            suggestionBox.currentIndex = at
            if (at < 0)
                valueField.text = editTagValue
        } else {
            valueField.text = editTagValue
        }
        var side = definition.hasParams ? 246 : 0
        if (!definition.hasParams)
            height = valueForm === 3 ? 590 : 490
        width = (definition.hasParams ? 700 : 450) + side
        if (definition.hasParams)
            height = 600
    }
    function save() {
        var tags = addToAllPresets ? ucModel.tags : ucModel.pages.at(presetNumber).tags
        if (editing && !editFound && resultingName !== editTagName)
            tags.rename(editTagName, resultingName)
        tags.addOrReplace(resultingName, resultingValue)
    }
    function reset() {
        predefined = true
        if (lookup)
            lookup.filterText = ""
        definition = null
        paramValues = ({})
        userNameField.text = ""
        valueField.text = ""
        filterField.text = ""
        editTagName = ""
        editTagValue = ""
        editFound = false
        width = 1000
        height = 700
    }

    onAboutToShow: if (editing) prepareEdit()
    onClosed: reset()

    RowLayout {
        anchors.fill: parent
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label { text: qsTr("Tag"); font.bold: true }
            RowLayout {
                visible: !dialog.editing
                RadioButton {
                    objectName: "predefinedRadio"
                    text: qsTr("Predefined")
                    checked: dialog.predefined
                    onToggled: if (checked) dialog.predefined = true
                }
                RadioButton {
                    objectName: "userDefinedRadio"
                    text: qsTr("User Defined")
                    checked: !dialog.predefined
                    onToggled: if (checked) dialog.predefined = false
                }
            }
            RowLayout {
                visible: dialog.predefined && !dialog.editing
                TextField {
                    id: filterField
                    objectName: "filterField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Filter")
                    onTextChanged: if (dialog.lookup) dialog.lookup.filterText = text
                }
                Button {
                    text: qsTr("Clear Filter")
                    onClicked: filterField.text = ""
                }
            }
            Label {
                visible: dialog.predefined && !dialog.editing && dialog.definitionList !== null
                         && dialog.definitionList.size === 0
                text: qsTr("No tags match the filter text.")
            }
            ListView {
                id: definitionView
                objectName: "definitionView"
                visible: dialog.predefined && !dialog.editing
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: dialog.definitionList
                delegate: ItemDelegate {
                    required property var modelData
                    width: definitionView.width
                    highlighted: dialog.definition === modelData
                    text: modelData.name + "  —  " + modelData.description
                    onClicked: dialog.selectDefinition(modelData)
                }
            }
            TextField {
                id: userNameField
                objectName: "userNameField"
                visible: !dialog.predefined
                placeholderText: qsTr("Name")
            }
            Item { Layout.fillHeight: true; visible: !definitionView.visible }
        }
        ColumnLayout {
            Layout.preferredWidth: 420
            Layout.fillHeight: true
            Label { objectName: "resultingName"; text: dialog.resultingName.length > 0 ? dialog.resultingName : "---"; font.bold: true }
            Label {
                text: dialog.predefined && dialog.definition ? dialog.definition.description : ""
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            Label {
                text: qsTr("Units") + ": " + (dialog.predefined && dialog.definition ? dialog.definition.unitsString : qsTr("N/A"))
            }
            Label {
                text: qsTr("Data Type") + ": "
                      + (dialog.predefined && dialog.definition ? dialog.definition.dataTypeString : qsTr("N/A"))
            }
            ColumnLayout {
                visible: dialog.predefined && dialog.definition !== null && dialog.definition.hasParams
                         && dialog.definitionSettable
                Label { text: qsTr("Parameters"); font.bold: true }
                Repeater {
                    model: dialog.definition ? dialog.definition.paramsStringList : []
                    delegate: RowLayout {
                        required property string modelData
                        readonly property bool subFrame: modelData === "Sub-Frame"
                        Label {
                            visible: subFrame || dialog.editing
                            text: subFrame ? "Sub-Frame: " + dialog.presetNumber
                                           : modelData + ": " + (dialog.paramValues[modelData] || "")
                        }
                        Label { visible: !subFrame && !dialog.editing; text: modelData }
                        TextField {
                            objectName: "paramField"
                            visible: !subFrame && !dialog.editing
                            onTextChanged: dialog.setParam(modelData, text)
                        }
                    }
                }
            }
            Label {
                objectName: "noticeLabel"
                visible: dialog.notice.length > 0
                text: dialog.notice
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
            ColumnLayout {
                visible: dialog.notice.length === 0
                Label { text: qsTr("Value"); font.bold: true }
                RowLayout {
                    visible: dialog.valueForm === 3
                    RadioButton {
                        text: qsTr("Suggested")
                        checked: dialog.suggested
                        onToggled: if (checked) dialog.suggested = true
                    }
                    RadioButton {
                        text: qsTr("User Defined")
                        checked: !dialog.suggested
                        onToggled: if (checked) dialog.suggested = false
                    }
                }
                ComboBox {
                    id: listBox
                    objectName: "listBox"
                    visible: dialog.valueForm === 2
                    model: dialog.definition ? dialog.definition.textValues : []
                }
                ComboBox {
                    id: suggestionBox
                    visible: dialog.valueForm === 3 && dialog.suggested
                    model: dialog.definition ? dialog.definition.textValues : []
                }
                TextField {
                    id: valueField
                    objectName: "valueField"
                    visible: dialog.valueForm === 1 || (dialog.valueForm === 3 && !dialog.suggested)
                    Layout.fillWidth: true
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "saveButton"
            text: qsTr("Save")
            enabled: dialog.canSave
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        Button {
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
    }
    onAccepted: save()
}
