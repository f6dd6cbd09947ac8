#pragma once
/// \file
/// The text and file services the interface reaches through the root object: byte sizes,
/// friendly durations, IRIG texts, file tests and the summary of a recording; the entries
/// of the open-files overview and the name filters of the file dialogs.

#include <QObject>
#include <QString>
#include <QTime>
#include <QVariantMap>

class DocumentModel;

namespace zvk {
class CDateTime;
class CDuration;
}

/// "512.00 bytes", "1.50 KB", … up to "TB" (C locale, two decimals); a negative size stays
/// in bytes.
QString convertBytesToHumanReadable(qint64 bytes);
/// Hours, minutes, seconds and (when asked) milliseconds from the largest non-zero part
/// down, e.g. "01 h 05 min 03 s"; a text that does not start with hours starts with a
/// blank; midnight gives an empty text.
QString convertTimeToFriendlyString(const QTime& time, bool showMsecIfAvailable);
/// The interval taken `numIntervals` times as "H:MM:SS" below a day, "D:HH:MM:SS" from a
/// day on; an invalid interval counts 0.
QString sumIntervalDuration(const QTime& intervalDuration, uint numIntervals);
/// Whole seconds since midnight; 0 for an invalid time.
qulonglong secsSinceStartOfDay(const QTime& time);
/// "DDD : HH : MM : SS : mmmuuu" (day of year, time, milliseconds and microseconds).
QString FormatDateTimeAsIrig(const zvk::CDateTime& dateTime);
/// From the largest non-zero part down to milliseconds, unpadded, each followed by its
/// unit ("d", "h", "min", "s", "ms") and three blanks, then the microseconds with "μs"
/// when there are any; trimmed. E.g. "2min   5s   250ms".
QString friendlyDurationText(const zvk::CDuration& span);
/// True when nothing exists at the local path of the URL text, or when what exists can be
/// opened for writing (probed by appending nothing, so the file is not changed).
bool fileIsWritableOrDoesntExist(const QString& qmlPath);
/// Frame count, size, duration and IRIG times of the recording at the URL text or path;
/// an empty map when it cannot be opened as a recording. A folder of images counts its
/// images' bytes; frames stamped with the moment they are read (formats that record no
/// times) have the duration "Unknown".
QVariantMap getFileInfo(const QString& qmlPath);

/// One entry of the open-files overview that the file toolbar shows.
class OpenFilesOverviewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString fileUrl READ fileUrl WRITE setFileUrl NOTIFY fileUrlChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(DocumentModel* document READ document WRITE setDocument NOTIFY documentChanged)
public:
    explicit OpenFilesOverviewModel(QObject* parent = nullptr);
    /// Without a parent; the document is not owned.
    OpenFilesOverviewModel(const QString& fileUrl, const QString& fileName, DocumentModel* document);

    QString fileUrl() const { return m_fileUrl; }
    void setFileUrl(const QString& fileUrl);
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName);
    DocumentModel* document() const { return m_document; }
    void setDocument(DocumentModel* document);

signals:
    void fileUrlChanged();
    void fileNameChanged();
    void documentChanged();

private:
    QString m_fileUrl;
    QString m_fileName;
    DocumentModel* m_document = nullptr;
};

/// The name filters of every file dialog: a translated format name and its patterns.
class FileDialogHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString csvFilter READ csvFilter CONSTANT)
    Q_PROPERTY(QString pngFilter READ pngFilter CONSTANT)
    Q_PROPERTY(QString jpgFilter READ jpgFilter CONSTANT)
    Q_PROPERTY(QString radioJpgFilter READ radioJpgFilter CONSTANT)
    Q_PROPERTY(QString tiffFilter READ tiffFilter CONSTANT)
    Q_PROPERTY(QString mp4Filter READ mp4Filter CONSTANT)
    Q_PROPERTY(QString webmFilter READ webmFilter CONSTANT)
    Q_PROPERTY(QString qzrFilter READ qzrFilter CONSTANT)
    Q_PROPERTY(QString bmpFilter READ bmpFilter CONSTANT)
    Q_PROPERTY(QString aviFilter READ aviFilter CONSTANT)
    Q_PROPERTY(QString allFilter READ allFilter CONSTANT)
public:
    explicit FileDialogHelper(QObject* parent = nullptr) : QObject(parent) {}

    QString csvFilter() const { return tr("CSV files") + QStringLiteral(" (*.csv)"); }
    QString pngFilter() const { return tr("PNG files") + QStringLiteral(" (*.png)"); }
    QString jpgFilter() const { return tr("JPEG files") + QStringLiteral(" (*.jpg *.jpeg)"); }
    QString radioJpgFilter() const { return tr("Radiometric JPEG files") + QStringLiteral(" (*.jpg *.jpeg)"); }
    QString tiffFilter() const { return tr("TIFF files") + QStringLiteral(" (*.tif *.tiff)"); }
    QString mp4Filter() const { return tr("MP4 files") + QStringLiteral(" (*.mp4)"); }
    QString webmFilter() const { return tr("WebM files") + QStringLiteral(" (*.webm)"); }
    QString qzrFilter() const { return tr("QZR files") + QStringLiteral(" (*.qzr)"); }
    QString bmpFilter() const { return tr("BMP files") + QStringLiteral(" (*.bmp)"); }
    QString aviFilter() const { return tr("AVI files") + QStringLiteral(" (*.avi)"); }
    QString allFilter() const { return tr("All files") + QStringLiteral(" (*)"); }
};
