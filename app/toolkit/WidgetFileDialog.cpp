#include "toolkit/WidgetFileDialog.h"

#include "toolkit/DialogPaths.h"
#include "toolkit/StoreAndNotify.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTreeView>
#include <QWindow>

#include <optional>
#include <utility>

namespace {

// Watches the application while a dialog is shown. The main window's application-wide Escape
// shortcut would take Escape from the dialog (and from the list of its filter box) and hand
// it to the popups of the window beneath; claimed here for the widget it was pressed in, the
// key reaches that widget, which closes its list or rejects the dialog as Cancel does.
class WidgetEscape : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        key->accept();
        return true;
    }
};

// Qt sizes the detail list's Size, Type and Date columns once, by sample texts narrower than
// the ones it lists ("65.5 KiB", "PNG image", a date with its time), so that at the dialog's
// own size they read cut. Each takes the width of its widest text; the name column takes
// what is left and is the one to give way.
void fitDetailColumns(QFileDialog* dialog)
{
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QHeaderView* header = view ? view->header() : nullptr;
    if (!header || header->count() < 2)
        return;
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// Qt's dialog shows the name it proposes (the one saved last) with the cursor after it and
// nothing selected, so that a name typed there was added to it ("tp1.csvtp2.csv"). With the
// keyboard in the field and the name's stem selected, a typed name replaces the stem and
// keeps the extension, as in the Qt Quick dialogs (`DialogWindows::takeTypedNames`).
void selectProposedStem(QFileDialog* dialog)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field || !field->isVisible())
        return;
    field->setFocus(Qt::OtherFocusReason);
    field->setSelection(0, int(dialogpaths::proposedStemLength(field->text())));
}

}  // namespace

struct WidgetFileDialog::Private {
    QFileDialog* dialog = nullptr;
    std::unique_ptr<QObject> escape = std::make_unique<WidgetEscape>();
    QWindow* parentWindow = nullptr;
    QString defaultName;
    QString title;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultSuffix;
    QUrl folder;
    QList<QUrl> initiallySelectedFiles;
    // What the user chose, taken as the dialog was accepted: Qt's dialog reads a typed name
    // afresh against the folder it shows at each ask, and that folder changes after.
    std::optional<QList<QUrl>> chosen;
    bool showDirsOnly = false;
    bool dontUseNativeDialog = false;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool selectMultiple = false;
    bool selectFolder = false;
    bool selectExisting = false;
    bool visible = false;
    bool sidebarVisible = false;
    Qt::WindowModality modality = Qt::WindowModal;

    ~Private() { delete dialog; }
};

namespace {

// Stores a differing value, hands it to the dialog once there is one, then signals it.
template <typename T, typename TDialog, typename TArg>
void storeAndShow(WidgetFileDialog* self, QFileDialog* dialog, T& field, const T& value,
    void (TDialog::*show)(TArg), void (WidgetFileDialog::*changed)())
{
    if (field == value)
        return;
    field = value;
    if (dialog)
        (dialog->*show)(value);
    emit (self->*changed)();
}

}  // namespace

