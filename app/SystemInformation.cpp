/*
 * Collects facts about the program and the machine as name and value rows, and writes such rows to
 * a text file. GatherInformation fills the list, and SaveGatheredInformation later reads the same
 * list without changing it. Each row carries an English and a translated text, and the file takes
 * its names and values from the English one.
 */
#include "SystemInformation.h"

#include "toolkit/DialogPaths.h"
#include "toolkit/ObjectListModel.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

#include <QDate>
#include <QLocale>
#include <QSaveFile>
#include <QSysInfo>
#include <QUrl>

namespace {

// The build constants of the application version "2024.7.1+11".
constexpr int kVersionMajor = 2024;
constexpr int kVersionMinor = 7;
constexpr int kVersionPatch = 1;
constexpr int kBuildNumber = 11;
const QDate kBuildDate(2024, 8, 9);

void appendRow(ObjectListModel* list, const char* name, const QString& english, const QString& translated)
{
    // QObject::tr returns the English name itself when no translation is loaded.
    list->append(new GatherInfoItemModel(QString::fromLatin1(name), QObject::tr(name), english, translated,
        QString(), QString(), false, nullptr));
}

// For values that read the same in each language, such as numbers.
void appendRow(ObjectListModel* list, const char* name, const QString& value)
{
    appendRow(list, name, value, value);
}

}  // namespace

GatherInfoItemModel::GatherInfoItemModel(const QString& englishName, const QString& translatedName,
    const QString& englishValue, const QString& translatedValue, const QString& englishAdditionalInfo,
    const QString& translatedAdditionalInfo, bool isWarning, QObject* parent)
    : QObject(parent), m_englishName(englishName), m_translatedName(translatedName), m_englishValue(englishValue),
      m_translatedValue(translatedValue), m_englishAdditionalInfo(englishAdditionalInfo),
      m_translatedAdditionalInfo(translatedAdditionalInfo), m_isWarning(isWarning)
{
}

void GatherInformation(ObjectListModel* list, AppIntegrationModel& integration)
{
    Q_UNUSED(integration);
    list->removeAll();
    // The minor number is padded to two digits, so 2024, 7 and 1 give "2024.07.1".
    appendRow(list, "Vyra Velmora Version",
        QStringLiteral("%1.%2.%3")
            .arg(kVersionMajor)
            .arg(kVersionMinor, 2, 10, QLatin1Char('0'))
            .arg(kVersionPatch));
    appendRow(list, "Export Classification", QStringLiteral("EAR99"));
    appendRow(list, "Build Number", QString::number(kBuildNumber));
    appendRow(list, "Build ID", QString::number(kBuildNumber));
    // The RFC 2822 form is English whatever the locale, here "09 Aug 2024"; the screen gets the
    // system locale's long form.
    appendRow(list, "Build Date", kBuildDate.toString(Qt::RFC2822Date),
        QLocale::system().toString(kBuildDate, QLocale::LongFormat));
    appendRow(list, "OS Version", QSysInfo::prettyProductName());
    appendRow(list, "Architecture", QSysInfo::buildCpuArchitecture());
}

bool SaveGatheredInformation(const ObjectListModel& list, const QString& fileUrl)
{
    const QString path = dialogpaths::localPath(fileUrl);
    QSaveFile file(path);
    // An empty path is rejected before open is tried.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        zvk::logger().WriteLine(zvk::Format("Cannot open \"{}\" to save the system information.", path.toStdString()));
        return false;
    }
    for (const GatherInfoItemModel* row : list.toList<GatherInfoItemModel>()) {
        const QString line = row->translatedAdditionalInfo().isEmpty()
            ? QStringLiteral("%1: %2\r\n").arg(row->englishName(), row->englishValue())
            : QStringLiteral("%1: %2 (%3)\r\n").arg(row->englishName(), row->englishValue(),
                  row->englishAdditionalInfo());
        const QByteArray bytes = line.toUtf8();
        // write counts bytes, so the result is compared with the UTF-8 size, not the character
        // count. Returning without commit discards the temporary file and leaves an existing
        // target as it was.
        if (file.write(bytes) != bytes.size()) {
            zvk::logger().WriteLine(zvk::Format("Cannot write the system information to \"{}\".", path.toStdString()));
            return false;
        }
    }
    // Only commit puts the finished file in the target's place. An empty list gets here too and
    // saves an empty file.
    if (!file.commit()) {
        zvk::logger().WriteLine(zvk::Format("Cannot save the system information as \"{}\".", path.toStdString()));
        return false;
    }
    return true;
}

#include "moc_SystemInformation.cpp"
