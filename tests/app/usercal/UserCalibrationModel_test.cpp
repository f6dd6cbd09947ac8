// The calibration under edit: creating, the page count and NUC slots, the four kinds of
// file it loads and saves, extracts and imports, and writing into an imagery file.

#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationNucModel.h"
#include "usercal/UserCalibrationPageModel.h"

#include "FakeImagerFile.h"
#include "UserCalRecording.h"
#include "zvk/File.h"
#include "zvk/reduce/CalPack.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Model = UserCalibrationModel;

// Runs a calibration model against real files in a temporary directory. Helpers build
// calibrations, NUC tables and packs with known contents, save them and return their URLs, and the
// tests load, edit, save and reread those. Marker values show where data ended up: five points on
// a page, and a first gain of p + 0.5 in preset p's tables. Slot states are compared as bit masks,
// so one number covers all presets. The imagery test uses a fake recording registered in a shared
// catalogue under a path, and takes it out again at its end.
QString fileUrl(const QString& path)
{
    return QUrl::fromLocalFile(path).toString();
}

// The presets whose NUC slot is available (bit p for preset p), and those loaded.
unsigned availableMask(const Model& model)
{
    // Two pages give slots 0 and 1, so the mask becomes 1 | 2 = 0x03; four pages give 0x0F and
    // eight give 0xFF.
    unsigned mask = 0;
    for (int p = 0; p < Model::kNumPresets; ++p)
        mask |= model.nucAvailable(p) ? 1u << p : 0u;
    return mask;
}

// Built from nucLoaded, so it can differ from the available mask: a recording may offer presets 0
// and 2 (0x05) while only preset 2 holds tables (0x04).
unsigned loadedMask(const Model& model)
{
    unsigned mask = 0;
    for (int p = 0; p < Model::kNumPresets; ++p)
        mask |= model.nucLoaded(p) ? 1u << p : 0u;
    return mask;
}

// A NUC table set of 4 × 3 pixels whose first gain tells the sets apart.
zvk::CNucFile nucTables(float firstGain)
{
    zvk::CNucFile nuc;
    // The tables have to be created before the gain is written, because an empty set has no pixels
    // to index.
    nuc.Create(4, 3, 0, true, true, true, true);
    nuc.gains()[0] = firstGain;
    return nuc;
}

// A calibration of `pages` pages with five points each.
zvk::CKeloFile calibration(int pages)
{
    zvk::CKeloFile cal;
    cal.SetSpectralResponseTophat(3.0, 5.0, 0.01);
    // The page number is handed on with each page, and pages start at 0, so `pages` = 2 fills
    // pages 0 and 1.
    for (int p = 0; p < pages; ++p)
        zvk::test::AddUserCalPage(cal, zvk::test::EUserModel::Lookup, p);
    return cal;
}

// A file that cannot be opened gives an empty array and no test failure, so a wrong path shows up
// only in what the caller does with the bytes.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE leaves the function with a plain return. Opening with
// WriteOnly truncates, so a file used again holds just the new bytes, and the QFile closes on
// return, before the caller loads it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs a program to its end, waiting up to 60 seconds. Its standard output is returned as text and
// its exit code goes into status, which is -1 if the program crashed.
QString run(const QString& program, const QStringList& arguments, int* status)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    *status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

class UserCalibrationModelTest : public ::testing::Test {
protected:
    // Turns a bare name into a path inside the temporary directory. It creates nothing, so it also
    // serves for files that are meant to be missing.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A pack with `pages` pages (none: no calibration) and NUC tables for the presets in
    // `nucs`, preset p's first gain being p + 0.5.
    QString writePack(const QString& name, int pages, unsigned nucs)
    {
        // Passing true to cal() or nuc() makes the pack create that entry. With no pages cal() is
        // never asked, and the saved pack then loads as a NUC-only one.
        zvk::CCalPack pack;
        if (pages > 0)
            *pack.cal(true) = calibration(pages);
        // For `nucs` = 0x21 bits 0 and 5 are set, so presets 0 and 5 get tables with first gains
        // 0.5 and 5.5.
        for (uint8_t p = 0; p < 8; ++p) {
            if (nucs & (1u << p))
                *pack.nuc(p, true) = nucTables(p + 0.5f);
        }
        // EXPECT is used here because the function returns a value, which ASSERT does not allow.
        EXPECT_TRUE(pack.Save(zvk::fileSystem(), path(name).toStdString()));
        return fileUrl(path(name));
    }

