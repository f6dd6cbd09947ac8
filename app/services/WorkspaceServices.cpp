/*
 * Holds the URL of the open workspace, empties the layout behind it and keeps a list of recent
 * items. The two file name properties are computed from the URL on demand, so `setUrl` signals all
 * three together. `obliterate` does nothing until `setupBackend` has supplied the root object.
 * `open` and a `save` with a URL both go through `reportUnavailable` and answer false.
 */
#include "WorkspaceServices.h"

#include "layout/Frame.h"
#include "layout/LayoutHost.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "zvk/Log.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// Text that does not parse as a local file URL comes back unchanged, so a plain path such as
// "/a/b.txt" survives.
QString localPathOf(const QString& url)
{
    const QUrl parsed(url);
    return parsed.isLocalFile() ? parsed.toLocalFile() : url;
}

} // namespace

Workspace::Workspace(QObject* parent) : QObject(parent) {}

void Workspace::obliterate()
{
    if (!m_backend)
        return;
    ObjectListModel* tabs = m_backend->tabs();
    for (Tab* tab : tabs->toList<Tab>()) {
        for (Frame* frame : tab->frames()->toList<Frame>()) {
            // The count is read again on each turn, so the loop ends only because `deleteModule`
            // shrinks the frame.
            while (frame->moduleCount() > 0)
                frame->deleteModule(frame->moduleAt(frame->moduleCount() - 1));
        }
    }
    tabs->removeAll();
    m_backend->setSelectedTabIndex(-1);
    m_backend->notifyNumberOfTabsOpenChanged();
}

void Workspace::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
    emit filenameOnlyChanged();
    emit nonUrlFullPathFilenameChanged();
}

QString Workspace::filenameOnly() const
{
    return QFileInfo(localPathOf(m_url)).fileName();
}

QString Workspace::nonUrlFullPathFilename() const
{
    return localPathOf(m_url);
}

void Workspace::setSwitchInProgress(bool inProgress)
{
    if (inProgress == m_switchInProgress)
        return;
    m_switchInProgress = inProgress;
    emit switchInProgressChanged();
}

void Workspace::reportUnavailable(const QString& what, const QString& url)
{
    zvk::logger().WriteLine((what + QStringLiteral(" is not available yet: ") + url).toStdString());
    if (m_switchInProgress && m_backend)
        m_backend->setMessageBoxTextToShowImmediately(tr("Opening and saving workspaces and recordings is not available yet."));
}

bool Workspace::open(const QString& url)
{
    // The URL is taken over first and stays set although the call answers false.
    setUrl(url);
    reportUnavailable(QStringLiteral("Opening workspace files"), url);
    return false;
}

bool Workspace::save(const QString& url, bool)
{
    // An untitled workspace has no file to save to; it stays untitled and dirty.
    if (url.isEmpty()) {
        zvk::logger().WriteLine("The workspace has no file to be saved to.");
        return false;
    }
    reportUnavailable(QStringLiteral("Saving workspace files"), url);
    return false;
}

bool Workspace::workspaceFileHasAtLeastOneTab(const QString&) const
{
    return false;
}

void QuickCollectionModel::addRecentItem(const QString& url)
{
    if (url.startsWith(QLatin1String("wtrx://")) || url.startsWith(QLatin1String("mat://")))
        return;
    // Removing before prepending keeps one entry per URL, newest first: adding A, B, A leaves A,
    // B.
    m_recent.removeAll(url);
    m_recent.prepend(url);
}

#include "moc_WorkspaceServices.cpp"
