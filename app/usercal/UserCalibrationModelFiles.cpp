// The file side of the calibration model: loading the four kinds of file, saving, extracts,
// imports and writing into imagery files.

#include "UserCalibrationModel.h"

#include "UserCalibrationPageModel.h"

#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/CalPack.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SAFFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <QDir>

// Moves calibrations between disk and the model, with each load staged so that a failure costs
// nothing. The load picks a reader by file kind, the reader fills one SLoaded on the heap, and
// only a complete result goes to commitLoad, which overwrites the members and rebuilds pages, rows
// and graphs from them. Saving runs the other way and branches on the file type the load recorded:
// a Kelo file, a pack, or records written into an imagery file. Importing a page or replacing the
// calibration skips the staging struct, but still loads the source into a local CKeloFile before
// touching the model.
struct UserCalibrationModel::SLoaded {
    zvk::CKeloFile cal;
    bool hasCal = false;
    std::array<bool, kNumPresets> nucLoaded{};
    std::array<zvk::CNucFile, kNumPresets> nuc;
    std::array<bool, kNumPresets> nucAvailable{};
    FILE_TYPE fileType = Cal;
};

namespace {

constexpr unsigned kImagerOpenFlags = 2;

// The first Kelo calibration record of stream 0, whatever its preset.
std::shared_ptr<zvk::reduce::CKeloReduceObject> findKeloRecord(const zvk::reduce::CReduceObjectArray& records)
{
    for (uint32_t i = 0; i < records.GetSize(); ++i) {
        const auto record = records.GetAt(i);
        // Entries may be null, so the pointer is tested first. The type ID comparison is what
        // makes the static cast below valid; keep the two together.
        if (record && record->stream == 0 && record->GetTypeID() == zvk::reduce::CKeloReduceObject::classTypeID())
            return std::static_pointer_cast<zvk::reduce::CKeloReduceObject>(record);
    }
    return nullptr;
}

// A calibration is one page per preset: a file with more pages cannot be held.
bool fitsPresets(const zvk::CKeloFile& cal, const std::string& path)
{
    // Eight pages pass, nine are logged and refused. The NUC tables and their flags are fixed
    // arrays of eight, indexed by preset.
    if (cal.pageCount() <= static_cast<size_t>(UserCalibrationModel::kNumPresets))
        return true;
    zvk::logger().WriteLine("The calibration in " + path + " has " + std::to_string(cal.pageCount()) +
                            " pages, more than the eight presets a calibration can hold.");
    return false;
}

}  // namespace

bool UserCalibrationModel::readImagerFile(const std::string& path, SLoaded& loaded) const
{
    const auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path, kImagerOpenFlags);
    zvk::reduce::CReduceObjectArray records;
    if (!file || !file->GetReduceObjects(records))
        return false;
    for (int p = 0; p < kNumPresets; ++p) {
        const auto correction = records.GetCorrection(static_cast<uint8_t>(p), false);
        // A slot counts as loaded only if its record exists and converts. A failed conversion
        // leaves that slot empty and does not fail the load.
        loaded.nucLoaded[p] = correction && correction->WriteToNucFile(loaded.nuc[p]);
    }
    if (const auto kelo = findKeloRecord(records)) {
        loaded.cal = kelo->cal;
        loaded.hasCal = true;
    }
    // Source information is required even when a calibration record was found, because the preset
    // availability comes from it.
    const auto info = records.GetSourceInfo(false);
    if (!info)
        return false;
    int highest = -1;
    for (int p = 0; p < kNumPresets; ++p) {
        loaded.nucAvailable[p] = info->presets[p].available;
        if (loaded.nucAvailable[p])
            highest = p;
    }
    // Without a stored calibration a default one is made, and hasCal stays false. The tophat band
    // of the fresh object is read before DefaultCal and set again after it, so it holds whatever
    // DefaultCal does to the response.
    if (!loaded.hasCal) {
        const double start = loaded.cal.tophatStart;
        const double end = loaded.cal.tophatEnd;
        const double increment = loaded.cal.tophatIncrement;
        loaded.cal.DefaultCal();
        loaded.cal.SetSpectralResponseTophat(start, end, increment);
        // Pages run without gaps up to the highest available preset: with presets 0 and 2
        // available, highest is 2 and three pages are added, page 1 included. With none available
        // highest stays -1 and the loop adds nothing.
        for (int p = 0; p <= highest; ++p)
            loaded.cal.AddPage();
    }
    loaded.fileType = ImagerFile;
    return fitsPresets(loaded.cal, path);
}

