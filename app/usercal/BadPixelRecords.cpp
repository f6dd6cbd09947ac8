/*
 * Edits the bad-pixel tables of per-preset correction records held in a shared array, in three
 * phases: begin, toggle, restore. Beginning saves or creates a record for each preset, makes sure
 * it has tables of the image's size and merges the flags into one list. Toggling then changes a
 * flag and rebuilds the replacement map, and restoring plays the undo data back. The phases share
 * no state beyond the array and the undo structure, so the caller must pass restore the same
 * presets and undo data that beginning received.
 */
#include "BadPixelRecords.h"

#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace usercal {

namespace {

using zvk::reduce::CCorrectionReduceObject;

// The preset's own record: an all-presets record found in its place is not it.
std::shared_ptr<CCorrectionReduceObject> ownRecord(zvk::reduce::CReduceObjectArray& records, int preset)
{
    auto record = records.GetCorrection(static_cast<uint8_t>(preset), false);
    return record && record->preset == preset ? record : nullptr;
}

// Bad-pixel tables that cover the image exactly; any other record is not edited, since
// its flags would be indexed with the wrong row length.
bool hasImageFlags(const CCorrectionReduceObject& record, uint32_t width, uint32_t height)
{
    // Widening before the multiplication keeps the product exact: 65536 x 65536 would wrap to 0 in
    // 32 bits.
    const uint64_t pixels = uint64_t{width} * height;
    return (record.tables & CCorrectionReduceObject::TABLE_BADPIXELS) != 0 && record.width == width &&
           record.height == height && record.badPixelFlags.size() == pixels && record.badPixelMap.size() == pixels;
}

// Every member of `from` into `to`, so an undone edit leaves the record as it was before.
void copyRecord(const CCorrectionReduceObject& from, CCorrectionReduceObject& to)
{
    // A member added to the record must be added here too, or undoing would lose it. Copying
    // `preset` is also what lets a newly made record be found again by `ownRecord`.
    to.valid = from.valid;
    to.frame = from.frame;
    to.preset = from.preset;
    to.stream = from.stream;
    to.version = from.version;
    to.persist = from.persist;
    to.width = from.width;
    to.height = from.height;
    to.gains = from.gains;
    to.offsets = from.offsets;
    to.badPixelFlags = from.badPixelFlags;
    to.badPixelMap = from.badPixelMap;
    to.tables = from.tables;
}

}  // namespace

std::vector<int> BadPixelPresets(int activePreset, int availablePresets)
{
    // Any value outside 0..7 falls through to the mask: -1 with mask 5 (bits 0 and 2) gives {0,
    // 2}. Mask bits above 7 are ignored.
    if (activePreset >= 0 && activePreset < 8)
        return {activePreset};
    std::vector<int> presets;
    for (int p = 0; p < 8; ++p)
        if (availablePresets & (1 << p))
            presets.push_back(p);
    return presets;
}

std::vector<SBadPixelListed> BeginBadPixelEdit(zvk::reduce::CReduceObjectArray& records,
                                               const std::vector<int>& presets, SBadPixelUndo& undo)
{
    // Cleared before the first early return, so a failed start cannot leave an earlier edit's
    // records to be restored.
    undo = SBadPixelUndo();
    const auto info = records.GetSourceInfo(false);
    if (!info)
        return {};
    const uint32_t width = info->imageWidth;
    const uint32_t height = info->imageHeight;
    std::vector<const uint8_t*> flags;
    for (const int p : presets) {
        auto record = ownRecord(records, p);
        if (record) {
            // The copy is taken before tables are added below, so undoing also takes away tables
            // that this edit gave the record.
            undo.saved[p] = std::make_shared<CCorrectionReduceObject>();
            copyRecord(*record, *undo.saved[p]);
        } else {
            record = records.GetCorrection(static_cast<uint8_t>(p), true);
            if (!record)
                continue;
            undo.created[p] = true;
        }
        if ((record->tables & CCorrectionReduceObject::TABLE_BADPIXELS) == 0) {
            // Sizing a record of another size would start it afresh and lose its gains.
            const bool fits = record->tables == 0 || (record->width == width && record->height == height);
            if (!fits)
                continue;
            record->Create(width, height, p, CCorrectionReduceObject::TABLE_BADPIXELS);
            record->valid = true;
        }
        // Records that were skipped or do not fit add no pointer, so they count neither for nor
        // against a pixel. The raw pointers rely on the array keeping the records, and on no table
        // being resized, until the scan below ends.
        if (hasImageFlags(*record, width, height))
            flags.push_back(record->badPixelFlags.data());
    }

    std::vector<SBadPixelListed> listed;
    if (flags.empty())
        return listed;
    const uint64_t count = uint64_t{width} * height;
    for (uint64_t i = 0; i < count; ++i) {
        size_t bad = 0;
        for (const uint8_t* f : flags)
            bad += f[i] != 0 ? 1 : 0;
        // With three usable records, a pixel flagged in one or two is partial and one flagged in
        // all three is not. For a width of 640, index 1283 becomes x = 3, y = 2.
        if (bad != 0)
            listed.push_back({static_cast<int32_t>(i % width), static_cast<int32_t>(i / width), bad != flags.size()});
    }
    return listed;
}

void ToggleBadPixel(zvk::reduce::CReduceObjectArray& records, const std::vector<int>& presets, int32_t x,
                    int32_t y, bool bad)
{
    const auto info = records.GetSourceInfo(false);
    // The negative tests come first because the coordinates are signed and are later cast to an
    // unsigned index.
    if (!info || x < 0 || y < 0 || x >= info->imageWidth || y >= info->imageHeight)
        return;
    const uint16_t width = info->imageWidth;
    const uint16_t height = info->imageHeight;
    for (const int p : presets) {
        const auto record = ownRecord(records, p);
        if (!record || !hasImageFlags(*record, width, height))
            continue;
        record->badPixelFlags[static_cast<size_t>(y) * width + x] = bad ? 1 : 0;
        zvk::CNormFile::SetupBPSubs(record->badPixelFlags.data(), record->badPixelMap.data(), width, height);
    }
}

void RestoreBadPixelRecords(zvk::reduce::CReduceObjectArray& records, const std::vector<int>& presets,
                            const SBadPixelUndo& undo)
{
    for (const int p : presets) {
        if (p < 0 || p >= 8)
            continue;
        // A created record has no earlier contents to return to, so removal is tested before the
        // saved copy. A preset with neither mark was not touched and is passed over.
        if (undo.created[p]) {
            records.RemoveObjectOfType(CCorrectionReduceObject::classTypeID(), p);
        } else if (undo.saved[p]) {
            // In place, so the record keeps its position among the others.
            auto record = ownRecord(records, p);
            // The preset's record may have gone since the edit began; a fresh one then takes its
            // place and receives the saved contents through the shared pointer.
            if (!record) {
                record = std::make_shared<CCorrectionReduceObject>();
                records.Add(record);
            }
            copyRecord(*undo.saved[p], *record);
        }
    }
}

}  // namespace usercal
