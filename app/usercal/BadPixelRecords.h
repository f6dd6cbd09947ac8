#pragma once
/// \file
/// The record work of the bad-pixel picker: what a document's worker does to the
/// per-preset correction records when the user starts marking pixels, toggles one, or
/// undoes the edit. Plain functions over a record array; they know nothing of documents.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace usercal {

/// One bad pixel found when editing begins; `partial` when it is bad in some, not all, of
/// the presets edited.
struct SBadPixelListed {
    int32_t x = 0;
    int32_t y = 0;
    bool partial = false;
    friend bool operator==(const SBadPixelListed&, const SBadPixelListed&) = default;
};

/// What beginning an edit changed, so that undoing it restores exactly the records as they
/// were: per preset, a copy of the preset's own correction record, or the mark that the
/// edit created that record.
struct SBadPixelUndo {
    std::array<std::shared_ptr<zvk::reduce::CCorrectionReduceObject>, 8> saved;
    std::array<bool, 8> created{};
};

/// The presets an edit concerns: `activePreset` itself when it lies in 0..7, else every
/// preset whose bit is set in `availablePresets`, ascending.
std::vector<int> BadPixelPresets(int activePreset, int availablePresets);

/// Gives each preset its own correction record with bad-pixel tables sized as the source
/// information (all good where it had none; gains and offsets kept), noting in `undo` what
/// it changed, and lists the pixels flagged bad in any of them, in row-major order. A
/// record whose tables are of another size than the image is left alone and neither
/// listed nor edited. Without source information nothing changes and the list is empty.
/// The caller holds the array's lock exclusively.
std::vector<SBadPixelListed> BeginBadPixelEdit(zvk::reduce::CReduceObjectArray& records,
                                               const std::vector<int>& presets, SBadPixelUndo& undo);

/// Writes `bad` for pixel (x, y) into each preset's own record and rebuilds that record's
/// whole replacement map. A pixel outside the image, or a record without bad-pixel tables
/// of the image's size, is left alone. The caller holds the array's lock exclusively.
void ToggleBadPixel(zvk::reduce::CReduceObjectArray& records, const std::vector<int>& presets, int32_t x,
                    int32_t y, bool bad);

/// Undoes `BeginBadPixelEdit` and every toggle since: records it created are removed, the
/// others get their saved contents back in place. The caller holds the lock exclusively.
void RestoreBadPixelRecords(zvk::reduce::CReduceObjectArray& records, const std::vector<int>& presets,
                            const SBadPixelUndo& undo);

}  // namespace usercal
