// Mode "recentpreviews": the program started on an empty ATS file, with a copy of the
// calibrated sample among the recent files. Its failure panel's "Ignore and Close Module",
// then Recent Files: the empty file's thumbnail keeps the file icon through its retries, its
// preview popup opens without a picture, and no QML warning is written; the sample, opened with a double click on its thumbnail, shown
// in Ironbow through the palette popup and saved as its module closes, shows the new palette
// in its thumbnail at once, read from the screen's pixels against the program's preview of
// the saved file (recentpreviews_*.png).

#include "HarnessSupport.h"

#include "AppStart.h"
#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/models/PaletteListModel.h"
#include "modules/ImageryViewModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <cmath>

namespace harness {

namespace {

QQuickItem* thumbnailNamed(QQuickWindow* window, const QString& fileName)
{
    return findItem(windowRoot(window), [&](QQuickItem* item) {
        return item->objectName().startsWith("thumbnail_") && item->property("fileName").toString() == fileName;
    });
}

// The mean colour difference between the thumbnail's painted picture on screen and `reference`
// scaled to it, one pixel in from the picture's edges.
double differenceFrom(const QImage& screen, QQuickItem* image, const QImage& reference)
{
    const QRectF box = sceneRect(image);
    const double w = image->property("paintedWidth").toDouble(), h = image->property("paintedHeight").toDouble();
    const QRect area = QRectF(box.x() + (box.width() - w) / 2, box.y() + (box.height() - h) / 2, w, h)
                           .toAlignedRect().adjusted(1, 1, -1, -1);
    if (reference.isNull() || area.width() < 10 || area.height() < 10)
        return 255.0;
    const QImage shown = screen.copy(area).convertToFormat(QImage::Format_RGB32);
    const QImage expected = reference.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            sum += (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))) / 3.0;
        }
    }
    return sum / (double(shown.width()) * shown.height());
}

QQuickItem* loadedPicture(QQuickWindow* window, const QString& fileName)
{
    QQuickItem* thumbnail = nullptr;
    check(waitUntil([&] { return (thumbnail = thumbnailNamed(window, fileName)) != nullptr; }, 10000),
        "Recent Files shows " + fileName);
    QQuickItem* image = thumbnail ? findNamed(thumbnail, "thumbnailImage") : nullptr;
    // Image.Ready is 1.
    check(image && waitUntil([&] { return image->property("status").toInt() == 1; }, 20000),
        "the picture of " + fileName + " is loaded");
    return image;
}

// The failure panel's "Ignore and Close Module", then Recent Files: the empty file keeps the
// file icon through its retries, and nothing is warned.
void checkFailedEntry(QQuickWindow* window, Backend* backend, const QString& empty, const QString& folder)
{
    QQuickItem* root = windowRoot(window);
    QQuickItem* close = nullptr;
    check(waitUntil([&] {
        QQuickItem* panel = visibleItem(root, "failurePanel");
        close = panel ? findByProperty(panel, "text", "Ignore and Close Module") : nullptr;
        return close != nullptr;
    }, 20000), "the empty file's open fails with the failure panel");
    check(clickItem(window, close), "\"Ignore and Close Module\" is clicked");
    check(waitUntil([&] { return firstImageryView(backend) == nullptr; }, 10000), "the module closes");
    check(clickItem(window, findNamed(root, "collection_recentlyUsed")), "Recent Files is chosen");
    QQuickItem* thumbnail = nullptr;
    const QString name = QFileInfo(empty).fileName();
    check(waitUntil([&] { return (thumbnail = thumbnailNamed(window, name)) != nullptr; }, 10000),
        "Recent Files shows the empty file");
    QQuickItem* image = thumbnail ? findNamed(thumbnail, "thumbnailImage") : nullptr;
    check(image && waitUntil([&] { return image->property("retries").toInt() == 5; }, 20000),
        "the empty file's picture is tried again five times");
    settle(1500);
    window->grabWindow().save(folder + "/recentpreviews_failed.png");
    check(image && image->property("status").toInt() != 1 && findNamed(thumbnail, "thumbnailPlaceholder"),
        "the empty file's thumbnail shows the file icon");
    // Resting the pointer on it opens its preview, with no picture to ask for.
    QObject* popup = window->property("thumbnailPreview").value<QObject*>();
    if (thumbnail && popup) {
        const QPoint centre = sceneRect(thumbnail).center().toPoint();
        QTest::mouseMove(window, centre - QPoint(10, 0));
        QTest::mouseMove(window, centre);
        check(waitUntil([&] { return popup->property("opened").toBool(); }, 5000), "the empty file's preview opens");
        QQuickItem* picture = findNamed(windowRoot(window), "thumbnailPreviewImage");
        check(picture && picture->property("status").toInt() != 1, "it shows no picture");
        QTest::keyClick(window, Qt::Key_Escape);
        check(waitUntil([&] { return !popup->property("opened").toBool(); }, 3000), "Escape closes the preview");
    }
    checkNoQmlWarnings("after Recent Files showed the unreadable entry and its preview");
}

