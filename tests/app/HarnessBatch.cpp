// Mode "batch": two recordings make-sample writes, extracted in a batch from the footer's
// recorder collection: "Extract WTRX/SSD File(s)", each recording chosen with "Add File(s)"
// by typing its path into the file chooser, "Start", and the results. The two new files
// are opened with the imager-file registry and compared frame by frame with their sources.
#include "HarnessSupport.h"

#include "Backend.h"
#include "settings/AppSettingsModel.h"
#include "zvk/File.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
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

// Chooses `path` in the file chooser that "Add File(s)" opens, typed into its location field.
bool addThroughFileChooser(QQuickWindow* window, QQuickItem* content, const QString& path)
{
    if (!clickItem(window, findNamed(content, QStringLiteral("addFilesButton"))))
        return false;
    if (!waitUntil([&] { return shownObject(window, "QQuickFileDialogImpl", true) != nullptr; }, 10000))
        return false;
    return typeIntoQuickFileDialog(window, path);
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
    // Where the batch writes: the stored output folder the dialog takes on showing.
    backend->appSettingsModel()->setWtrxOutputDirectory(QUrl::fromLocalFile(out.path()).toString());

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
    for (const QString& name : names)
        check(addThroughFileChooser(window, content, in.filePath(name)),
            "\"Add File(s)\" shows the file chooser, and " + name + " is typed into it");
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
    for (const QString& name : names) {
        QString why;
        const bool same = sameFrames(in.filePath(name), out.filePath(name), why);
        check(same, name + ": every frame the registry reads from the new file equals its source's (" + why + ")");
    }
    QCoreApplication::quit();
}

} // namespace harness