WidgetFileDialog::WidgetFileDialog(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {}

WidgetFileDialog::~WidgetFileDialog() = default;

QString WidgetFileDialog::title() const { return d->title; }

void WidgetFileDialog::setTitle(const QString& title)
{
    storeAndShow(this, d->dialog, d->title, title, &QWidget::setWindowTitle, &WidgetFileDialog::titleChanged);
}

QStringList WidgetFileDialog::nameFilters() const { return d->nameFilters; }

void WidgetFileDialog::setNameFilters(const QStringList& filters)
{
    storeAndShow(this, d->dialog, d->nameFilters, filters, &QFileDialog::setNameFilters,
        &WidgetFileDialog::nameFiltersChanged);
}

QString WidgetFileDialog::selectedNameFilter() const
{
    return d->dialog ? d->dialog->selectedNameFilter() : d->selectedNameFilter;
}

void WidgetFileDialog::setSelectedNameFilter(const QString& filter)
{
    storeAndShow(this, d->dialog, d->selectedNameFilter, filter, &QFileDialog::selectNameFilter,
        &WidgetFileDialog::selectedNameFilterChanged);
}

int WidgetFileDialog::selectedNameFilterIndex() const
{
    return static_cast<int>(d->nameFilters.indexOf(selectedNameFilter()));
}

void WidgetFileDialog::setSelectedNameFilterIndex(int index)
{
    if (index >= 0 && index < d->nameFilters.size())
        setSelectedNameFilter(d->nameFilters.at(index));
}

bool WidgetFileDialog::selectExisting() const { return d->selectExisting; }

void WidgetFileDialog::setSelectExisting(bool selectExisting)
{
    storeAndNotify(this, d->selectExisting, selectExisting, &WidgetFileDialog::selectExistingChanged);
}

bool WidgetFileDialog::selectFolder() const { return d->selectFolder; }

void WidgetFileDialog::setSelectFolder(bool selectFolder)
{
    storeAndNotify(this, d->selectFolder, selectFolder, &WidgetFileDialog::selectFolderChanged);
}

bool WidgetFileDialog::selectMultiple() const { return d->selectMultiple; }

void WidgetFileDialog::setSelectMultiple(bool selectMultiple)
{
    storeAndNotify(this, d->selectMultiple, selectMultiple, &WidgetFileDialog::selectMultipleChanged);
}

QString WidgetFileDialog::defaultSuffix() const { return d->defaultSuffix; }

void WidgetFileDialog::setDefaultSuffix(const QString& suffix)
{
    storeAndShow(this, d->dialog, d->defaultSuffix, suffix, &QFileDialog::setDefaultSuffix,
        &WidgetFileDialog::defaultSuffixChanged);
}

QUrl WidgetFileDialog::folder() const { return d->folder; }

void WidgetFileDialog::setFolder(const QUrl& folder)
{
    storeAndShow(this, d->dialog, d->folder, folder, &QFileDialog::setDirectoryUrl, &WidgetFileDialog::folderChanged);
}

QString WidgetFileDialog::defaultName() const { return d->defaultName; }

void WidgetFileDialog::setDefaultName(const QString& name)
{
    storeAndNotify(this, d->defaultName, name, &WidgetFileDialog::defaultNameChanged);
}

QVariantMap WidgetFileDialog::shortcuts() const
{
    static const std::pair<const char*, QStandardPaths::StandardLocation> locations[] = {
        {"desktop", QStandardPaths::DesktopLocation}, {"documents", QStandardPaths::DocumentsLocation},
        {"home", QStandardPaths::HomeLocation}, {"music", QStandardPaths::MusicLocation},
        {"movies", QStandardPaths::MoviesLocation}, {"pictures", QStandardPaths::PicturesLocation}};
    QVariantMap map;
    for (const auto& [key, location] : locations) {
        const QString path = QStandardPaths::writableLocation(location);
        map.insert(QString::fromLatin1(key), path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
    }
    return map;
}

bool WidgetFileDialog::visible() const { return d->visible; }

void WidgetFileDialog::setVisible(bool visible)
{
    if (visible && !d->visible)
        open();
    else if (!visible && d->visible)
        close();
}

bool WidgetFileDialog::sidebarVisible() const { return d->sidebarVisible; }

void WidgetFileDialog::setSidebarVisible(bool visible)
{
    storeAndNotify(this, d->sidebarVisible, visible, &WidgetFileDialog::sidebarVisibleChagned);
}

Qt::WindowModality WidgetFileDialog::modality() const { return d->modality; }

void WidgetFileDialog::setModality(Qt::WindowModality modality)
{
    storeAndShow(this, d->dialog, d->modality, modality, &QWidget::setWindowModality,
        &WidgetFileDialog::modalityChanged);
}

bool WidgetFileDialog::dontUseNativeDialog() const { return d->dontUseNativeDialog; }

void WidgetFileDialog::setDontUseNativeDialog(bool dontUse)
{
    // The dialog is never native whatever this says; it is only stored and reported.
    storeAndNotify(this, d->dontUseNativeDialog, dontUse, &WidgetFileDialog::dontUseNativeDialogChanged);
}

void WidgetFileDialog::open()
{
    // Without a widget application (a QGuiApplication) making the widget would end the
    // program; the dialog stays closed instead.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("WidgetFileDialog: \"%s\" is not shown: the program has no widget application", qPrintable(title()));
        return;
    }
    create();
    QCoreApplication::instance()->installEventFilter(d->escape.get());
    d->chosen.reset();
    d->dialog->show();
    if (d->acceptMode == QFileDialog::AcceptSave)
        selectProposedStem(d->dialog);
    d->visible = true;
    emit visibleChanged();
}

void WidgetFileDialog::close()
{
    if (d->dialog)
        d->dialog->close();
    emit visibleChanged();
}

void WidgetFileDialog::acceptedDlg()
{
    QCoreApplication::instance()->removeEventFilter(d->escape.get());
    d->visible = false;
    // Taken before the folder below moves: a name typed with folders ("sub/name.csv") is
    // relative to the folder shown, and read after the move it would name a file inside
    // the chosen file's folder ("sub/sub/name.csv").
    d->chosen = fileUrls();
    const QUrl chosen = fileUrl();
    if (!chosen.isEmpty()) {
        setFolder(chosen.adjusted(QUrl::RemoveFilename));
        // The name field keeps what was typed, folders and all, and the next opening shows
        // the chosen file's folder: the typed folders would be taken below it a second time.
        // The file's own name, in its own folder, names the same file again.
        const QString name = chosen.fileName(QUrl::FullyDecoded);
        if (!name.isEmpty())
            d->dialog->selectFile(name);
    }
    emit visibleChanged();
    emit accepted();
}

void WidgetFileDialog::rejectedDlg()
{
    QCoreApplication::instance()->removeEventFilter(d->escape.get());
    d->visible = false;
    emit visibleChanged();
    emit rejected();
}

void WidgetFileDialog::create()
{
    const bool created = d->dialog == nullptr;
    if (created) {
        if (auto* item = qobject_cast<QQuickItem*>(parent()))
            d->parentWindow = item->window();
        d->dialog = new QFileDialog(nullptr, QString(), QString(), QString());
        d->dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        fitDetailColumns(d->dialog);
        connect(d->dialog, &QDialog::accepted, this, &WidgetFileDialog::acceptedDlg);
        connect(d->dialog, &QDialog::rejected, this, &WidgetFileDialog::rejectedDlg);
    }

    if (d->selectFolder) {
        d->showDirsOnly = true;
        d->fileMode = QFileDialog::Directory;
        d->acceptMode = QFileDialog::AcceptOpen;
    } else {
        d->showDirsOnly = false;
        if (d->selectExisting)
            d->fileMode = d->selectMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile;
        else
            d->fileMode = QFileDialog::AnyFile;
        d->acceptMode = d->selectExisting ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave;
    }

    if (d->title.isEmpty()) {
        const char* text = d->selectFolder ? "Select Folder" : d->selectExisting ? "Open File" : "Save File";
        setTitle(QCoreApplication::translate("WidgetFileDialog", text));
    }

    if (!d->defaultName.isEmpty()) {
        const QUrl selection = d->folder.isEmpty()
            ? QUrl::fromLocalFile(QDir::currentPath() + QLatin1Char('/') + d->defaultName)
            : QUrl(d->folder.toString() + QLatin1Char('/') + d->defaultName, QUrl::TolerantMode);
        d->initiallySelectedFiles = {selection};
    }

    d->dialog->setOption(QFileDialog::ShowDirsOnly, d->showDirsOnly);
    d->dialog->setFileMode(d->fileMode);
    d->dialog->setAcceptMode(d->acceptMode);
    // A folder since removed, or one a fresh home does not hold yet, shows the nearest
    // folder above it that exists, as the Qt Quick dialogs do.
    if (!d->folder.isEmpty()) {
        const QUrl existing = d->folder.isLocalFile() ? dialogpaths::existingFolderUrl(d->folder.toString()) : QUrl();
        d->dialog->setDirectoryUrl(existing.isEmpty() ? d->folder : existing);
    }
    if (!d->initiallySelectedFiles.isEmpty())
        d->dialog->selectFile(d->initiallySelectedFiles.first().fileName(QUrl::FullyDecoded));

    if (!created)
        return;
    if (!d->title.isEmpty())
        d->dialog->setWindowTitle(d->title);
    if (!d->nameFilters.isEmpty())
        d->dialog->setNameFilters(d->nameFilters);
    if (!d->selectedNameFilter.isEmpty())
        d->dialog->selectNameFilter(d->selectedNameFilter);
    if (!d->defaultSuffix.isEmpty())
        d->dialog->setDefaultSuffix(d->defaultSuffix);
    d->dialog->winId();
    if (QWindow* handle = d->dialog->windowHandle())
        handle->setTransientParent(d->parentWindow);
    d->dialog->setWindowFlags(Qt::Dialog);
    d->dialog->setWindowModality(d->modality);
}

QList<QUrl> WidgetFileDialog::fileUrls() const
{
    if (d->chosen)
        return *d->chosen;
    if (!d->dialog)
        return {};
    QList<QUrl> urls = d->dialog->selectedUrls();
    if (urls.isEmpty() || d->selectExisting || d->selectFolder || d->selectMultiple)
        return urls;
    const QString filter = d->dialog->selectedNameFilter();
    for (QUrl& url : urls)
        url = completeSaveFileUrl(url, filter, d->defaultSuffix);
    return urls;
}

QUrl WidgetFileDialog::fileUrl() const
{
    const QList<QUrl> urls = fileUrls();
    return urls.size() == 1 ? urls.first() : QUrl();
}

QUrl completeSaveFileUrl(const QUrl& fileUrl, const QString& nameFilter, QString defaultSuffix)
{
    const QString path = fileUrl.toLocalFile();
    const qsizetype open = nameFilter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    QString suffix = std::move(defaultSuffix);
    if (open >= 0 && close >= 0 && open < close) {
        const QStringList parts =
            nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool suffixFromFilter = false;
        for (const QString& part : parts) {
            if (part.size() < 3 || !part.startsWith(QLatin1String("*.")))
                continue;
            const QString extension = part.mid(1);
            // "*.*" or "*.t?f" name no one extension: appending it would write "name.*".
            if (extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?'))
                || extension.contains(QLatin1Char('[')))
                continue;
            if (!suffixFromFilter) {
                suffix = extension;
                suffixFromFilter = true;
            }
            if (path.endsWith(extension)) {
                suffix.clear();
                break;
            }
        }
    }
    if (suffix.isEmpty())
        return fileUrl;
    if (!suffix.startsWith(QLatin1Char('.')))
        suffix.prepend(QLatin1Char('.'));
    return path.endsWith(suffix) ? fileUrl : QUrl::fromLocalFile(path + suffix);
}

#include "moc_WidgetFileDialog.cpp"
