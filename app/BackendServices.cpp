// The root object's text, path and file services and the gathered system information.

#include "Backend.h"
#include "InterfaceServices.h"
#include "SystemInformation.h"
#include "document/DocumentModel.h"
#include "modules/InfoModules.h"
#include "toolkit/DialogPaths.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QQuickWindow>
#include <QStandardPaths>

namespace {

QLocale systemLocaleWithoutGroups()
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

}  // namespace

QString Backend::previewTimeBlock()
{
    return QCoreApplication::translate("Backend", "DDD_HH_MM_SS_SSS");
}

QString Backend::fileNameFromFullPath(const QString& path)
{
    // A file URL holds the name encoded ("%3C" for "<"): the name is the local file's.
    const QString local = dialogpaths::localPath(path);
    return QFileInfo(local.isEmpty() ? path : local).fileName();
}

QString Backend::directoryFromFullPath(const QString& path)
{
    // A plain path (Qt's own dialog gives a typed name back so) gives a file URL as well: the
    // folder is remembered for the next dialog, which opens only a URL.
    const QUrl folder = dialogpaths::folderUrl(path);
    if (folder.isEmpty())
        return QUrl(path).adjusted(QUrl::RemoveFilename).toDisplayString();
    // Encoded: a '#' in a folder's name is read back as the start of a fragment otherwise.
    const QString text = folder.toString();
    return text.endsWith(QLatin1Char('/')) ? text : text + QLatin1Char('/');
}

QString Backend::localPathAndFileFromQmlPath(const QString& qmlPath)
{
    return dialogpaths::localPath(qmlPath);
}

bool Backend::fileExists(const QString& qmlPath)
{
    const QString path = dialogpaths::localPath(qmlPath);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool Backend::fileIsWritableOrDoesntExist(const QString& qmlPath)
{
    return ::fileIsWritableOrDoesntExist(qmlPath);
}

QString Backend::replacePathForWritingIfDoesNotExist(const QString& suspectPath)
{
    if (fileExists(suspectPath))
        return suspectPath;
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
}

QString Backend::encodeUrl(const QUrl& url)
{
    return QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded));
}

QVariantMap Backend::getFileInfo(const QString& qmlPath)
{
    return ::getFileInfo(qmlPath);
}

QString Backend::safeConvertFloatToLocaleString(double num, uint precision)
{
    return systemLocaleWithoutGroups().toString(num, 'f', static_cast<int>(precision));
}

QString Backend::safeConvertFloatToLocaleExponentialString(double num, uint precision)
{
    return systemLocaleWithoutGroups().toString(num, 'e', static_cast<int>(precision));
}

QString Backend::convertDateTimeToLocaleTimeString(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString Backend::convertDateTimeToLocaleDateString(const QDateTime& dateTime)
{
    return QLocale::system().toString(dateTime, QStringLiteral("dd MMM yyyy"));
}

QString Backend::convertTimeToFriendlyString(const QTime& time, bool showMsecIfAvailable)
{
    return ::convertTimeToFriendlyString(time, showMsecIfAvailable);
}

QString Backend::sumIntervalDuration(const QTime& intervalDuration, uint numIntervals)
{
    return ::sumIntervalDuration(intervalDuration, numIntervals);
}

qulonglong Backend::secsSinceStartOfDay(const QTime& time)
{
    return ::secsSinceStartOfDay(time);
}

void Backend::addOpenFilesOverview(const QString& fileUrl, const QString& fileName, DocumentModel* document)
{
    auto* entry = new OpenFilesOverviewModel(fileUrl, fileName, document);
    m_openFilesOverviewListModel.append(entry);
    // A recording closes from many places (its frame, its tab, Escape while it waits to be
    // placed, a workspace switch), all through the registry: its entry follows the close
    // rather than each caller remembering it. The entry as context ends the link with it.
    if (document)
        connect(document, &DocumentModel::closed, entry, [this, entry] { removeOpenFilesOverview(entry); });
}

void Backend::removeOpenFilesOverview(OpenFilesOverviewModel* overview)
{
    m_openFilesOverviewListModel.remove(overview);
}

void Backend::copyToClipboard(const QString& value)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(value, QClipboard::Clipboard);
}

void Backend::reparentItem(QQuickItem* item, QObject* parent)
{
    if (!item || !parent)
        return;
    if (auto* parentItem = qobject_cast<QQuickItem*>(parent))
        item->setParentItem(parentItem);
    else if (auto* window = qobject_cast<QQuickWindow*>(parent))
        item->setParentItem(window->contentItem());
}

QString Backend::translateFromMetadataModuleContext(const QString& value)
{
    return MetadataModule::translateFromContext(value);
}

void Backend::gatherInformation()
{
    m_gatherInfoListModel.removeAll();
    GatherInformation(&m_gatherInfoListModel, m_appIntegrationModel);
}

void Backend::clearGatheredInformation()
{
    m_gatherInfoListModel.removeAll();
}

bool Backend::saveGatheredInformation(const QString& fname)
{
    return SaveGatheredInformation(m_gatherInfoListModel, fname);
}
