// Mode "thumbnails": the program started on the sample recording, with a quick-collection
// folder holding a package of the sample and a package that is no recording. The folder's
// thumbnail bar shows the package's picture (the picture the program's preview renders, not a
// blank and not the file icon) and the file icon for the broken package once its retries are
// spent; the recent files show the sample's picture; resting the pointer on the sample's
// thumbnail opens the preview popup with its picture, name, frames, duration, size and path,
// which Python reads back from the file. At 1200 x 800 the recorder page's and the cloud page's
// texts read whole, centred in the footer's place for them (thumbnails_*.png).

#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "AppStart.h"
#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "formats/QZRFileSystem.h"
#include "zvk/File.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <cmath>

namespace harness {

namespace {

QString collectionFolder(const QString& home)
{
    return home + "/collection";
}

// The painted part of a fitted image item, in window coordinates, one pixel in from its
// edges, where the scaling blends with the background.
QRect paintedArea(QQuickItem* image)
{
    const QRectF box = sceneRect(image);
    const double w = image->property("paintedWidth").toDouble(), h = image->property("paintedHeight").toDouble();
    const QRectF painted(box.x() + (box.width() - w) / 2, box.y() + (box.height() - h) / 2, w, h);
    return painted.toAlignedRect().adjusted(1, 1, -1, -1);
}

// The mean grey difference between the screen's pixels in `area` and the reference scaled to
// the area's size, and the number of grey levels (in eighths) the screen shows there.
void compareWithReference(const QImage& screen, const QRect& area, const QImage& reference, double& meanDifference,
    int& levels)
{
    const QImage shown = screen.copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage expected =
        reference.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0.0;
    QSet<int> greys;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            sum += std::abs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y)));
            greys.insert(qGray(shown.pixel(x, y)) / 8);
        }
    }
    meanDifference = shown.isNull() ? 255.0 : sum / (double(shown.width()) * shown.height());
    levels = int(greys.size());
}

QQuickItem* thumbnailOf(QQuickWindow* window, const QString& fileName)
{
    return findItem(windowRoot(window), [&](QQuickItem* item) {
        return item->objectName().startsWith("thumbnail_") && item->property("fileName").toString() == fileName;
    });
}

QQuickItem* childNamed(QQuickItem* parent, const QString& name)
{
    return parent ? findNamed(parent, name) : nullptr;
}

// The thumbnail of `fileName` shows the picture the program's preview renders of `url`.
void checkThumbnailPicture(QQuickWindow* window, const QString& fileName, const QString& url, const QString& shot)
{
    QQuickItem* thumbnail = nullptr;
    check(waitUntil([&] { return (thumbnail = thumbnailOf(window, fileName)) != nullptr; }, 10000),
        "the bar shows a thumbnail of " + fileName);
    QQuickItem* image = childNamed(thumbnail, "thumbnailImage");
    // Image.Ready is 1.
    check(image && waitUntil([&] { return image->property("status").toInt() == 1; }, 20000),
        "the picture of " + fileName + " is loaded");
    if (!image || image->property("status").toInt() != 1)
        return;
    settle(300);
    check(!childNamed(thumbnail, "thumbnailPlaceholder"), "the file icon makes way for the picture");
    const QImage screen = window->grabWindow();
    screen.save(shot);
    const QImage reference = OstrixModel::generateFilePreview(url);
    const QRect area = paintedArea(image);
    check(!reference.isNull() && area.width() > 40 && area.height() > 30,
        QString("the picture is fitted into the thumbnail (%1 x %2)").arg(area.width()).arg(area.height()));
    const double aspect = reference.isNull() ? 0.0 : double(reference.width()) / reference.height();
    check(std::abs(double(area.width() + 2) / (area.height() + 2) - aspect) < 0.05,
        "with the recording's aspect ratio");
    double difference = 0.0;
    int levels = 0;
    compareWithReference(screen, area, reference, difference, levels);
    check(levels >= 6, QString("the thumbnail of %1 is no blank (%2 grey levels)").arg(fileName).arg(levels));
    check(difference < 12.0,
        QString("the thumbnail of %1 is the program's preview of the file (mean difference %2)").arg(fileName).arg(difference));
}

