#pragma once
/// \file
/// One preset's NUC slot of the calibration under edit, as QML sees it.

#include <QObject>
#include <QString>

class UserCalibrationModel;

/// The NUC slot of one preset; reads and changes its owner's slot. Made by the owner,
/// which is its QObject parent. GUI-thread object.
class UserCalibrationNucModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int preset READ preset CONSTANT)
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(bool loaded READ loaded WRITE setLoaded NOTIFY loadedChanged)

public:
    /// `preset` lies in 0..7.
    UserCalibrationNucModel(UserCalibrationModel* owner, int preset);

    int preset() const { return m_preset; }
    bool available() const;
    bool loaded() const;
    /// Only false has an effect: it empties the slot.
    void setLoaded(bool loaded);

    Q_INVOKABLE bool load(const QString& url);
    Q_INVOKABLE void unload();
    Q_INVOKABLE bool saveAs(const QString& url);

signals:
    void availableChanged();
    void loadedChanged();

private:
    UserCalibrationModel* const m_owner;
    const int m_preset;
};
