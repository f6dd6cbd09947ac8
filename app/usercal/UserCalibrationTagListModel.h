#pragma once
/// \file
/// A calibration's SAF tag list (the common one or a page's) as a QML list model.

#include <QAbstractListModel>
#include <QString>

#include <vector>

#include "zvk/PropertyArray.h"

class UserCalibrationModel;

/// Rows over a tag vector that the calibration owns; the model neither copies nor frees
/// it. Every change made through the model marks the calibration dirty. A name that is
/// empty or holds a blank, tab or line break, or a value holding CR or LF, would be
/// written as other header lines than the tag: such texts are refused (false, -1, a log
/// line) by every operation that stores one. GUI-thread object.
class UserCalibrationTagListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)

public:
    enum EROLE_NAMES { ROLE_NAME = Qt::UserRole + 1, ROLE_VALUE };
    Q_ENUM(EROLE_NAMES)

    /// `cal` is the calibration the list belongs to; `parent` its QObject parent (the
    /// calibration for the common list, the page model for a page's).
    UserCalibrationTagListModel(std::vector<zvk::SNameValuePair>& tags, UserCalibrationModel* cal, QObject* parent);

    int size() const { return static_cast<int>(m_tags.size()); }
    UserCalibrationModel* cal() const { return m_cal; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString nameAt(int index) const;
    Q_INVOKABLE QString valueAt(int index) const;
    /// Exact, case-sensitive comparison; -1 when absent.
    Q_INVOKABLE int indexOf(const QString& name) const;
    Q_INVOKABLE QString valueByName(const QString& name) const { return valueAt(indexOf(name)); }
    Q_INVOKABLE bool setValueAt(int index, const QString& value);
    Q_INVOKABLE bool setNameAt(int index, const QString& name);
    Q_INVOKABLE bool setValueByName(const QString& name, const QString& value)
    {
        return setValueAt(indexOf(name), value);
    }
    /// Appends even when the name is listed; the new row, or -1 when refused.
    Q_INVOKABLE int add(const QString& name, const QString& value);
    /// Replaces the first row of that name or appends; the row, or -1 when refused.
    Q_INVOKABLE int addOrReplace(const QString& name, const QString& value);
    /// The new name is not compared with the other rows.
    Q_INVOKABLE bool rename(const QString& origName, const QString& newName);
    Q_INVOKABLE bool removeAt(int index);
    Q_INVOKABLE bool removeByName(const QString& name) { return removeAt(indexOf(name)); }
    Q_INVOKABLE void removeAll();

    /// Whether the text can be stored as a tag name / value without breaking the header.
    Q_INVOKABLE static bool isAcceptableName(const QString& name);
    Q_INVOKABLE static bool isAcceptableValue(const QString& value);

    /// After the calibration replaced the whole vector (a load): every row is new.
    void reset();

signals:
    void sizeChanged();

private:
    bool inRange(int index) const { return index >= 0 && index < size(); }
    bool acceptable(const QString& name, const QString& value) const;
    void append(std::string name, std::string value);
    void markChanged(bool holdsCal);

    std::vector<zvk::SNameValuePair>& m_tags;
    UserCalibrationModel* m_cal;
};