bool UserCalibrationModel::readPack(const std::string& path, SLoaded& loaded) const
{
    zvk::CCalPack pack;
    if (!pack.Load(zvk::fileSystem(), path))
        return false;
    if (const zvk::CKeloFile* cal = pack.cal(false)) {
        loaded.cal = *cal;
        loaded.hasCal = true;
        if (!fitsPresets(loaded.cal, path))
            return false;
    }
    for (int p = 0; p < kNumPresets; ++p) {
        // With a calibration, availability follows its pages: three pages give presets 0 to 2. A
        // pack holding only NUC tables has no pages to go by, so all eight slots are open.
        loaded.nucAvailable[p] = loaded.hasCal ? static_cast<size_t>(p) < loaded.cal.pageCount() : true;
        if (const zvk::CNucFile* nuc = pack.nuc(static_cast<uint8_t>(p), false)) {
            loaded.nuc[p] = *nuc;
            loaded.nucLoaded[p] = true;
        }
    }
    loaded.fileType = loaded.hasCal ? CalPack : NucPack;
    return true;
}

bool UserCalibrationModel::load(const QString& url)
{
    const std::string path = localPath(url);
    zvk::IFileSystem* fs = zvk::fileSystem();
    // Everything is read into a temporary first, so a failed load leaves the model (and
    // what a later save would write) as it was.
    auto loaded = std::make_unique<SLoaded>();
    bool ok = false;
    if (zvk::file::imagerFileFactory()->IsImagerFile(fs, path, 0)) {
        ok = readImagerFile(path, *loaded);
    } else if (zvk::CCalPack::IsCalPack(fs, path)) {
        ok = readPack(path, *loaded);
    } else {
        ok = zvk::CSAFFile::IsSAFFile(fs, path) ? loaded->cal.Import(fs, path) : loaded->cal.Load(fs, path, 0);
        ok = ok && fitsPresets(loaded->cal, path);
        // Set whether or not the read worked, which is harmless because a failed result is
        // discarded below.
        loaded->hasCal = true;
        for (int p = 0; p < kNumPresets; ++p)
            loaded->nucAvailable[p] = static_cast<size_t>(p) < loaded->cal.pageCount();
        loaded->fileType = Cal;
    }
    if (!ok)
        return false;
    commitLoad(*loaded, url);
    return true;
}

// The order matters: CreateRows groups the file's points into rows, and updateAllPoints then
// refills each page's point list from those rows, so it has to come after both pages and rows
// exist.
void UserCalibrationModel::rebuildFromCalibration()
{
    createPages();
    createResponses();
    CreateRows();
    CheckAutoGraphs();
    updateAllPoints();
    postCreateOrLoad();
}

// Runs only after a successful read and has no failure path. The NUC tables are moved out, so
// `loaded` must not be used again afterwards.
void UserCalibrationModel::commitLoad(SLoaded& loaded, const QString& url)
{
    preCreateOrLoad();
    m_cal = loaded.cal;
    setHasCal(loaded.hasCal);
    for (int p = 0; p < kNumPresets; ++p) {
        // The table is in place before its flags change, so whatever reacts to a flag already
        // finds the new data.
        m_nuc[p] = std::move(loaded.nuc[p]);
        setNucLoaded(p, loaded.nucLoaded[p]);
        setNucAvailable(p, loaded.nucAvailable[p]);
    }
    setFileType(loaded.fileType);
    rebuildFromCalibration();
    // Cleared after the rebuild, so nothing done while rebuilding can leave a freshly loaded file
    // marked as changed.
    setDirty(false);
    setUrl(url);
}

// Passing m_url itself makes saveAs take its write-in-place branch for an imagery file.
bool UserCalibrationModel::save()
{
    return !m_url.isEmpty() && saveAs(m_url);
}

bool UserCalibrationModel::savePack(const std::string& path) const
{
    zvk::CCalPack pack;
    if (m_hasCal)
        *pack.cal(true) = m_cal;
    // Empty slots are left out of the pack, so loading it again finds them unloaded.
    for (int p = 0; p < kNumPresets; ++p) {
        if (m_nucLoaded[p])
            *pack.nuc(static_cast<uint8_t>(p), true) = m_nuc[p];
    }
    return pack.Save(zvk::fileSystem(), path);
}

bool UserCalibrationModel::saveAs(const QString& url)
{
    const std::string path = localPath(url);
    bool ok = false;
    switch (m_fileType) {
    case Cal:
        ok = m_cal.Save(zvk::fileSystem(), path, 0);
        break;
    case CalPack:
    case NucPack:
        ok = savePack(path);
        break;
    // The early return for another destination skips setDirty(false) below: writing a pack
    // elsewhere does not count as saving the imagery file.
    case ImagerFile:
        // Elsewhere the imagery file's calibration becomes a pack, and the model stays
        // bound to the imagery file.
        if (url != m_url)
            return savePack(path);
        ok = applyToImagerFile(url);
        break;
    }
    // A failed write keeps both the dirty mark and the old url.
    if (!ok)
        return false;
    setDirty(false);
    if (url != m_url)
        setUrl(url);
    return true;
}