    // Saves a bare calibration without NUC tables. A second call with the same name overwrites the
    // file.
    QString writeCal(const QString& name, int pages)
    {
        EXPECT_TRUE(calibration(pages).Save(zvk::fileSystem(), path(name).toStdString(), 0));
        return fileUrl(path(name));
    }

    // Declared before the model, so the model is destroyed first and the directory is removed
    // after it.
    QTemporaryDir m_dir;
    Model m_model;
};

TEST_F(UserCalibrationModelTest, CreateAndClearSetPagesSlotsAndKind)
{
    struct SCase {
        const char* name;
        int pages;  // -2: clear()
        int expectedPages;
        unsigned available;
        bool hasCal;
    };
    // The -1 is passed on to create() and gives its default of four pages, while -2 is caught by
    // the test and never reaches create(). A request for 12 is cut to 8, which is why its mask is
    // 0xFF.
    const SCase cases[] = {
        {"create()", -1, 4, 0x0F, true},
        {"create(0)", 0, 0, 0x00, true},
        {"create(2)", 2, 2, 0x03, true},
        {"create(12) stops at eight", 12, 8, 0xFF, true},
        {"clear()", -2, 0, 0x00, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model model;
        // The model starts with a file name, a page and NUC tables, so that each case has
        // something to drop.
        ASSERT_TRUE(model.load(writeCal(QStringLiteral("start.cal"), 1)));
        model.nucAt(0)->load(writePack(QStringLiteral("nuc.xcalpk"), 0, 1));
        // Attached after the loads, so their signals are not counted. The check below asks for at
        // least one signal and leaves the exact number open.
        QSignalSpy urlSpy(&model, &Model::urlChanged);
        if (c.pages == -2)
            model.clear();
        else
            model.create(c.pages);
        EXPECT_EQ(model.numPages(), c.expectedPages);
        EXPECT_EQ(model.cal().pageCount(), static_cast<size_t>(c.expectedPages));
        EXPECT_EQ(availableMask(model), c.available);
        EXPECT_EQ(loadedMask(model), 0u);
        EXPECT_EQ(model.hasCal(), c.hasCal);
        EXPECT_EQ(model.fileType(), Model::Cal);
        EXPECT_FALSE(model.dirty());
        EXPECT_TRUE(model.url().isEmpty());
        EXPECT_TRUE(model.filename().isEmpty());
        EXPECT_GE(urlSpy.count(), 1);
    }
}

TEST_F(UserCalibrationModelTest, PageCountStaysWithinEightAndSlotsFollowThePages)
{
    ASSERT_TRUE(m_model.load(writePack(QStringLiteral("four.xcalpk"), 4, 0x0F)));
    EXPECT_EQ(m_model.fileType(), Model::CalPack);
    EXPECT_EQ(loadedMask(m_model), 0x0Fu);
    QSignalSpy pagesSpy(&m_model, &Model::numPagesChanged);
    m_model.setNumPages(8);
    EXPECT_EQ(m_model.numPages(), 8);
    // One signal comes for each page added: going from 4 to 8 pages gives four.
    EXPECT_EQ(pagesSpy.count(), 4);
    EXPECT_EQ(availableMask(m_model), 0xFFu);
    // At eight pages both ways of growing are ignored, and the page list of the calibration itself
    // stays at eight too.
    m_model.addPage();
    m_model.setNumPages(9);
    EXPECT_EQ(m_model.numPages(), 8);
    EXPECT_EQ(m_model.cal().pageCount(), 8u);
    // Shrinking takes the slots along with their pages: of the four loaded sets (0x0F) just preset
    // 0's (0x01) is left. A negative count is treated as zero.
    m_model.setNumPages(1);
    EXPECT_EQ(m_model.numPages(), 1);
    EXPECT_EQ(availableMask(m_model), 0x01u);
    EXPECT_EQ(loadedMask(m_model), 0x01u);
    m_model.setNumPages(-3);
    EXPECT_EQ(m_model.numPages(), 0);
    EXPECT_TRUE(m_model.dirty());
}

TEST_F(UserCalibrationModelTest, RemovingAPageMovesTheLaterSlotsDown)
{
    ASSERT_TRUE(m_model.load(writePack(QStringLiteral("three.xcalpk"), 3, 0x07)));
    // Taken before the removal: the page keeps its model object and only its index moves, from 2
    // to 1.
    auto* last = static_cast<UserCalibrationPageModel*>(m_model.pages()->at(2));
    QSignalSpy indexSpy(last, &UserCalibrationPageModel::indexChanged);
    // The slot models stay in place while the tables move between them. Slot 2 hands its tables
    // down to slot 1 and so signals once that it is no longer loaded.
    QSignalSpy slot2Spy(m_model.nucAt(2), &UserCalibrationNucModel::loadedChanged);
    m_model.removePage(1);
    EXPECT_EQ(m_model.numPages(), 2);
    EXPECT_EQ(indexSpy.count(), 1);
    EXPECT_EQ(last->index(), 1);
    EXPECT_EQ(loadedMask(m_model), 0x03u);
    EXPECT_EQ(availableMask(m_model), 0x03u);
    EXPECT_EQ(slot2Spy.count(), 1);
    // The gains 0.5 and 2.5 show that the tables of the removed page, with 1.5, are gone and those
    // of page 2 have moved down.
    EXPECT_FLOAT_EQ(m_model.nuc(0).gains()[0], 0.5f);
    EXPECT_FLOAT_EQ(m_model.nuc(1).gains()[0], 2.5f);
    EXPECT_EQ(m_model.nuc(2).numPixels(), 0u);

    // Indexes outside the pages or the presets change nothing.
    m_model.setDirty(false);
    // With two pages left, 2 is the first index past the pages, and 8 is the first past the
    // presets. The dirty flag was cleared above, so a change by any of these calls would show.
    m_model.removePage(2);
    m_model.removePage(-1);
    m_model.unloadNuc(8);
    m_model.unloadNuc(-1);
    EXPECT_EQ(m_model.numPages(), 2);
    EXPECT_FALSE(m_model.dirty());
    const QString nucUrl = writePack(QStringLiteral("nuc.xcalpk"), 0, 0x01);
    EXPECT_FALSE(m_model.loadNuc(8, nucUrl));
    EXPECT_FALSE(m_model.loadNuc(-1, nucUrl));
    EXPECT_FALSE(m_model.loadNuc(2, nucUrl));  // no page 2: no slot
    EXPECT_FALSE(m_model.saveNucAs(8, fileUrl(path(QStringLiteral("x.xnuc")))));
    EXPECT_FALSE(m_model.saveNucAs(2, fileUrl(path(QStringLiteral("x.xnuc")))));
    // Outside the presets there is no slot model, so callers get a null pointer and have to check
    // for it.
    EXPECT_EQ(m_model.nucAt(8), nullptr);
    EXPECT_EQ(m_model.nucAt(-1), nullptr);
    EXPECT_FALSE(m_model.nucLoaded(8));
    EXPECT_FALSE(m_model.dirty());
}

TEST_F(UserCalibrationModelTest, NucSlotsLoadSaveAndUnloadThroughTheirModels)
{
    m_model.create(2);
    const QString tables = fileUrl(path(QStringLiteral("p1.xnuc")));
    ASSERT_TRUE(nucTables(7.0f).Save(zvk::fileSystem(), path(QStringLiteral("p1.xnuc")).toStdString()));
    UserCalibrationNucModel* slot = m_model.nucAt(1);
    QSignalSpy loadedSpy(slot, &UserCalibrationNucModel::loadedChanged);
    // An empty slot has nothing to write and refuses to save.
    EXPECT_FALSE(slot->saveAs(fileUrl(path(QStringLiteral("empty.xnuc")))));
    ASSERT_TRUE(slot->load(tables));
    EXPECT_TRUE(slot->loaded());
    EXPECT_TRUE(m_model.dirty());
    EXPECT_FALSE(slot->load(fileUrl(path(QStringLiteral("missing.xnuc")))));
    EXPECT_FLOAT_EQ(m_model.nuc(1).gains()[0], 7.0f);  // a failed load keeps the tables
    ASSERT_TRUE(slot->saveAs(fileUrl(path(QStringLiteral("again.xnuc")))));
    zvk::CNucFile again;
    ASSERT_TRUE(again.Load(zvk::fileSystem(), path(QStringLiteral("again.xnuc")).toStdString()));
    EXPECT_FLOAT_EQ(again.gains()[0], 7.0f);
    // Setting the flag to false really drops the tables, as the pixel count of zero shows.
    slot->setLoaded(false);
    EXPECT_FALSE(slot->loaded());
    EXPECT_EQ(m_model.nuc(1).numPixels(), 0u);
    // One signal for the successful load and one for the unload; the failed load in between gives
    // none.
    EXPECT_EQ(loadedSpy.count(), 2);
}

TEST_F(UserCalibrationModelTest, NucOnlyPackHasEverySlotAndSavesWithoutCalibration)
{
    const QString url = writePack(QStringLiteral("nucs.xcalpk"), 0, 0x21);
    ASSERT_TRUE(m_model.load(url));
    EXPECT_EQ(m_model.fileType(), Model::NucPack);
    EXPECT_EQ(m_model.fileTypeString(), QStringLiteral("NUC/Correction Pack File"));
    EXPECT_TRUE(m_model.canContainNucs());
    EXPECT_FALSE(m_model.hasCal());
    // Without a calibration the slots are not tied to pages: all eight are available although the
    // page count is 0.
    EXPECT_EQ(availableMask(m_model), 0xFFu);
    EXPECT_EQ(loadedMask(m_model), 0x21u);
    EXPECT_EQ(m_model.numPages(), 0);
    const QString copy = path(QStringLiteral("copy.xcalpk"));
    ASSERT_TRUE(m_model.saveAs(fileUrl(copy)));
    // For a pack, saving under another name moves the model to the new file. An imagery file
    // behaves differently and stays bound to its recording.
    EXPECT_EQ(m_model.url(), fileUrl(copy));
    zvk::CCalPack pack;
    ASSERT_TRUE(pack.Load(zvk::fileSystem(), copy.toStdString()));
    EXPECT_FALSE(pack.hasCal());
    EXPECT_TRUE(pack.hasNuc(0));
    EXPECT_TRUE(pack.hasNuc(5));
    EXPECT_FLOAT_EQ(pack.nuc(5, false)->gains()[0], 5.5f);
}

TEST_F(UserCalibrationModelTest, SavedPackIsAValidArchiveThatLoadsBackEqual)
{
    ASSERT_TRUE(m_model.load(writePack(QStringLiteral("two.xcalpk"), 2, 0x02)));
    // Settings made after loading, so the round trip has to carry values that were not in the
    // source pack.
    m_model.setCommonTPFactValid(true);
    m_model.setCommonTPFact(0.8);
    const QString saved = path(QStringLiteral("saved.xcalpk"));
    ASSERT_TRUE(m_model.saveAs(fileUrl(saved)));
    EXPECT_FALSE(m_model.dirty());

    // The archive is also read by an outside program, so a mistake shared by the pack's own writer
    // and reader would show. The -l option lists the members and -t checks their data.
    int status = -1;
    const QString listing = run(QStringLiteral("unzip"), {QStringLiteral("-l"), saved}, &status);
    EXPECT_EQ(status, 0);
    // Only preset 1 was loaded (0x02), so its members must be there and no name may begin with
    // ps0.
    for (const char* member : {"cal.cal", "ps1.scg", "ps1.sco", "ps1.sbp"})
        EXPECT_TRUE(listing.contains(QLatin1String(member))) << member << "\n" << listing.toStdString();
    EXPECT_FALSE(listing.contains(QLatin1String("ps0."))) << listing.toStdString();
    run(QStringLiteral("unzip"), {QStringLiteral("-t"), saved}, &status);
    EXPECT_EQ(status, 0);

    // A fresh model, so nothing compared below can be left over from the one that saved.
    Model again;
    ASSERT_TRUE(again.load(fileUrl(saved)));
    EXPECT_EQ(again.fileType(), Model::CalPack);
    EXPECT_EQ(again.numPages(), 2);
    EXPECT_EQ(loadedMask(again), 0x02u);
    EXPECT_TRUE(again.commonTPFactValid());
    EXPECT_DOUBLE_EQ(again.commonTPFact(), 0.8);
    for (int p = 0; p < 2; ++p) {
        std::vector<double> mine, theirs;
        m_model.cal().GetCoefficients(p, mine);
        again.cal().GetCoefficients(p, theirs);
        // Compared for exact equality, since saving and loading must not change a single bit of
        // the coefficients.
        EXPECT_EQ(mine, theirs) << p;
        EXPECT_EQ(again.cal().page(p)->pointCount(), m_model.cal().page(p)->pointCount());
    }
    EXPECT_FLOAT_EQ(again.nuc(1).gains()[0], 1.5f);
    EXPECT_EQ(again.readRangesFromCurrentCal(),
              QStringList({QStringLiteral("Preset 0: 20.0 - 100.0"), QStringLiteral("Preset 1: 20.0 - 100.0")}));
}

TEST_F(UserCalibrationModelTest, FailedLoadsKeepThePreviousCalibration)
{
    const QString good = writeCal(QStringLiteral("good.cal"), 2);
    ASSERT_TRUE(m_model.load(good));
    // Tables in preset 1 give the loaded mask 0x02 to watch. Loading them marks the model dirty,
    // so the flag is cleared afterwards.
    m_model.nucAt(1)->load(writePack(QStringLiteral("nuc.xcalpk"), 0, 0x01));
    m_model.setDirty(false);
    const QByteArray goodBytes = bytesOf(path(QStringLiteral("good.cal")));

    const QByteArray pack = bytesOf(QUrl(writePack(QStringLiteral("pack.xcalpk"), 2, 0x03)).toLocalFile());
    // The end-of-archive record of a zip without members.
    const QByteArray emptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    // Nine pages is one more than the model takes. The file class itself holds and saves them, so
    // the refusal below comes from the model's load.
    zvk::CKeloFile nine = calibration(9);
    ASSERT_TRUE(nine.Save(zvk::fileSystem(), path(QStringLiteral("nine.bin")).toStdString(), 0));
    zvk::CCalPack ninePack;
    *ninePack.cal(true) = nine;
    ASSERT_TRUE(ninePack.Save(zvk::fileSystem(), path(QStringLiteral("ninepack.bin")).toStdString()));
    struct SCase {
        const char* name;
        QByteArray bytes;
    };
    // Cutting ten bytes off the end breaks the zip's closing record, which is at least 22 bytes
    // long. The wrong signature has the same length as the eight bytes it replaces, so everything
    // after it keeps its offset.
    const SCase cases[] = {
        {"truncated pack", pack.left(pack.size() / 2)},
        {"pack cut inside its directory", pack.left(pack.size() - 10)},
        {"zip without members", emptyZip},
        {"wrong signature", QByteArray("NOTACAL!", 8) + goodBytes.mid(8)},
        {"truncated calibration", goodBytes.left(goodBytes.size() / 3)},
        {"empty file", QByteArray()},
        {"nine pages", bytesOf(path(QStringLiteral("nine.bin")))},
        {"pack of nine pages", bytesOf(path(QStringLiteral("ninepack.bin")))},
    };
    // Attached once, after the good load, and checked after the last failure: no failed load in
    // the whole run may signal a new URL.
    QSignalSpy anySignal(&m_model, &Model::urlChanged);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Packs and bare calibrations alike go through this one name, so the extension says
        // nothing about the content.
        const QString bad = path(QStringLiteral("bad.cal"));
        writeBytes(bad, c.bytes);
        EXPECT_FALSE(m_model.load(fileUrl(bad)));
        EXPECT_EQ(m_model.numPages(), 2);
        EXPECT_EQ(m_model.cal().pageCount(), 2u);
        EXPECT_EQ(m_model.cal().page(0)->pointCount(), 5u);
        EXPECT_EQ(m_model.url(), good);
        EXPECT_EQ(m_model.fileType(), Model::Cal);
        EXPECT_TRUE(m_model.hasCal());
        EXPECT_EQ(loadedMask(m_model), 0x02u);
        EXPECT_FALSE(m_model.dirty());
    }
    EXPECT_FALSE(m_model.load(fileUrl(path(QStringLiteral("missing.cal")))));
    EXPECT_EQ(anySignal.count(), 0);
    // What a save then writes is the calibration that was there.
    ASSERT_TRUE(m_model.save());
    Model reread;
    ASSERT_TRUE(reread.load(good));
    EXPECT_EQ(reread.numPages(), 2);
    EXPECT_EQ(reread.cal().page(1)->pointCount(), 5u);
}

