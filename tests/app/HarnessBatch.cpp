// Mode "batch": two recordings make-sample writes, extracted in a batch from the footer's
// recorder collection: "Extract WTRX/SSD File(s)", an empty folder typed into the output
// folder's chooser and taken by its Open, the output folder typed into its field over the
// missing documents folder it falls back from, both recordings picked at once with
// Ctrl+click in the chooser "Add File(s)" shows, "Start", and the results. The two new
// files are compared with their sources byte for byte (cmp) and frame by frame as the
// imager-file registry reads them.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "settings/AppSettingsModel.h"
#include "zvk/File.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <cstring>
#include <vector>

using namespace harness;

namespace {

constexpr int kFrames = 6;

// A visible object of the window's QObject tree (popups and Qt's own dialogs included)
// whose objectName or class is `name`; null when none is shown.
QObject* shownObject(QQuickWindow* window, const char* name, bool byClass)
{
    for (QObject* child : window->findChildren<QObject*>()) {
        const bool match = byClass ? child->inherits(name) : child->objectName() == QLatin1String(name);
        if (match && child->property("visible").toBool())
            return child;
    }
    return nullptr;
}

QQuickItem* popupContent(QObject* popup)
{
    return popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
}

// The shown chooser's list, and the index in it of the entry named `name` (invalid until the
// folder's entries are read).
QAbstractItemView* shownList(QFileDialog* dialog)
{
    for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
        if ((view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
            && view->isVisible())
            return view;
    }
    return nullptr;
}

QModelIndex entryOf(QAbstractItemView* view, const QString& name)
{
    QAbstractItemModel* model = view ? view->model() : nullptr;
    for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (index.data().toString() == name)
            return index;
    }
    return QModelIndex();
}

// In the chooser "Add File(s)" shows, the folder typed into its name field, then its entries
// `names` picked in one go, the first with a click and the others with Ctrl+click, and Open.
bool addThroughFileChooser(QQuickWindow* window, QQuickItem* content, const QDir& folder, const QStringList& names)
{
    if (!clickItem(window, findNamed(content, QStringLiteral("addFilesButton"))))
        return false;
    QFileDialog* dialog = shownFileDialog(10000);
    check(dialog != nullptr, "the chooser is shown");
    auto* field = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    auto* box = dialog ? dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")) : nullptr;
    QAbstractButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
    if (!field || !open)
        return false;
    field->setFocus();
    QTest::keyClicks(field, folder.path());
    QTest::keyClick(field, Qt::Key_Return);
    check(waitUntil([&] { return QDir(dialog->directory()) == folder; }, 5000),
        "the chooser shows the typed folder: " + dialog->directory().path());
    QAbstractItemView* view = shownList(dialog);
    check(view && waitUntil([&] {
        for (const QString& name : names) {
            if (!entryOf(view, name).isValid())
                return false;
        }
        return true;
    }, 10000), "the chooser lists " + names.join(", "));
    if (!view)
        return false;
    for (int i = 0; i < names.size(); ++i) {
        view->scrollTo(entryOf(view, names[i]));
        const QPoint at = view->visualRect(entryOf(view, names[i])).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier, at);
    }
    check(view->selectionModel()->selectedRows().size() == names.size(),
        QString("Ctrl+click selects all %1 (%2 selected; the name field reads %3)")
            .arg(names.size()).arg(view->selectionModel()->selectedRows().size()).arg(field->text()));
    check(open->isEnabled(), "Open takes the picked files");
    QTest::mouseClick(open, Qt::LeftButton);
    return waitUntil([&] { return !dialog->isVisible(); }, 5000);
}

// The output folder's chooser takes the empty folder `folder` typed into its location field
// (Ctrl+L, Return) with its Open: the batch's output folder becomes it.
void chooseTypedEmptyFolder(QQuickWindow* window, QQuickItem* content, QObject* batch, const QString& folder)
{
    check(clickItem(window, findNamed(content, QStringLiteral("outputFolderButton"))),
        "the output folder's chooser button is clicked");
    QObject* chooser = nullptr;
    check(waitUntil([&] { return (chooser = shownQuickDialog(window)) != nullptr; }, 10000), "the folder chooser is shown");
    if (!chooser || !openLocationField(window, chooser))
        return;
    for (const QChar c : folder)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    const auto shows = [&] { return QDir::cleanPath(chooser->property("currentFolder").toUrl().toLocalFile()) == folder; };
    check(waitUntil(shows, 5000), "the chooser enters the typed empty folder");
    auto* buttons = chooser->property("footer").value<QQuickItem*>();
    QQuickItem* open = nullptr;
    waitUntil([&] { return (open = visibleItem(buttons, QStringLiteral("Open"))) && open->isEnabled(); }, 3000);
    check(open && open->isEnabled(), "its Open is enabled in the empty folder");
    check(clickItem(window, open) && waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000),
        "Open closes the chooser");
    const QUrl taken = batch ? batch->property("outputDir").toUrl() : QUrl();
    check(QDir::cleanPath(taken.toLocalFile()) == folder, "the batch takes the typed folder: " + taken.toString());
}

