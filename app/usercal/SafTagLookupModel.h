#pragma once
/// \file
/// One definition of the SAF tag dictionary, read-only, as the add-tag dialog shows it.

#include <QObject>
#include <QStringList>

#include "zvk/reduce/TagFile.h"

/// Built once from a dictionary entry and never changed. Parameters are the names
/// between percent signs in the definition's name; "Sub-Frame" stands for the preset.
class SafTagLookupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(bool settable READ settable CONSTANT)
    Q_PROPERTY(int units READ units CONSTANT)
    Q_PROPERTY(QString unitsString READ unitsString CONSTANT)
    Q_PROPERTY(QString dataTypeString READ dataTypeString CONSTANT)
    Q_PROPERTY(bool textValuesExist READ textValuesExist CONSTANT)
    Q_PROPERTY(bool textValueMustBeFromList READ textValueMustBeFromList CONSTANT)
    Q_PROPERTY(QStringList textValues READ textValues CONSTANT)
    Q_PROPERTY(QStringList paramsStringList READ paramsStringList CONSTANT)
    Q_PROPERTY(QStringList nonSubFrameParamsStringList READ nonSubFrameParamsStringList CONSTANT)
    Q_PROPERTY(bool hasParams READ hasParams CONSTANT)
    Q_PROPERTY(bool hasNonSubFrameParams READ hasNonSubFrameParams CONSTANT)
    Q_PROPERTY(bool hasSubFrameParam READ hasSubFrameParam CONSTANT)

public:
    SafTagLookupModel(QObject* parent, const zvk::CTagEntry& entry);

    QString name() const { return m_name; }
    QString description() const { return m_description; }
    /// False for the tags the SAF Tags page sets through its switches.
    bool settable() const { return m_settable; }
    int units() const { return m_units; }
    /// Empty for a code outside the unit table.
    QString unitsString() const;
    QString dataTypeString() const { return m_dataTypeString; }
    bool textValuesExist() const { return m_textValuesExist; }
    bool textValueMustBeFromList() const { return m_textValueMustBeFromList; }
    QStringList textValues() const { return m_textValues; }
    QStringList paramsStringList() const { return m_params; }
    /// The parameters without the first "Sub-Frame".
    QStringList nonSubFrameParamsStringList() const;
    bool hasParams() const { return !m_params.isEmpty(); }
    bool hasNonSubFrameParams() const;
    bool hasSubFrameParam() const { return m_params.contains(QStringLiteral("Sub-Frame")); }

private:
    QString m_name;
    QString m_description;
    bool m_settable = true;
    int m_units = 0;
    QString m_dataTypeString;
    bool m_textValuesExist = false;
    bool m_textValueMustBeFromList = false;
    QStringList m_textValues;
    QStringList m_params;
};