TEST_F(UserCalibrationModelTest, ImageryFileGivesPagesUpToItsHighestPreset)
{
    auto recording = std::make_shared<zvk::test::CFakeImagerFile>();
    recording->at(0).available = {true, false, true, false, false, false, false, false};
    // Called to fill the recording's record list; it supplies tables for preset 2 alone, although
    // preset 0 is available as well.
    recording->addRecords = [](zvk::reduce::CReduceObjectArray& records) {
        auto correction = std::make_shared<zvk::reduce::CCorrectionReduceObject>();
        correction->CreateFromNucFile(nucTables(4.0f));
        correction->preset = 2;
        correction->valid = true;
        records.Add(correction);
    };
    const std::string key = path(QStringLiteral("recording.fake")).toStdString();
    // Registering the recording under a path is enough for the load to find it; the test writes no
    // such file to disk.
    zvk::test::FakeCatalogue()[key] = recording;
    const QString url = fileUrl(QString::fromStdString(key));

    ASSERT_TRUE(m_model.load(url));
    EXPECT_EQ(m_model.fileType(), Model::ImagerFile);
    EXPECT_EQ(recording->lastOpenFlags, 2u);
    EXPECT_FALSE(m_model.hasCal());
    // The highest available preset is 2, which gives pages 0 to 2. Page 1 exists but its preset is
    // not available, hence the mask 0x05 rather than 0x07.
    EXPECT_EQ(m_model.numPages(), 3);
    EXPECT_EQ(availableMask(m_model), 0x05u);
    EXPECT_EQ(loadedMask(m_model), 0x04u);
    m_model.addPage();
    EXPECT_EQ(availableMask(m_model), 0x05u);  // an imagery file's presets are its own

    // Saved elsewhere it becomes a pack, and the model stays bound to the imagery file.
    m_model.setDirty(true);
    const QString elsewhere = path(QStringLiteral("elsewhere.xcalpk"));
    ASSERT_TRUE(m_model.saveAs(fileUrl(elsewhere)));
    EXPECT_EQ(m_model.url(), url);
    EXPECT_EQ(m_model.fileType(), Model::ImagerFile);
    EXPECT_TRUE(m_model.dirty());
    zvk::CCalPack pack;
    ASSERT_TRUE(pack.Load(zvk::fileSystem(), elsewhere.toStdString()));
    EXPECT_FALSE(pack.hasCal());
    EXPECT_TRUE(pack.hasNuc(2));

    // Saved in place, the calibration and the loaded tables become the file's records.
    m_model.setHasCal(true);
    ASSERT_TRUE(m_model.save());
    EXPECT_FALSE(m_model.dirty());
    // The calibration comes first, followed by the one loaded set of tables. Preset 0 is available
    // but not loaded and gives no record.
    ASSERT_EQ(recording->updated.size(), 2u);
    auto kelo = std::dynamic_pointer_cast<zvk::reduce::CKeloReduceObject>(recording->updated[0]);
    ASSERT_TRUE(kelo);
    EXPECT_TRUE(kelo->valid);
    EXPECT_EQ(kelo->cal.pageCount(), 4u);
    auto tables = std::dynamic_pointer_cast<zvk::reduce::CCorrectionReduceObject>(recording->updated[1]);
    ASSERT_TRUE(tables);
    EXPECT_EQ(tables->preset, 2);
    EXPECT_TRUE(tables->valid);

    // A file that refuses records fails the save, which then changes nothing.
    recording->updateSucceeds = false;
    m_model.setDirty(true);
    EXPECT_FALSE(m_model.save());
    EXPECT_TRUE(m_model.dirty());

    // Without source information the file is no calibration source.
    recording->hasSourceInfo = false;
    EXPECT_FALSE(m_model.load(url));
    EXPECT_EQ(m_model.numPages(), 4);
    // The catalogue is shared beyond this test, so the entry is removed when the test is done.
    zvk::test::FakeCatalogue().erase(key);
}