// Types `folder` over the batch's Output Directory field and presses Enter.
void typeOutputFolder(QQuickWindow* window, QQuickItem* content, const QString& folder)
{
    QQuickItem* field = findNamed(content, QStringLiteral("outputDirField"));
    check(clickItem(window, field), "the Output Directory field is clicked");
    QMetaObject::invokeMethod(field, "selectAll");
    for (const QChar c : folder)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    settle(200);
}

// Every frame of both recordings as the registry reads them: equal in count, size, type and
// pixels. `why` says what differs.
bool sameFrames(const QString& a, const QString& b, QString& why)
{
    auto* registry = zvk::file::imagerFileFactory();
    const auto first = registry->OpenImagerFile(zvk::fileSystem(), a.toStdString(), 0);
    const auto second = registry->OpenImagerFile(zvk::fileSystem(), b.toStdString(), 0);
    zvk::file::IImagerFileStream* s = first ? first->stream(0) : nullptr;
    zvk::file::IImagerFileStream* t = second ? second->stream(0) : nullptr;
    if (!s || !t) {
        why = QStringLiteral("the registry does not open both");
        return false;
    }
    if (s->numFrames() != t->numFrames() || s->width() != t->width() || s->height() != t->height() ||
        s->dataType() != t->dataType()) {
        why = QString("%1 frames of %2 x %3 against %4 of %5 x %6")
                  .arg(s->numFrames()).arg(s->width()).arg(s->height())
                  .arg(t->numFrames()).arg(t->width()).arg(t->height());
        return false;
    }
    const uint64_t row = uint64_t{s->width()} * zvk::DataTypeWidth(s->dataType());
    std::vector<uint8_t> pa(row * s->height()), pb(pa.size());
    zvk::reduce::CReduceObjectArray records;
    for (uint32_t f = 0; f < s->numFrames(); ++f) {
        uint8_t preset = 0;
        zvk::TypedImageView va{s->dataType(), pa.data(), s->width(), s->height(), 1, row, pa.size()};
        zvk::TypedImageView vb{t->dataType(), pb.data(), t->width(), t->height(), 1, row, pb.size()};
        if (!s->GetFrame(va, f, preset, records) || !t->GetFrame(vb, f, preset, records) || pa != pb) {
            why = QString("frame %1 differs").arg(f);
            return false;
        }
    }
    why = QString("%1 frames of %2 x %3").arg(s->numFrames()).arg(s->width()).arg(s->height());
    return true;
}

} // namespace

namespace harness {

void driveBatch(QQuickWindow* window, Backend* backend, const QString& makeSample, const QString& home,
    const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QDir in(home + "/recorder");
    const QDir out(home + "/extracted");
    QDir().mkpath(in.path());
    QDir().mkpath(out.path());
    const QStringList names{QStringLiteral("flight1.ats"), QStringLiteral("flight2.ats")};
    for (const QString& name : names) {
        const int code = QProcess::execute(
            makeSample, {in.filePath(name), "--format", "ATS", "--frames", QString::number(kFrames)});
        check(code == 0, "make-sample writes " + in.filePath(name));
    }
    // The stored output folder the dialog takes on showing: the documents folder, as at first,
    // which a fresh home does not hold.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    check(!QFileInfo::exists(documents) && QFileInfo(documents).path() == QDir::cleanPath(home),
        "the fresh home holds no documents folder: " + documents);
    backend->appSettingsModel()->setWtrxOutputDirectory(documents);
    // Keys reach the dialog's fields only in the active window, which no window manager sets here.
    check(activateForKeys(window), "the window is active for the keyboard");

