#pragma once
/// \file
/// The QML toolkit's file dialog: properties that describe a Qt Widgets file dialog.

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

/// Describes a file dialog (title, filters, open / save / folder mode, start folder,
/// default name and suffix, modality); `open()` shows Qt's own widget dialog built from
/// it, never the platform's native one. It remembers the folder of the last accepted file
/// and, in a save dialog, appends the chosen filter's extension (or `defaultSuffix`) to a
/// name typed without it. Setters signal real changes only. GUI thread only.
class WidgetFileDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(QString selectedNameFilter READ selectedNameFilter WRITE setSelectedNameFilter NOTIFY selectedNameFilterChanged)
    Q_PROPERTY(int selectedNameFilterIndex READ selectedNameFilterIndex WRITE setSelectedNameFilterIndex NOTIFY selectedNameFilterChanged)
    Q_PROPERTY(bool selectExisting READ selectExisting WRITE setSelectExisting NOTIFY selectExistingChanged)
    Q_PROPERTY(bool selectFolder READ selectFolder WRITE setSelectFolder NOTIFY selectFolderChanged)
    Q_PROPERTY(bool selectMultiple READ selectMultiple WRITE setSelectMultiple NOTIFY selectMultipleChanged)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix WRITE setDefaultSuffix NOTIFY defaultSuffixChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl)
    Q_PROPERTY(QList<QUrl> fileUrls READ fileUrls)
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QString defaultName READ defaultName WRITE setDefaultName NOTIFY defaultNameChanged)
    Q_PROPERTY(QVariantMap shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible WRITE setSidebarVisible NOTIFY sidebarVisibleChagned)
    Q_PROPERTY(Qt::WindowModality modality READ modality WRITE setModality NOTIFY modalityChanged)
    Q_PROPERTY(bool dontUseNativeDialog READ dontUseNativeDialog WRITE setDontUseNativeDialog NOTIFY dontUseNativeDialogChanged)
public:
    explicit WidgetFileDialog(QObject* parent = nullptr);
    ~WidgetFileDialog() override;

    QString title() const;
    void setTitle(const QString& title);
    QStringList nameFilters() const;
    void setNameFilters(const QStringList& filters);
    /// The dialog's current filter once it exists, the stored one before.
    QString selectedNameFilter() const;
    void setSelectedNameFilter(const QString& filter);
    /// Position of `selectedNameFilter` in `nameFilters`, -1 when it is not there.
    int selectedNameFilterIndex() const;
    /// Selects the filter at `index`; an index outside the filters is ignored.
    void setSelectedNameFilterIndex(int index);
    bool selectExisting() const;
    void setSelectExisting(bool selectExisting);
    bool selectFolder() const;
    void setSelectFolder(bool selectFolder);
    bool selectMultiple() const;
    void setSelectMultiple(bool selectMultiple);
    QString defaultSuffix() const;
    void setDefaultSuffix(const QString& suffix);
    /// The only chosen URL, empty when none or several were chosen.
    QUrl fileUrl() const;
    /// The chosen URLs; for a save dialog with one name, completed with the extension.
    QList<QUrl> fileUrls() const;
    QUrl folder() const;
    void setFolder(const QUrl& folder);
    QString defaultName() const;
    void setDefaultName(const QString& name);
    /// The user's standard folders as URLs, built at each read.
    QVariantMap shortcuts() const;
    bool visible() const;
    /// true opens a hidden dialog, false closes a shown one; anything else does nothing.
    void setVisible(bool visible);
    bool sidebarVisible() const;
    void setSidebarVisible(bool visible);
    Qt::WindowModality modality() const;
    void setModality(Qt::WindowModality modality);
    bool dontUseNativeDialog() const;
    void setDontUseNativeDialog(bool dontUse);

    /// Prepares the dialog from the properties and shows it without blocking.
    Q_INVOKABLE void open();
    /// Closes a shown dialog (which rejects it) and emits `visibleChanged`.
    Q_INVOKABLE void close();

signals:
    void accepted();
    void rejected();
    void titleChanged();
    void nameFiltersChanged();
    void selectedNameFilterChanged();
    void selectExistingChanged();
    void selectFolderChanged();
    void selectMultipleChanged();
    void defaultSuffixChanged();
    void folderChanged();
    void defaultNameChanged();
    void visibleChanged();
    void sidebarVisibleChagned();
    void modalityChanged();
    void dontUseNativeDialogChanged();

public slots:
    void acceptedDlg();
    void rejectedDlg();

private:
    struct Private;
    void create();

    std::unique_ptr<Private> d;
};

/// The name a save dialog returns: `fileUrl` completed with the extension of the first
/// "*.ext" pattern in the parenthesised group of `nameFilter` (or with `defaultSuffix`)
/// unless its local path already ends with one of the group's extensions (case-sensitive).
/// Patterns whose extension holds a wildcard ("*.*") name no extension and are passed over.
QUrl completeSaveFileUrl(const QUrl& fileUrl, const QString& nameFilter, QString defaultSuffix);