TEST_F(UserCalibrationModelTest, ExtractsImportsAndTemplates)
{
    m_model.load(writeCal(QStringLiteral("two.cal"), 2));
    // The directory is made beforehand because the extraction does not create one, as the refusal
    // for no/such/dir shows.
    QDir(m_dir.path()).mkdir(QStringLiteral("out"));
    ASSERT_TRUE(m_model.extractAllPages(fileUrl(path(QStringLiteral("out"))), QStringLiteral("cam")));
    EXPECT_EQ(QDir(path(QStringLiteral("out"))).entryList(QDir::Files),
              QStringList({QStringLiteral("cam_PS0.cal"), QStringLiteral("cam_PS1.cal")}));
    zvk::CKeloFile extract;
    ASSERT_TRUE(extract.Load(zvk::fileSystem(), path(QStringLiteral("out/cam_PS1.cal")).toStdString(), 0));
    EXPECT_EQ(extract.pageCount(), 1u);
    // The extract holds a single page at index 0, which has to match page 1 of the source.
    EXPECT_DOUBLE_EQ(extract.page(0)->point(0)->measurement, m_model.cal().page(1)->point(0)->measurement);
    EXPECT_FALSE(m_model.extractPage(2, fileUrl(path(QStringLiteral("x.cal")))));
    EXPECT_FALSE(m_model.extractAllPages(fileUrl(path(QStringLiteral("no/such/dir"))), QStringLiteral("cam")));

    // Importing copies a source page onto an existing page only.
    const QString source = writeCal(QStringLiteral("three.cal"), 3);
    m_model.setDirty(false);
    // Each call breaks one bound: target page 2 of two pages, a negative target, and source page 3
    // of three pages.
    EXPECT_FALSE(m_model.importPage(2, source, 0));
    EXPECT_FALSE(m_model.importPage(-1, source, 0));
    EXPECT_FALSE(m_model.importPage(0, source, 3));
    EXPECT_FALSE(m_model.dirty());
    EXPECT_EQ(m_model.cal().pageCount(), 2u);
    QSignalSpy graphSpy(&m_model, &Model::updateGraph);
    ASSERT_TRUE(m_model.importPage(0, source, 2));
    EXPECT_TRUE(m_model.dirty());
    // This is the first point of the source's page 2, at 20 degrees: with r as its radiance over
    // that at 100 degrees, the counts are 900 + 800 + 5000 r + 300 r².
    EXPECT_DOUBLE_EQ(m_model.cal().page(0)->point(0)->measurement, 900.0 + 800.0 + 5000.0 *
        m_model.cal().CalcRadiance(20.0, 1.0) / m_model.cal().CalcRadiance(100.0, 1.0) + 300.0 *
        std::pow(m_model.cal().CalcRadiance(20.0, 1.0) / m_model.cal().CalcRadiance(100.0, 1.0), 2));
    ASSERT_EQ(graphSpy.count(), 2);
    EXPECT_EQ(graphSpy.at(1).at(0).toUInt(), 2032u);
    EXPECT_EQ(graphSpy.at(1).at(1).toInt(), 0);

    // A template keeps the pages without their points and leaves the model alone.
    ASSERT_TRUE(m_model.exportTemplate(fileUrl(path(QStringLiteral("template.cal")))));
    zvk::CKeloFile tmpl;
    ASSERT_TRUE(tmpl.Load(zvk::fileSystem(), path(QStringLiteral("template.cal")).toStdString(), 0));
    EXPECT_EQ(tmpl.pageCount(), 2u);
    // Point counts cannot be negative, so a sum of zero means that both pages are empty.
    EXPECT_EQ(tmpl.page(0)->pointCount() + tmpl.page(1)->pointCount(), 0u);
    EXPECT_EQ(m_model.cal().page(1)->pointCount(), 5u);

    // Replacing keeps the file name and kind.
    const QString url = m_model.url();
    ASSERT_TRUE(m_model.replaceCal(source));
    EXPECT_EQ(m_model.numPages(), 3);
    EXPECT_EQ(m_model.url(), url);
    EXPECT_FALSE(m_model.replaceCal(fileUrl(path(QStringLiteral("missing.cal")))));
    EXPECT_EQ(m_model.numPages(), 3);
}

