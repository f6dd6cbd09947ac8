#pragma once
/// \file
/// `HotkeyModel`: one row of the hotkey table, an action bound to a key code (a `Qt::Key`
/// OR-ed with the Shift 0x02000000, Ctrl 0x04000000, Alt 0x08000000 and Meta 0x10000000 bits).

#include <QObject>
#include <QString>

/// Setters store and signal only on a change. GUI thread only.
class HotkeyModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString actionName READ actionName CONSTANT)
    Q_PROPERTY(QString qSettingStorageKey READ qSettingStorageKey CONSTANT)
    Q_PROPERTY(HotkeyContext context READ context CONSTANT)
    Q_PROPERTY(uint modifiersBitmask READ modifiersBitmask WRITE setModifiersBitmask NOTIFY modifiersBitmaskChanged)
    Q_PROPERTY(uint keycode READ keycode WRITE setKeycode NOTIFY keycodeChanged)
    Q_PROPERTY(bool hasBeenModified READ hasBeenModified NOTIFY hasBeenModifiedChanged)
    Q_PROPERTY(bool editable READ editable CONSTANT)
    Q_PROPERTY(QString keycodeHumanReadable READ keycodeHumanReadable NOTIFY keycodeChanged)

public:
    enum HotkeyContext {
        HOTKEY_CONTEXT_ACTIVE_FRAME = 0,
        HOTKEY_CONTEXT_ALL_ELIGIBLE_MODULES = 1,
        HOTKEY_CONTEXT_APP_WIDE = 2,
    };
    Q_ENUM(HotkeyContext)

    explicit HotkeyModel(QObject* parent = nullptr);
    HotkeyModel(const QString& actionName, const QString& settingsKey, HotkeyContext context, unsigned keycode,
        bool editable, QObject* parent = nullptr);

    QString actionName() const { return m_actionName; }
    QString qSettingStorageKey() const { return m_settingsKey; }
    HotkeyContext context() const { return m_context; }
    unsigned modifiersBitmask() const { return m_modifiers; }
    void setModifiersBitmask(unsigned modifiers);
    unsigned keycode() const { return m_keycode; }
    void setKeycode(unsigned keycode);
    bool hasBeenModified() const { return m_modified; }
    void setHasBeenModified(bool modified);
    bool editable() const { return m_editable; }
    QString keycodeHumanReadable() const { return convertKeycodeToHumanReadable(m_keycode); }

    /// The portable text of the one-key sequence of `value`, for example "Ctrl+Shift+F5".
    Q_INVOKABLE static QString convertKeycodeToHumanReadable(uint value);
    /// The context's translated text; empty for a value outside the enumeration.
    static QString convertContextToHumanReadable(int context);

    static void declareQML();

signals:
    void modifiersBitmaskChanged();
    void keycodeChanged();
    void hasBeenModifiedChanged();

private:
    QString m_actionName;
    QString m_settingsKey;
    HotkeyContext m_context = HOTKEY_CONTEXT_ACTIVE_FRAME;
    unsigned m_modifiers = 0;
    unsigned m_keycode = 0;
    bool m_modified = false;
    bool m_editable = false;
};
