// Whether a file's preview can be made, learnt away from the GUI thread, so that an image
// item asks the preview provider only for files it can draw: a provider's null image is
// reported by the item as a failed load.
#pragma once

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

/// Probes `url` (a "file:" URL or a local path) with `OstrixModel::filePreviewOpens` on the
/// global thread pool whenever `url` is set or `probe()` is called; `probed` follows each
/// answer, the last asked for winning. While a probe has found the file readable, a change
/// of the file on disk (a save) probes it again and then emits `fileChanged`. GUI thread.
class FilePreviewProbe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool readable READ readable NOTIFY probed)
    Q_PROPERTY(bool answered READ answered NOTIFY probed)

public:
    explicit FilePreviewProbe(QObject* parent = nullptr);
    ~FilePreviewProbe() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    /// The last answer: the file opens for a preview.
    bool readable() const { return m_readable; }
    /// An answer has come for the current `url`.
    bool answered() const { return m_answered; }
    Q_INVOKABLE void probe();

signals:
    void urlChanged();
    void probed();
    /// The file was written again and still opens for a preview.
    void fileChanged();

private:
    void answer();
    void watch();
    QString localPath() const;

    QString m_url;
    bool m_readable = false;
    bool m_answered = false;
    bool m_changed = false;
    QFutureWatcher<bool> m_future;
    QFileSystemWatcher m_watcher;
};