// A package that is no recording: five more tries, then the file icon stays.
void checkFailedThumbnail(QQuickWindow* window)
{
    QQuickItem* thumbnail = nullptr;
    check(waitUntil([&] { return (thumbnail = thumbnailOf(window, "broken.qzr")) != nullptr; }, 10000),
        "the bar shows a thumbnail of the broken package");
    QQuickItem* image = childNamed(thumbnail, "thumbnailImage");
    // Image.Ready is 1; five retries 800 ms apart. A file that does not open is not asked of
    // the provider, so its image stays without a picture rather than failing a load.
    check(image && waitUntil([&] {
        return image->property("retries").toInt() == 5 && image->property("status").toInt() != 1;
    }, 20000), "its failed picture is tried again five times");
    settle(1500);
    check(image && image->property("retries").toInt() == 5, "and no more");
    check(childNamed(thumbnail, "thumbnailPlaceholder") != nullptr, "it keeps the file icon");
}

QString rowText(QQuickWindow* window, const QString& name)
{
    QQuickItem* row = findNamed(windowRoot(window), name);
    return row ? row->property("text").toString() : QString();
}

void checkPreviewPopup(QQuickWindow* window, const QString& sample, const QString& script, const QString& folder)
{
    const QString fileName = QFileInfo(sample).fileName();
    QQuickItem* thumbnail = thumbnailOf(window, fileName);
    QObject* popup = window->property("thumbnailPreview").value<QObject*>();
    check(thumbnail && popup, "the recent sample's thumbnail and the window's preview popup exist");
    if (!thumbnail || !popup)
        return;
    const QPoint centre = sceneRect(thumbnail).center().toPoint();
    QTest::mouseMove(window, centre - QPoint(10, 0));
    QTest::mouseMove(window, centre);
    check(waitUntil([&] { return popup->property("opened").toBool(); }, 5000),
        "resting the pointer on the thumbnail opens its preview");
    QQuickItem* picture = findNamed(windowRoot(window), "thumbnailPreviewImage");
    check(picture && picture->property("status").toInt() == 1, "the preview shows the picture as it opens");
    settle(300);
    window->grabWindow().save(folder + "/thumbnails_preview.png");
    if (picture) {
        const QImage reference = OstrixModel::generateFilePreview(sample);
        const double w = picture->width(), h = picture->height();
        check(!reference.isNull() && w <= 430.5 && h <= 340.5 && (std::abs(w - 430) < 1 || std::abs(h - 340) < 1)
                  && std::abs(w / h - double(reference.width()) / reference.height()) < 0.02,
            QString("the picture fills 430 x 340 with its aspect kept (%1 x %2)").arg(w).arg(h));
    }
    const QRectF popupArea = sceneRect(picture ? picture->parentItem() : nullptr);
    check(popupArea.bottom() <= window->height() - 115 + 1, "the preview stands above the footer");
    check(rowText(window, "thumbnailPreviewName") == fileName, "it names the file");
    check(rowText(window, "thumbnailPreviewPath") == QFileInfo(sample).absoluteFilePath(), "its Path row holds the full name");
    check(rowText(window, "thumbnailPreviewDuration") != "---" && !rowText(window, "thumbnailPreviewDuration").isEmpty(),
        "its Duration row is filled: " + rowText(window, "thumbnailPreviewDuration"));
    checkWithPython(script, {sample, rowText(window, "thumbnailPreviewFrames"), rowText(window, "thumbnailPreviewSize")});
    // The format registry's reading of the file, as a document opens it.
    const auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), sample.toStdString(), 2);
    zvk::file::IImagerFileStream* stream = file && file->numStreams() > 0 ? file->stream(0) : nullptr;
    const QString registry = stream ? QString("%1  @  %2 x %3").arg(stream->numFrames()).arg(stream->width()).arg(stream->height())
                                    : QString();
    if (file)
        file->Close();
    check(!registry.isEmpty() && rowText(window, "thumbnailPreviewFrames") == registry,
        QString("the Frames row reads \"%1\" as the format registry does (\"%2\")").arg(rowText(window, "thumbnailPreviewFrames"), registry));
    // A press outside closes it, and so does Escape.
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(window->width() * 2 / 3, 68));
    check(waitUntil([&] { return !popup->property("opened").toBool(); }, 3000), "a press outside closes the preview");
    QTest::mouseMove(window, centre);
    check(waitUntil([&] { return popup->property("opened").toBool(); }, 5000), "resting on the thumbnail again opens it");
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !popup->property("opened").toBool(); }, 3000), "Escape closes the preview");
}