TEST_F(UserCalibrationModelTest, ConvertingToAPackDropsTheFileName)
{
    const QString url = writeCal(QStringLiteral("one.cal"), 1);
    ASSERT_TRUE(m_model.load(url));
    EXPECT_EQ(m_model.filename(), QStringLiteral("one.cal"));
    EXPECT_TRUE(m_model.canConvertToPack());
    EXPECT_FALSE(m_model.canContainNucs());
    ASSERT_TRUE(m_model.convertToPack());
    EXPECT_EQ(m_model.fileType(), Model::CalPack);
    // Without a file name save() has no target and returns false until the pack is saved under a
    // name.
    EXPECT_TRUE(m_model.url().isEmpty());
    EXPECT_TRUE(m_model.dirty());
    EXPECT_FALSE(m_model.save());
    // The model is already a pack, so both conversions refuse, and the refused one leaves the
    // cleared dirty flag alone.
    EXPECT_FALSE(m_model.convertToPack());
    m_model.setDirty(false);
    EXPECT_FALSE(m_model.convertToPackNoDirty());
    EXPECT_FALSE(m_model.dirty());
}

TEST_F(UserCalibrationModelTest, FilenameIsTheLastComponentOfTheUrl)
{
    // A new model has no file name and counts as a plain calibration.
    EXPECT_TRUE(m_model.filename().isEmpty());
    EXPECT_EQ(m_model.fileTypeString(), QStringLiteral("Calibration File"));
    m_model.create(1);
    ASSERT_TRUE(m_model.saveAs(fileUrl(path(QStringLiteral("a.cal")))));
    EXPECT_EQ(m_model.filename(), QStringLiteral("a.cal"));
    // A plain path is kept as it was given.
    ASSERT_TRUE(m_model.saveAs(path(QStringLiteral("b.cal"))));
    EXPECT_EQ(m_model.url(), path(QStringLiteral("b.cal")));
    EXPECT_EQ(m_model.filename(), QStringLiteral("b.cal"));
}

}  // namespace
