/*
 * Checks the text and file helpers of the interface, the static path functions of Backend and its
 * list of open files. The text helpers run through tables of inputs with the exact string
 * expected. The file helpers work on files made in a temporary directory, where writeFits and
 * writeTimedAts produce recordings with known frame counts, sizes and times. The tests of the
 * open-files list build a Backend on cleared settings and run the pending deferred deletes before
 * it is destroyed.
 */
#include "Backend.h"
#include "InterfaceServices.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "toolkit/ObjectListModel.h"

#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/TypedData.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>
#include <vector>

namespace {

TEST(InterfaceServices, ByteSizesStepThroughTheUnits)
{
    // A unit takes over at exactly 1024 of the one below: 1023 stays in bytes and 1536 / 1024
    // gives 1.50 KB. TB is the last step, so 2^50 bytes reads 1024.00 TB, and a negative size is
    // not scaled at all. The qint64 braces keep the shifts from overflowing an int.
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0.00 bytes"}, {512, "512.00 bytes"}, {1023, "1023.00 bytes"}, {1024, "1.00 KB"},
        {1536, "1.50 KB"}, {1048576, "1.00 MB"}, {qint64{3} << 30, "3.00 GB"}, {qint64{1} << 40, "1.00 TB"},
        {qint64{1} << 50, "1024.00 TB"}, {-5000, "-5000.00 bytes"}};
    for (const auto& c : cases)
        EXPECT_EQ(convertBytesToHumanReadable(c.bytes).toStdString(), c.text) << c.bytes;
}

