/*
 * Finds out on a pool thread whether the file at a URL opens for preview, and asks again when the
 * file changes on disk. setUrl() clears the old answer and starts probe(); the finished future
 * leads to answer(), which stores the result, renews the watch and emits the signals.
 */
#include "FilePreviewProbe.h"

#include "OstrixModel.h"

#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>
#include <QUrl>

#include <memory>

FilePreviewProbe::FilePreviewProbe(QObject* parent) : QObject(parent)
{
    connect(&m_future, &QFutureWatcher<bool>::finished, this, &FilePreviewProbe::answer);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_changed = true;
        probe();
    });
}

// A probe still running ends on its own; its answer goes nowhere.
FilePreviewProbe::~FilePreviewProbe() = default;

void FilePreviewProbe::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_answered = false;
    m_readable = false;
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    emit urlChanged();
    emit probed();
    probe();
}

QString FilePreviewProbe::localPath() const
{
    return m_url.startsWith(QLatin1String("file:")) ? QUrl(m_url, QUrl::TolerantMode).toLocalFile() : m_url;
}

void FilePreviewProbe::probe()
{
    if (m_url.isEmpty())
        return;
    auto promise = std::make_shared<QPromise<bool>>();
    // Replaces the future being watched, so a late result for an earlier URL is not taken for this
    // one.
    m_future.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, url = m_url] {
        promise->addResult(OstrixModel::filePreviewOpens(url));
        promise->finish();
    });
}

void FilePreviewProbe::answer()
{
    const QFuture<bool> future = m_future.future();
    // A future can finish without a result, and there is then nothing to read.
    if (future.resultCount() == 0)
        return;
    m_readable = future.result();
    m_answered = true;
    watch();
    emit probed();
    // While the file is unreadable m_changed stays set, so fileChanged() waits for a probe that
    // succeeds.
    if (m_changed && m_readable) {
        m_changed = false;
        emit fileChanged();
    }
}

// A writer that replaces the file leaves the watch on the old one: the path is watched again.
void FilePreviewProbe::watch()
{
    const QString path = localPath();
    if (!path.isEmpty() && QFileInfo::exists(path) && !m_watcher.files().contains(path))
        m_watcher.addPath(path);
}

#include "moc_FilePreviewProbe.cpp"