bool UserCalibrationModel::exportTemplate(const QString& url)
{
    zvk::CKeloFile copy(m_cal);
    for (size_t i = 0; i < copy.pageCount(); ++i) {
        const auto page = copy.page(i);
        // Points go from the last to the first, so the index stays valid as the count shrinks:
        // three points are removed as 2, 1, 0.
        while (page->pointCount() > 0)
            page->RemovePointAt(page->pointCount() - 1);
    }
    return copy.Save(zvk::fileSystem(), localPath(url), 0);
}

bool UserCalibrationModel::extractPage(int page, const QString& url)
{
    if (page < 0 || page >= numPages())
        return false;
    zvk::CKeloFile single;
    return m_cal.Extract(single, page) && single.Save(zvk::fileSystem(), localPath(url), 0);
}

bool UserCalibrationModel::extractAllPages(const QString& urlDir, const QString& baseFilename)
{
    // The folder is turned into a local path once; extractPage converts the joined name again,
    // which works because plain paths are accepted too.
    const QString dir = QString::fromStdString(localPath(urlDir));
    // Stops at the first page that fails, leaving the files already written. A calibration without
    // pages writes nothing and returns true.
    for (int i = 0; i < numPages(); ++i) {
        const QString name = baseFilename + QStringLiteral("_PS") + QString::number(i) + QStringLiteral(".cal");
        if (!extractPage(i, dir + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool UserCalibrationModel::importPage(int destPage, const QString& sourceUrl, int sourcePage)
{
    // Page i holds measurement i of every row: a page beyond the list would break that.
    if (destPage < 0 || destPage >= numPages())
        return false;
    zvk::CKeloFile source;
    // The source must load before ImportPreset may touch m_cal.
    if (!source.Load(zvk::fileSystem(), localPath(sourceUrl), 0) || !m_cal.ImportPreset(source, sourcePage, destPage))
        return false;
    // The page count is unchanged, so the page models stay, but the imported points can match
    // other sources, so all rows are regrouped.
    CreateRows();
    CheckAutoGraphs();
    updateAllPoints();
    emit updateGraph(1, -1);
    // 2032 is the sum of the bits 16 to 1024, so it overlaps none of the four response flags, 1 to
    // 8. Only the imported page is asked to refresh these.
    emit updateGraph(2032, destPage);
    setDirty(true);
    setHasCal(true);
    return true;
}

bool UserCalibrationModel::replaceCal(const QString& url)
{
    const std::string path = localPath(url);
    zvk::CKeloFile replacement;
    if (!replacement.Load(zvk::fileSystem(), path, 0) || !fitsPresets(replacement, path))
        return false;
    // The views go before m_cal is overwritten because the page models refer into it. Both checks
    // above must therefore stay ahead of this line.
    dropCalibrationViews();
    m_cal = replacement;
    rebuildFromCalibration();
    setDirty(true);
    setHasCal(true);
    return true;
}

// Makes the file's records mirror the model, removing what the model lacks. It only reads members,
// which is what allows the pool thread use while the model is unchanged.
bool UserCalibrationModel::applyToImagerFile(const QString& url)
{
    const auto file =
        zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), localPath(url), kImagerOpenFlags);
    if (!file)
        return false;
    if (m_hasCal) {
        auto record = std::make_shared<zvk::reduce::CKeloReduceObject>();
        record->valid = true;
        record->cal = m_cal;
        if (!file->UpdateReduceObject(record))
            return false;
    } else {
        file->RemoveReduceObject(0, zvk::reduce::CKeloReduceObject::classTypeID(), -1);
    }
    // With slots 0 and 2 loaded, those two records are updated and removal is requested for 1 and
    // 3 to 7. The first refused update ends the loop with false; removal results are not checked.
    for (int p = 0; p < kNumPresets; ++p) {
        if (m_nucLoaded[p]) {
            auto record = std::make_shared<zvk::reduce::CCorrectionReduceObject>();
            record->preset = static_cast<uint8_t>(p);
            record->CreateFromNucFile(m_nuc[p]);
            // Filling may reset the record: the slot's preset and the valid mark come last.
            record->preset = static_cast<uint8_t>(p);
            record->valid = true;
            if (!file->UpdateReduceObject(record))
                return false;
        } else {
            file->RemoveReduceObject(0, zvk::reduce::CCorrectionReduceObject::classTypeID(), p);
        }
    }
    return true;
}
