/*
 * Keeps one hotkey's values for QML and turns key codes and contexts into display text. The
 * action, context and editable flag are fixed at construction, while the key code, modifier mask
 * and modified flag have setters that do not touch each other, so a new key code does not by
 * itself mark the row as modified.
 */
#include "HotkeyModel.h"

#include "toolkit/StoreAndNotify.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QtQml/qqml.h>

HotkeyModel::HotkeyModel(QObject* parent) : QObject(parent) {}

HotkeyModel::HotkeyModel(const QString& actionName, const QString& settingsKey, HotkeyContext context,
    unsigned keycode, bool editable, QObject* parent)
    : QObject(parent), m_actionName(actionName), m_settingsKey(settingsKey), m_context(context), m_keycode(keycode),
      m_editable(editable)
{
}

void HotkeyModel::setModifiersBitmask(unsigned modifiers)
{
    storeAndNotify(this, m_modifiers, modifiers, &HotkeyModel::modifiersBitmaskChanged);
}

void HotkeyModel::setKeycode(unsigned keycode)
{
    // The signal also announces keycodeHumanReadable, which is computed from this value on each
    // read.
    storeAndNotify(this, m_keycode, keycode, &HotkeyModel::keycodeChanged);
}

void HotkeyModel::setHasBeenModified(bool modified)
{
    storeAndNotify(this, m_modified, modified, &HotkeyModel::hasBeenModifiedChanged);
}

QString HotkeyModel::convertKeycodeToHumanReadable(uint value)
{
    // For 0x07000034, which is Key_F5 with the Ctrl and Shift bits, this gives Ctrl+Shift+F5 in
    // every language; code 0 gives an empty text.
    return QKeySequence(static_cast<int>(value)).toString(QKeySequence::PortableText);
}

QString HotkeyModel::convertContextToHumanReadable(int context)
{
    switch (context) {
    case HOTKEY_CONTEXT_ACTIVE_FRAME:
        return QCoreApplication::translate("HotkeyModel", "Active Frame Hotkeys for only the selected Imagery View Module");
    case HOTKEY_CONTEXT_ALL_ELIGIBLE_MODULES:
        return QCoreApplication::translate("HotkeyModel", "Synchronized Hotkeys for all Imagery View Modules");
    case HOTKEY_CONTEXT_APP_WIDE:
        return QCoreApplication::translate("HotkeyModel", "General Hotkeys");
    default:
        return QString();
    }
}

void HotkeyModel::declareQML()
{
    qmlRegisterType<HotkeyModel>("com.vyra", 1, 0, "HotkeyModel");
}

#include "moc_HotkeyModel.cpp"