// At the window's smallest size, the recorder page's text and the cloud page's (the sync
// client's state: it runs on no Linux) each read whole inside the window, centred in the part
// of the footer's place for it that the window shows, the cloud's level with the recorder's.
void checkCollectionTexts(QQuickWindow* window, const QString& folder)
{
    takeSmallestSize(window);
    const QRectF shown(0, 0, window->width(), window->height());
    double recorderMiddle = 0;
    for (const auto& [page, text] : {std::pair{"collection_wtrxSsd", "No files recorded"},
             std::pair{"collection_cindraSync", "VYRA Cindra Sync is currently only available for Windows"}}) {
        check(clickItem(window, findNamed(windowRoot(window), page)), QString("%1 is chosen").arg(page));
        QQuickItem* label = nullptr;
        check(waitUntil([&] {
            label = findNamed(windowRoot(window), "collectionEmpty");
            return label && label->property("text").toString() == text;
        }, 5000), QString("the page reads \"%1\"").arg(text));
        if (!label)
            continue;
        waitForFrame(window, 5000);
        window->grabWindow().save(folder + "/thumbnails_" + page + ".png");
        const QString cut = cutOf(label, shown);
        check(cut.isEmpty(), QString("\"%1\" reads whole inside the window: %2").arg(text, cut));
        const QRectF place = sceneRect(label->parentItem()).intersected(shown);
        const double middle = drawnRect(label).center().y();
        check(std::abs(middle - place.center().y()) <= 1,
            QString("\"%1\" is centred in the footer's shown place (%2 to %3): at %4").arg(text).arg(place.top()).arg(place.bottom()).arg(middle));
        if (recorderMiddle == 0)
            recorderMiddle = middle;
        else
            check(std::abs(middle - recorderMiddle) <= 1,
                QString("\"%1\" stands level with the recorder page's text (%2): at %3").arg(text).arg(recorderMiddle).arg(middle));
    }
}

} // namespace

bool prepareThumbnailCollection(const QString& home, const QString& sample)
{
    const QString folder = collectionFolder(home);
    QDir().mkpath(folder);
    const bool packed = CQZRFileSystem::Create((folder + "/sample.qzr").toStdString(), {sample.toStdString()},
        QFileInfo(sample).fileName().toStdString(), nullptr, 0, {});
    // The package signature, then nothing a package holds.
    QFile broken(folder + "/broken.qzr");
    const bool written = broken.open(QIODevice::WriteOnly) && broken.write("QZR_ not a package") > 0;
    broken.close();
    setApplicationIdentity();
    QSettings settings;
    settings.setValue("quickCollectionDirectory", QUrl::fromLocalFile(folder).toString());
    settings.sync();
    return packed && written;
}

void driveThumbnails(QQuickWindow* window, Backend* backend, const QString& sample, const QString& script,
    const QString& home, const QString& folder)
{
    DocumentModel* document = openedSample(window, backend);
    if (!document) {
        QCoreApplication::quit();
        return;
    }
    const QString package = collectionFolder(home) + "/sample.qzr";
    check(backend->ostrixModel()->quickCollection()->userDefinedDirectoryItems()->size() == 2,
        "the quick collection lists the folder's two packages");
    checkThumbnailPicture(window, "sample.qzr", package, folder + "/thumbnails_folder.png");
    checkFailedThumbnail(window);
    window->grabWindow().save(folder + "/thumbnails_failed.png");

    check(clickItem(window, findNamed(windowRoot(window), "collection_recentlyUsed")), "Recent Files is chosen");
    checkThumbnailPicture(window, QFileInfo(sample).fileName(), sample, folder + "/thumbnails_recent.png");
    checkPreviewPopup(window, sample, script, folder);
    checkCollectionTexts(window, folder);
    QCoreApplication::quit();
}

} // namespace harness