    check(clickItem(window, visibleItem(window->contentItem(), QStringLiteral("collection_wtrxSsd"))),
        "the footer's recorder collection is chosen");
    check(clickItem(window, visibleItem(window->contentItem(), QStringLiteral("batchExtractButton"))),
        "\"Extract WTRX/SSD File(s)\" is clicked");
    QObject* dialog = nullptr;
    check(waitUntil([&] {
        dialog = shownObject(window, "batchExtractDialog", false);
        return dialog && dialog->property("opened").toBool();
    }, 10000), "the batch extract dialog is shown");
    QQuickItem* content = popupContent(dialog);
    if (!content) {
        QCoreApplication::exit(1);
        return;
    }
    check(findNamed(content, QStringLiteral("emptyBatch"))->isVisible(), "an empty batch says so");
    QQuickItem* title = findNamed(content, QStringLiteral("batchTitle"));
    check(title && title->isVisible() && title->property("text").toString() == QLatin1String("Batch Extract"),
        "the dialog shows its title");
    // What says the batch is empty takes the list's place: no band is left between it and the
    // footer's buttons.
    QQuickItem* empty = findNamed(content, QStringLiteral("emptyBatch"));
    const QRectF emptyArea = sceneRect(empty);
    const QRectF start = sceneRect(findNamed(content, QStringLiteral("startButton")));
    check(start.top() - emptyArea.bottom() < 20 && emptyArea.height() > start.height() * 4,
        QString("the empty batch's text fills the list's place (%1 to %2, the footer at %3)")
            .arg(emptyArea.top()).arg(emptyArea.bottom()).arg(start.top()));
    window->grabWindow().save(folder + "/batch_extract_empty.png");
    QQuickItem* outputField = findNamed(content, QStringLiteral("outputDirField"));
    check(outputField && outputField->property("text").toString() == QDir::cleanPath(home),
        "the missing documents folder falls back to the home folder: "
            + (outputField ? outputField->property("text").toString() : QString()));
    const QString emptyFolder = home + QStringLiteral("/chosen empty");
    QDir().mkpath(emptyFolder);
    chooseTypedEmptyFolder(window, content, dialog->property("batch").value<QObject*>(), emptyFolder);
    typeOutputFolder(window, content, out.path());
    check(outputField && outputField->property("text").toString() == out.path(), "the typed output folder stays");

    check(addThroughFileChooser(window, content, in, names),
        "\"Add File(s)\" shows the chooser, and both recordings are picked in it at once");
    QObject* batch = dialog->property("batch").value<QObject*>();
    QObject* entries = batch ? batch->property("entries").value<QObject*>() : nullptr;
    check(entries && entries->property("size").toInt() == 2, "the batch lists the two recordings");
    settle(300);
    window->grabWindow().save(folder + "/batch_extract_entries.png");

    check(clickItem(window, findNamed(content, QStringLiteral("startButton"))), "\"Start\" is clicked");
    QObject* results = nullptr;
    check(waitUntil([&] { return (results = shownObject(window, "batchResults", false)) != nullptr; }, 60000),
        "the results are shown when the batch ends");
    settle(300);
    window->grabWindow().save(folder + "/batch_extract_results.png");
    QQuickItem* resultsContent = popupContent(results);
    QQuickItem* succeeded = findNamed(resultsContent, QStringLiteral("result_Succeeded"));
    QQuickItem* count = succeeded ? findNamed(succeeded, QStringLiteral("count")) : nullptr;
    check(count && count->property("text").toString() == "2", "they count two succeeded");
    QQuickItem* failed = findNamed(resultsContent, QStringLiteral("result_Failed"));
    check(failed && failed->opacity() < 1.0, "the failed row, at 0, is dimmed");
    check(clickItem(window, visibleItem(qobject_cast<QQuickItem*>(results->property("footer").value<QObject*>()),
              QStringLiteral("OK"))),
        "OK closes the results");

    const QStringList made = out.entryList(QDir::Files, QDir::Name);
    check(made == QStringList({"flight1.ats", "flight2.ats"}), "two new files are written: " + made.join(", "));
    check(backend->appSettingsModel()->wtrxOutputDirectory() == QUrl::fromLocalFile(out.path()).toString(),
        "the typed folder is stored as the next batch's: " + backend->appSettingsModel()->wtrxOutputDirectory());
    for (const QString& name : names) {
        check(QProcess::execute(QStringLiteral("cmp"), {in.filePath(name), out.filePath(name)}) == 0,
            name + ": cmp finds the new file equal to its source");
        QString why;
        const bool same = sameFrames(in.filePath(name), out.filePath(name), why);
        check(same, name + ": every frame the registry reads from the new file equals its source's (" + why + ")");
    }
    QCoreApplication::quit();
}

} // namespace harness
