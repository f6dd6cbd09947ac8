// The version list of `AppUpdateModel` (its format is described in AppUpdateModel.h).
#include "AppUpdateModel.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kMostVersions = 500;
constexpr int kMostLinesPerList = 500;
constexpr qsizetype kMostLineLength = 4000;
constexpr int kLargestNumber = 999999;

// One attribute as a whole number in [0, kLargestNumber]; false when it is something else.
bool readNumber(const QXmlStreamAttributes& attributes, const char* name, int& out)
{
    bool ok = false;
    const int value = attributes.value(QLatin1String(name)).toInt(&ok);
    if (!ok || value < 0 || value > kLargestNumber)
        return false;
    out = value;
    return true;
}

// Sets the address of the platform a <file> element names (an unknown platform's is
// skipped); false when the address is not https.
bool setFile(AppVersionInfoModel& version, const QXmlStreamAttributes& attributes)
{
    const QString platform = attributes.value(QLatin1String("platform")).toString();
    const QUrl url(attributes.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return false;
    using Setter = void (AppVersionInfoModel::*)(const QUrl&);
    static const struct {
        const char* platform;
        Setter setter;
    } platforms[] = {
        {"windows", &AppVersionInfoModel::setWindowsFileUrl},
        {"linux", &AppVersionInfoModel::setLinuxFileUrl},
        {"macos", &AppVersionInfoModel::setMacOSFileUrl},
        {"windows-player-msi", &AppVersionInfoModel::setWindowsPlayerMsiFileUrl},
        {"windows-player-exe", &AppVersionInfoModel::setWindowsPlayerExeFileUrl},
        {"linux-player", &AppVersionInfoModel::setLinuxPlayerFileUrl},
        {"macos-player", &AppVersionInfoModel::setMacOSPlayerFileUrl},
    };
    for (const auto& entry : platforms) {
        if (platform == QLatin1String(entry.platform))
            (version.*entry.setter)(url);
    }
    return true;
}

// The text of the current element (no markup inside); false when it is too long.
bool readLine(QXmlStreamReader& xml, QString& out)
{
    out = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
    return !xml.hasError() && out.size() <= kMostLineLength;
}

// Reads one <version> element, the reader on its start; null when it breaks the format.
std::unique_ptr<AppVersionInfoModel> readVersion(QXmlStreamReader& xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    int n[6] = {};
    const char* names[] = {"year", "month", "major", "minor", "patch", "build"};
    for (int i = 0; i < 6; ++i) {
        if (!readNumber(attributes, names[i], n[i]))
            return nullptr;
    }
    auto version = std::make_unique<AppVersionInfoModel>();
    // The number record lives as long as the entry that shows it.
    version->setVersionNumberModel(new AppVersionNumberModel(n[0], n[1], n[2], n[3], n[4], n[5], version.get()));
    if (attributes.hasAttribute(QLatin1String("date"))) {
        const QDate date = QDate::fromString(attributes.value(QLatin1String("date")).toString(), Qt::ISODate);
        if (!date.isValid())
            return nullptr;
        version->setPublishDate(date);
    }
    version->setPublishKind(attributes.value(QLatin1String("kind")).toString().left(kMostLineLength));
    int lines = 0;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        QString text;
        if (name == QLatin1String("file")) {
            if (!setFile(*version, xml.attributes()))
                return nullptr;
            xml.skipCurrentElement();
        } else if (name == QLatin1String("feature") || name == QLatin1String("fix")) {
            if (!readLine(xml, text) || ++lines > kMostLinesPerList)
                return nullptr;
            if (name == QLatin1String("feature"))
                version->addFeature(text);
            else
                version->addBugFix(text);
        } else {
            xml.skipCurrentElement();
        }
    }
    return xml.hasError() ? nullptr : std::move(version);
}

} // namespace

bool AppUpdateModel::parseXmlAndUpdateVersions(const QString& text)
{
    m_versions.removeAll();
    QXmlStreamReader xml(text);
    std::vector<std::unique_ptr<AppVersionInfoModel>> read;
    // A document type declaration has no place in the list: no entities, no outside references.
    while (!xml.atEnd() && !xml.isStartElement() && xml.tokenType() != QXmlStreamReader::DTD)
        xml.readNext();
    bool ok = xml.isStartElement() && xml.name() == QLatin1String("versions");
    while (ok && xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("version")) {
            xml.skipCurrentElement();
            continue;
        }
        std::unique_ptr<AppVersionInfoModel> version = readVersion(xml);
        ok = version != nullptr && read.size() < size_t(kMostVersions);
        if (ok)
            read.push_back(std::move(version));
    }
    ok = ok && !xml.hasError();
    while (ok && !xml.atEnd()) {
        xml.readNext();
        ok = !xml.hasError() && !xml.isStartElement() && xml.tokenType() != QXmlStreamReader::DTD;
    }
    if (!ok) {
        zvk::logger().WriteLine(zvk::Format("The version list cannot be read: {} (line {})",
            xml.hasError() ? xml.errorString().toStdString() : std::string("not the expected form"),
            xml.lineNumber()));
        return false;
    }
    std::stable_sort(read.begin(), read.end(), [](const auto& a, const auto& b) {
        return a->versionNumberModel()->compareTo(b->versionNumberModel()) > 0;
    });
    for (size_t i = 0; i < read.size(); ++i) {
        AppVersionInfoModel* version = read[i].get();
        const int againstInstalled = version->versionNumberModel()->compareTo(&m_installed);
        version->setMatchesInstalledVersion(againstInstalled == 0);
        version->setOlderThanInstalled(againstInstalled < 0);
        version->setIsLatestVersion(i == 0);
    }
    if (!read.empty()) {
        const AppVersionNumberModel* newest = read.front()->versionNumberModel();
        m_latest.setYearNum(newest->yearNum());
        m_latest.setMonthNum(newest->monthNum());
        m_latest.setMajorNum(newest->majorNum());
        m_latest.setMinorNum(newest->minorNum());
        m_latest.setPatchNum(newest->patchNum());
        m_latest.setBuildNum(newest->buildNum());
        emit latestVersionNumberModelChanged();
        setShowBanner(newest->compareTo(&m_installed) > 0 && newest->compareTo(&m_lastSeen) > 0);
    }
    for (auto& version : read)
        m_versions.append(version.release());
    setUpdated(true);
    return true;
}