// The sample opened from its thumbnail, Ironbow chosen in the palette popup, and its settings
// saved as its module closes: the thumbnail shows the saved palette without a restart.
void checkSavedPalette(QQuickWindow* window, Backend* backend, const QString& sample, const QString& folder)
{
    const QString name = QFileInfo(sample).fileName();
    QQuickItem* image = loadedPicture(window, name);
    if (!image)
        return;
    settle(500);
    const QImage before = OstrixModel::generateFilePreview(sample);
    QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, sceneRect(image).center().toPoint());
    // The tab the failed module left empty takes it where the user places it.
    if (waitUntil([&] { return backend->newModuleFramingInProgress(); }, 5000))
        check(answerIfAsked(window, "Place In This Frame", 5000), "the sample is placed in the empty frame");
    DocumentModel* document = nullptr;
    check(waitUntil([&] {
        ImageryViewModule* module = firstImageryView(backend);
        document = module ? module->documentModel() : nullptr;
        return document && loadedView(module) && document->imageSize().width() > 0;
    }, 20000), "a double click on the thumbnail opens the sample");
    if (!document)
        return;
    ImageryViewModule* module = firstImageryView(backend);
    QQuickItem* view = loadedView(module);
    settle(800);
    check(clickItem(window, findNamed(view, "paletteButton")), "the palette button is clicked");
    const int ironbow = document->palettes()->indexOf("Ironbow");
    QQuickItem* choice = nullptr;
    waitUntil([&] {
        choice = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->isVisible() && item->property("paletteIndex").isValid()
                && item->property("paletteIndex").toInt() == ironbow;
        });
        return choice != nullptr;
    }, 5000);
    check(clickItem(window, choice), "Ironbow is chosen in the palette popup");
    check(waitUntil([&] { return document->paletteIndex() == ironbow; }, 5000), "the sample shows Ironbow");
    QTest::keyClick(window, Qt::Key_Escape);
    settle(500);
    QPointer<DocumentModel> open(document);
    check(clickItem(window, closeButtonOf(window, module)), "the module's Close is clicked");
    check(answerIfAsked(window, "Save", 10000), "\"Save\" answers \"Save File Settings?\"");
    check(waitUntil([&] { return !open; }, 15000), "the sample closes");
    QImage after;
    check(waitUntil([&] {
        after = OstrixModel::generateFilePreview(sample);
        return !after.isNull() && after != before;
    }, 15000), "the saved sample previews in its new palette");
    image = loadedPicture(window, name);
    double shown = 255.0;
    const bool matched = image && waitUntil([&] {
        shown = differenceFrom(window->grabWindow(), image, after);
        return shown < 12.0;
    }, 15000);
    const QImage screen = window->grabWindow();
    screen.save(folder + "/recentpreviews_saved.png");
    check(matched && differenceFrom(screen, image, before) > 2 * shown,
        QString("the thumbnail shows the saved palette (mean difference %1 from the new preview, %2 from the old)")
            .arg(shown).arg(image ? differenceFrom(screen, image, before) : -1));
}

} // namespace

bool prepareRecentPreviews(const QString& home, const QString& sample, const QString& empty)
{
    QFile file(empty);
    const bool written = file.open(QIODevice::WriteOnly);
    file.close();
    setApplicationIdentity();
    QSettings settings;
    settings.setValue("quickCollectionFiles", QStringList{QUrl::fromLocalFile(sample).toString()});
    settings.sync();
    return written && QFileInfo::exists(sample) && !home.isEmpty();
}

void driveRecentPreviews(QQuickWindow* window, Backend* backend, const QString& sample, const QString& empty,
    const QString& folder)
{
    checkFailedEntry(window, backend, empty, folder);
    checkSavedPalette(window, backend, sample, folder);
    checkNoQmlWarnings("at the end");
    QCoreApplication::quit();
}

} // namespace harness