TEST(InterfaceServices, FriendlyTimesStartAtTheLargestPart)
{
    // Zero parts are dropped only in front of the first one shown: two minutes still prints "00
    // s". A text that does not start with hours keeps a leading space. Without milliseconds, 250
    // ms leaves nothing to show and gives an empty string.
    const struct {
        QTime time;
        bool msec;
        const char* text;
    } cases[] = {{QTime(1, 5, 3, 20), false, "01 h 05 min 03 s"}, {QTime(1, 5, 3, 20), true, "01 h 05 min 03 s 020 msec"},
        {QTime(0, 2, 0, 0), false, " 02 min 00 s"}, {QTime(0, 0, 4, 0), true, " 04 s 000 msec"},
        {QTime(0, 0, 0, 250), true, " 250 msec"}, {QTime(0, 0, 0, 250), false, ""}, {QTime(0, 0), false, ""},
        {QTime(0, 0), true, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(convertTimeToFriendlyString(c.time, c.msec).toStdString(), c.text) << c.time.toString().toStdString();
}

TEST(InterfaceServices, SummedIntervalsShowDaysOnlyFromADayOn)
{
    // The day field appears once the total reaches 24 hours: 30 s x 3000 is 90000 s, or one day
    // and one hour. Milliseconds are multiplied before they are cut off, so 4 x 400 ms is 1.6 s
    // and shows as 1 s, not 0. An invalid time or a count of 0 gives zero.
    const struct {
        QTime interval;
        uint count;
        const char* text;
    } cases[] = {{QTime(), 5, "00:00:00"}, {QTime(0, 0, 30), 0, "00:00:00"}, {QTime(0, 1, 30), 3, "00:04:30"},
        {QTime(0, 0, 30), 3000, "1:01:00:00"}, {QTime(23, 0), 2, "1:22:00:00"}, {QTime(12, 0), 21, "10:12:00:00"},
        {QTime(0, 0, 0, 400), 4, "00:00:01"}};
    for (const auto& c : cases)
        EXPECT_EQ(sumIntervalDuration(c.interval, c.count).toStdString(), c.text) << c.count;
    EXPECT_EQ(secsSinceStartOfDay(QTime(1, 0, 1, 999)), 3601u);
    // QTime() is the invalid time, not midnight, and still counts as 0 seconds.
    EXPECT_EQ(secsSinceStartOfDay(QTime()), 0u);
}

TEST(InterfaceServices, IrigAndDurationTexts)
{
    const zvk::CDateTime time(zvk::CIrigDate(std::nullopt, 45), zvk::CTime(12, 34, 56, 789, 12),
        zvk::CDateTime::Utc, std::nullopt);
    // The day is padded to three digits. The 789 ms and 12 μs join into one six-digit fraction, so
    // the 12 has to be padded to 012.
    EXPECT_EQ(FormatDateTimeAsIrig(time).toStdString(), "045 : 12 : 34 : 56 : 789012");

    using std::chrono::microseconds;
    // Leading zero parts and zero microseconds at the end are left out: 125,250,000 μs is 2 min, 5
    // s and 250 ms. The last case is 86400 + 3600 + 60 + 1 seconds plus 1 ms, one of each part. A
    // zero duration gives an empty text.
    const struct {
        int64_t us;
        const char* text;
    } cases[] = {{125'250'000, "2min   5s   250ms"}, {5'250'007, "5s   250ms   7μs"}, {3'000, "3ms"},
        {7, "7μs"}, {0, ""}, {90'061'001'000, "1d   1h   1min   1s   1ms"}};
    for (const auto& c : cases)
        EXPECT_EQ(friendlyDurationText(zvk::CDuration(microseconds(c.us))).toStdString(), c.text) << c.us;
}

TEST(InterfaceServices, PathsAndUrlTexts)
{
    EXPECT_EQ(Backend::fileNameFromFullPath(QStringLiteral("file:///data/run/a.fts")), QStringLiteral("a.fts"));
    EXPECT_EQ(Backend::fileNameFromFullPath(QStringLiteral("/data/run/a.fts")), QStringLiteral("a.fts"));
    // A URL is percent-decoded exactly once, so %2523 becomes %23 and not #. Markup characters in
    // the name come through unescaped.
    EXPECT_EQ(Backend::fileNameFromFullPath(QStringLiteral("file:///data/R&D %3Ci%3E%22hot%22 %2523.fts")),
        QStringLiteral("R&D <i>\"hot\" %23.fts"));
    // In a plain path a percent sign is part of the name, so nothing is decoded.
    EXPECT_EQ(Backend::fileNameFromFullPath(QStringLiteral("/data/R&D %3Ci%3E.fts")), QStringLiteral("R&D %3Ci%3E.fts"));
    // The directory stays a URL and keeps its trailing slash, unlike the local path that
    // localPathAndFileFromQmlPath returns.
    EXPECT_EQ(Backend::directoryFromFullPath(QStringLiteral("file:///data/run/a.fts")), QStringLiteral("file:///data/run/"));
    EXPECT_EQ(Backend::localPathAndFileFromQmlPath(QStringLiteral("/data/a b.fts")), QStringLiteral("/data/a b.fts"));
    EXPECT_EQ(Backend::localPathAndFileFromQmlPath(QStringLiteral("file:///data/a%20b.fts")), QStringLiteral("/data/a b.fts"));
    // The ä is encoded as its two UTF-8 bytes, C3 and A4, while the slashes stay as separators.
    EXPECT_EQ(Backend::encodeUrl(QUrl(QStringLiteral("file:///data/a b/ä.fts"))), QStringLiteral("file:///data/a%20b/%C3%A4.fts"));
}

TEST(InterfaceServices, FileTestsTakeUrlTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope closes the file, so its content is on disk before the checks below.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString url = QUrl::fromLocalFile(path).toString();
    EXPECT_TRUE(Backend::fileExists(url));
    // A plain path is what Qt's own dialog gives back for a typed name; a relative name
    // names no file.
    EXPECT_TRUE(Backend::fileExists(path));
    EXPECT_FALSE(Backend::fileExists(QStringLiteral("notes.txt")));
    EXPECT_TRUE(fileIsWritableOrDoesntExist(path));
    // A missing file counts as writable, but a directory, two lines down, does not.
    EXPECT_TRUE(fileIsWritableOrDoesntExist(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none"))).toString()));
    EXPECT_TRUE(fileIsWritableOrDoesntExist(url));
    EXPECT_FALSE(fileIsWritableOrDoesntExist(QUrl::fromLocalFile(dir.path()).toString()));
    // Asking whether a file is writable must not truncate or change it, so the content is read
    // back after the calls.
    QFile probe(path);
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    EXPECT_EQ(probe.readAll(), QByteArray("keep"));
    probe.close();

    // The super-user may write any file, so the read-only answer shows only for others.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    if (geteuid() != 0) {
        EXPECT_FALSE(fileIsWritableOrDoesntExist(url));
        EXPECT_FALSE(fileIsWritableOrDoesntExist(path));
    }

    EXPECT_EQ(Backend::replacePathForWritingIfDoesNotExist(url), url);
    // Only the form of the replacement is checked, not which place is chosen. An existing file, as
    // above, comes back unchanged.
    EXPECT_TRUE(Backend::replacePathForWritingIfDoesNotExist(QStringLiteral("file:///no/such/place")).startsWith("file:///"));
}

// Writes `frames` identical frames of 8 x 6 pixels, and returns false at the first step that
// fails.
bool writeFits(const QString& path, uint32_t frames)
{
    zvk::file::CFITSFile writer;
    if (!writer.Create(zvk::fileSystem(), path.toStdString(), 8, 6, zvk::UInt16))
        return false;
    std::vector<uint16_t> pixels(8 * 6, 1000);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // 16 is one row of 8 two-byte pixels and 96 is six such rows, so both have to change with
        // the image size. The view points into `pixels`, which must outlive it.
        const zvk::TypedImageView view{zvk::UInt16, pixels.data(), 8, 6, 1, 16, 96};
        if (!writer.PutFrame(view))
            return false;
    }
    // A failed close counts as a failed write, since the tests go on to read the file and its size
    // from disk.
    return writer.Close();
}

TEST(InterfaceServices, FileInfoOfRecordings)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("movie.fts"));
    const QString still = dir.filePath(QStringLiteral("still.fts"));
    ASSERT_TRUE(writeFits(movie, 5));
    ASSERT_TRUE(writeFits(still, 1));

    const QVariantMap info = getFileInfo(QUrl::fromLocalFile(movie).toString());
    EXPECT_EQ(info.value(QStringLiteral("frameCount")).toUInt(), 5u);
    EXPECT_EQ(info.value(QStringLiteral("xPixels")).toUInt(), 8u);
    EXPECT_EQ(info.value(QStringLiteral("yPixels")).toUInt(), 6u);
    // Taken from the disk, because the file holds more than its pixel data and the total depends
    // on the format.
    const qint64 size = QFileInfo(movie).size();
    EXPECT_EQ(info.value(QStringLiteral("size")).toString(),
        convertBytesToHumanReadable(size) + QStringLiteral("  (%1 bytes)").arg(size));
    // This format stamps each frame with the time it is read, so the span is tiny.
    EXPECT_TRUE(info.contains(QStringLiteral("irigFirstFrame")));
    EXPECT_TRUE(info.contains(QStringLiteral("irigLastFrame")));
    EXPECT_TRUE(info.value(QStringLiteral("irigRelativeLastFrame")).toString().startsWith(QStringLiteral("000 : 00 : 00 : 00 : ")));
    EXPECT_FALSE(info.value(QStringLiteral("duration")).toString().isEmpty());

    // This call passes a plain path where the one above passed a URL; both forms are accepted. A
    // single frame spans no time, so the duration is the word "None" and the first-frame time is
    // absent.
    const QVariantMap one = getFileInfo(still);
    EXPECT_EQ(one.value(QStringLiteral("frameCount")).toUInt(), 1u);
    EXPECT_EQ(one.value(QStringLiteral("duration")).toString(), QStringLiteral("None"));
    EXPECT_FALSE(one.contains(QStringLiteral("irigFirstFrame")));

    const QString text = dir.filePath(QStringLiteral("plain.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a recording");
    file.close();
    // A file that is no recording and a file that does not exist both give an empty map, not a
    // partly filled one.
    EXPECT_TRUE(getFileInfo(text).isEmpty());
    EXPECT_TRUE(getFileInfo(dir.filePath(QStringLiteral("missing.fts"))).isEmpty());
}

// One-frame ATS recording of 8 x 6 counts stamped with `time`.
bool writeTimedAts(const QString& path, const zvk::CDateTime& time)
{
    zvk::reduce::CReduceObjectArray records;
    auto source = records.GetSourceInfoForStream(0, true);
    source->valid = true;
    source->dataType = zvk::UInt16;
    source->pixelType = pixelUInt16;
    // Image, frame and packet all share the 8 x 6 size of the pixel buffer below, so these change
    // together.
    source->imageWidth = source->frameWidth = source->packetWidth = 8;
    source->imageHeight = source->frameHeight = source->packetHeight = 6;
    source->numFramesPerPacket = 0;
    source->presets[0].available = true;
    // The time travels in `records`, which both Create and PutFrame receive, so it has to be set
    // before either call.
    records.GetFrameInfoForStream(0, 0, true)->time = time;
    zvk::file::CATSImagerFile ats;
    if (!ats.Create(zvk::fileSystem(), path.toStdString(), records, zvk::file::kCreateByCopy))
        return false;
    std::vector<uint16_t> pixels(8 * 6, 1000);
    const zvk::TypedImageView view{zvk::UInt16, pixels.data(), 8, 6, 1, 16, 96};
    // Held until after Close, so that the file is closed even when the frame could not be written.
    const bool written = ats.stream(0)->PutFrame(view, 0, records);
    ats.Close();
    return written;
}

// A folder opens as a movie of its images: its size is theirs, not the folder entry's, and
// its duration is what their frames' times span, unknown where the images record none (a
// still image is stamped with the moment it is read).
TEST(InterfaceServices, FileInfoOfImageFolders)
{
    QTemporaryDir dir;
    const QString stills = dir.filePath(QStringLiteral("stills"));
    const QString timed = dir.filePath(QStringLiteral("timed"));
    ASSERT_TRUE(QDir().mkpath(stills) && QDir().mkpath(timed));
    qint64 stillBytes = 0, timedBytes = 0;
    const zvk::CDateTime start(zvk::CDate(2024, 3, 1), zvk::CTime(10, 0, 0, 0, 0), zvk::CDateTime::Utc, std::nullopt);
    for (int i = 0; i < 5; ++i) {
        // Noise of its own in each, so that no two images have one size.
        QImage image(40 + 8 * i, 30, QImage::Format_Grayscale8);
        for (int y = 0; y < image.height(); ++y) {
            // The image number shifts the pattern: at x = 1, y = 1 image 0 gets 138 and image 1
            // gets 191. The width also grows by 8 pixels per image, from 40 to 72.
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 37 + y * 101 + i * 53) % 256, 0, 0));
        }
        const QString still = stills + QStringLiteral("/frame%1.png").arg(i);
        ASSERT_TRUE(image.save(still));
        stillBytes += QFileInfo(still).size();
        const QString recording = timed + QStringLiteral("/part%1.ats").arg(i);
        // The stamps run from 0 to 2000 ms after `start`, so the five recordings span four steps
        // of 500 ms.
        ASSERT_TRUE(writeTimedAts(recording, start + std::chrono::milliseconds(500 * i)));
        timedBytes += QFileInfo(recording).size();
    }
    // Not an image, so no frame and none of the folder's bytes.
    QFile notes(stills + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write(QByteArray(3000, 'n')) == 3000);
    // Closed so that its 3000 bytes are on disk when the folder is measured; were they counted,
    // the expected size would be off by that much.
    notes.close();

    const struct {
        QString folder;
        qint64 bytes;
        const char* duration;
    } cases[] = {{stills, stillBytes, "Unknown"}, {timed, timedBytes, "2s   0ms"}};
    for (const auto& c : cases) {
        const QVariantMap info = getFileInfo(QUrl::fromLocalFile(c.folder).toString());
        // Five in both folders, although the stills folder holds a sixth file.
        EXPECT_EQ(info.value(QStringLiteral("frameCount")).toUInt(), 5u) << c.folder.toStdString();
        EXPECT_EQ(info.value(QStringLiteral("size")).toString().toStdString(),
            (convertBytesToHumanReadable(c.bytes) + QStringLiteral("  (%1 bytes)").arg(c.bytes)).toStdString())
            << c.folder.toStdString();
        // The span runs from the first stamp to the last, 4 x 500 ms, hence 2 s and not 2.5 s. The
        // zero milliseconds stay in the text.
        EXPECT_EQ(info.value(QStringLiteral("duration")).toString().toStdString(), c.duration) << c.folder.toStdString();
    }
}

TEST(InterfaceServices, OpenFilesOverviewRemovesOnlyItsOwnEntries)
{
    // Cleared before the Backend is built, so that no setting stored earlier can reach it.
    QSettings().clear();
    Backend backend;
    backend.addOpenFilesOverview(QStringLiteral("file:///a.fts"), QStringLiteral("a.fts"), nullptr);
    // static_cast checks nothing at run time, so this relies on the list holding
    // OpenFilesOverviewModel entries.
    auto* entry = static_cast<OpenFilesOverviewModel*>(backend.openFilesOverviewListModel()->at(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->fileName(), QStringLiteral("a.fts"));
    // An entry that was never added, living on the stack: the call must neither take out another
    // entry nor delete this one.
    OpenFilesOverviewModel stranger;
    backend.removeOpenFilesOverview(&stranger);
    EXPECT_EQ(backend.openFilesOverviewListModel()->size(), 1);
    backend.removeOpenFilesOverview(entry);
    EXPECT_EQ(backend.openFilesOverviewListModel()->size(), 0);
    EXPECT_EQ(backend.fileDialogHelper()->jpgFilter(), QStringLiteral("JPEG files (*.jpg *.jpeg)"));
    EXPECT_EQ(backend.fileDialogHelper()->allFilter(), QStringLiteral("All files (*)"));
    // No event loop runs here, so objects given to deleteLater would stay pending. Null as
    // receiver covers the pending deletes of all objects, and this happens while the Backend still
    // exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// However a recording closes, the registry's delete is the one step every path shares:
// its entry must go with it, and only its own.
TEST(InterfaceServices, OpenFilesOverviewEntryLeavesWithItsDocument)
{
    QSettings().clear();
    Backend backend;
    OstrixModel* registry = backend.ostrixModel();
    DocumentModel* first = registry->createDocument();
    DocumentModel* second = registry->createDocument();
    backend.addOpenFilesOverview(QStringLiteral("file:///a.fts"), QStringLiteral("a.fts"), first);
    backend.addOpenFilesOverview(QStringLiteral("file:///b.fts"), QStringLiteral("b.fts"), second);
    ObjectListModel* overview = backend.openFilesOverviewListModel();
    ASSERT_EQ(overview->size(), 2);

    // Nothing here calls removeOpenFilesOverview; deleting the document alone has to take the
    // entry out. Two documents are open to show that the right one goes.
    registry->deleteDocument(first);
    ASSERT_EQ(overview->size(), 1);
    // With the first entry gone, the second has moved up to index 0.
    auto* kept = static_cast<OpenFilesOverviewModel*>(overview->at(0));
    EXPECT_EQ(kept->document(), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The popup's own removal after the delete finds the entry gone and changes nothing.
    registry->deleteDocument(second);
    EXPECT_EQ(overview->size(), 0);
    // `kept` has already left the list, so this call has to come before the deferred deletes are
    // run below; afterwards the pointer could dangle.
    backend.removeOpenFilesOverview(kept);
    EXPECT_EQ(overview->size(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
