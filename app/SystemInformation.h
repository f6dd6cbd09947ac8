#pragma once
/// \file
/// The facts about the program and the machine that a support request carries, in
/// English for the saved file and translated for the screen.

#include <QObject>
#include <QString>

class AppIntegrationModel;
class ObjectListModel;

/// One row of the gathered information; nothing changes it after construction.
class GatherInfoItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString translatedName READ translatedName NOTIFY translatedNameChanged)
    Q_PROPERTY(QString translatedValue READ translatedValue NOTIFY translatedValueChanged)
    Q_PROPERTY(QString translatedAdditionalInfo READ translatedAdditionalInfo NOTIFY translatedAdditionalInfoChanged)
    Q_PROPERTY(bool isWarning READ isWarning CONSTANT)
public:
    GatherInfoItemModel(const QString& englishName, const QString& translatedName, const QString& englishValue,
        const QString& translatedValue, const QString& englishAdditionalInfo, const QString& translatedAdditionalInfo,
        bool isWarning, QObject* parent);

    QString englishName() const { return m_englishName; }
    QString translatedName() const { return m_translatedName; }
    QString englishValue() const { return m_englishValue; }
    QString translatedValue() const { return m_translatedValue; }
    QString englishAdditionalInfo() const { return m_englishAdditionalInfo; }
    QString translatedAdditionalInfo() const { return m_translatedAdditionalInfo; }
    bool isWarning() const { return m_isWarning; }

signals:
    void translatedNameChanged();
    void translatedValueChanged();
    void translatedAdditionalInfoChanged();

private:
    QString m_englishName;
    QString m_translatedName;
    QString m_englishValue;
    QString m_translatedValue;
    QString m_englishAdditionalInfo;
    QString m_translatedAdditionalInfo;
    bool m_isWarning = false;
};

/// Empties `list` and appends the seven rows (version, export classification, build
/// number and ID, build date, operating system, architecture). The integration model is
/// passed along for rows that may need it; none does yet.
void GatherInformation(ObjectListModel* list, AppIntegrationModel& integration);

/// Writes one "Name: Value" line (with " (additional)" where there is one) per row, UTF-8
/// with CR LF, to the local path of the URL text. The file is replaced only once every
/// line is written; false, logged, when it cannot be opened, written or committed.
bool SaveGatheredInformation(const ObjectListModel& list, const QString& fileUrl);
