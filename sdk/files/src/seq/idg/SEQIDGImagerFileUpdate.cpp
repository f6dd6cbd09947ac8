// Writing correction tables and the field of view back into SEQ-IDG files open for
// reading, through their containers.

#include "SEQIDGPreset.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/NormFile.h"

namespace zvk::file {

using namespace idg;
using reduce::CCorrectionReduceObject;

namespace {

// Makes a container writable for one update and puts it back as it was.
class CWritableContainer {
 public:
  // m_ok is computed from m_wasReadOnly, so the two members must stay declared in this order. A
  // container that was already writable is not reopened, and Restore leaves it writable.
  explicit CWritableContainer(CAFFFile& container)
      : m_container(container), m_wasReadOnly(container.IsReadOnly()),
        m_ok(!m_wasReadOnly || container.ReOpenForWrite()) {}
  // Covers the early returns. After an explicit Restore this does nothing.
  ~CWritableContainer() { Restore(); }
  CWritableContainer(const CWritableContainer&) = delete;
  CWritableContainer& operator=(const CWritableContainer&) = delete;
  bool ok() const { return m_ok; }
  /// Saves header and table and reopens for reading when it was so before; false when
  /// either failed.
  bool Restore() {
    // Only the first call saves and reports how that went. If the container never became writable,
    // there is nothing to put back.
    if (m_restored || !m_ok) return m_ok;
    // Set before saving, so the destructor does not save a second time after a failure.
    m_restored = true;
    const bool saved = m_container.Save();
    return saved && (!m_wasReadOnly || m_container.ReOpenForRead());
  }

 private:
  CAFFFile& m_container;
  bool m_wasReadOnly;
  bool m_ok;
  bool m_restored = false;
};

// The index of `type`, made when missing.
CAFFFile::CIndex* FindOrCreate(CAFFFile& container, uint16_t type) {
  if (CAFFFile::CIndex* index = container.GetIndex(type, 0, 0, 0xFFFFFFFFu, 0)) return index;
  if (container.CreateIndex(type, 0, kVersion, 0xFFFFFFFFu) == CAFFFile::kNoIndex) return nullptr;
  // CreateIndex reports a code and not the index itself, so the new one is looked up.
  return container.GetIndex(type, 0, 0, 0xFFFFFFFFu, 0);
}

// Rewrites an index from its start with what `write` stores, and makes its size and stored
// element fields say exactly that many bytes, so that the next open reads the new data.
template <class Write>
bool Rewrite(CAFFFile& container, CAFFFile::CIndex* index, Write&& write) {
  CAFFFile::CIndexDataFile* view = index->dataFile();
  view->Seek(0, 1);
  // On failure the sizes stay as they were, though part of the old data may already be
  // overwritten.
  if (!write(view)) return false;
  const int64_t written = view->GetPosition();
  // The position after writing is the new length: 600 bytes written over a block of 1000 shrink it
  // to 600. An unchanged length needs no resizing.
  if (written != index->dataSize && container.SetIndexSize(index, written) != written) return false;
  // The data counts as one element that spans the whole block.
  index->elementSize = static_cast<uint32_t>(written);
  index->elementCount = 1;
  return true;
}

}  // namespace

bool CSEQImagerFile::CanUpdateReduceObject(SGuid type) {
  return type == CCorrectionReduceObject::typeID || type == reduce::CFOVReduceObject::typeID;
}

// True also means there was nothing to do: a null record or one of another kind is not a failure.
bool CSEQImagerFile::UpdateReduceObject(std::shared_ptr<IReduceObject> record) {
  if (!record) return true;
  if (auto correction = std::dynamic_pointer_cast<CCorrectionReduceObject>(record)) return UpdateCorrection(*correction);
  if (auto fov = std::dynamic_pointer_cast<reduce::CFOVReduceObject>(record)) return UpdateFOV(*fov);
  return true;
}

bool CSEQImagerFile::UpdateCorrection(CCorrectionReduceObject& correction) {
  const int p = correction.preset;
  const uint8_t tables = correction.tables & CCorrectionReduceObject::TABLE_ALL;
  // A record without tables, or for a preset number past the last, is skipped as a success. An
  // absent preset within the range is a failure.
  if (p >= kPresets || tables == 0) return true;
  SPreset& s = *m_presets[p];
  if (s.frameIndex == nullptr) return false;
  // One guard spans all three tables, so the container is reopened and saved once for the whole
  // update.
  CWritableContainer writable(s.container);
  if (!writable.ok()) return false;
  const auto w = static_cast<uint16_t>(correction.width), h = static_cast<uint16_t>(correction.height);
  bool ok = true;
  if (tables & CCorrectionReduceObject::TABLE_GAINS) {
    CAFFFile::CIndex* index = FindOrCreate(s.container, kGainType);
    // Stands to the left of `ok` in each of these steps, so a table is still written after an
    // earlier one failed, while the failure is remembered.
    ok = index != nullptr && Rewrite(s.container, index, [&](IFile* f) {
           return CNormFile::SaveGainTable(f, w, h, 0, correction.gains.data());
         }) && ok;
  }
  if (tables & CCorrectionReduceObject::TABLE_OFFSETS) {
    CAFFFile::CIndex* index = FindOrCreate(s.container, kOffsetType);
    ok = index != nullptr && Rewrite(s.container, index, [&](IFile* f) {
           return CNormFile::SaveOffsetTable(f, w, h, 0, correction.offsets.data());
         }) && ok;
  }
  if (tables & CCorrectionReduceObject::TABLE_BADPIXELS) {
    CAFFFile::CIndex* index = FindOrCreate(s.container, kBadPixelType);
    ok = index != nullptr && Rewrite(s.container, index, [&](IFile* f) {
           return CNormFile::SaveBadPixelTable(f, w, h, 0, correction.badPixelFlags.data(),
                                                       correction.badPixelMap.data());
         }) && ok;
  }
  // Restore comes first so that it runs, and its result counts, even when a table failed.
  return writable.Restore() && ok;
}

// Stores the same view in every present preset. It stops at the first failure, and presets already
// written keep the new values.
bool CSEQImagerFile::UpdateFOV(reduce::CFOVReduceObject& fov) {
  for (int n = 0; n < kPresets; ++n) {
    SPreset& s = *m_presets[n];
    if (s.frameIndex == nullptr) continue;
    if (!UpdatePresetBlock(n, fov)) return false;
  }
  return true;
}

bool CSEQImagerFile::UpdatePresetBlock(int n, reduce::CFOVReduceObject& fov) {
  SPreset& s = *m_presets[n];
  CWritableContainer writable(s.container);
  if (!writable.ok()) return false;
  CAFFFile::CIndex* index = FindOrCreate(s.container, kPresetBlockType);
  if (index == nullptr) return false;
  // Remembered so that a block created here counts as present: FillPresetEntries tests this
  // pointer.
  s.blockIndex = index;
  SetFieldOfView(s.block, fov);
  uint8_t bytes[kPresetBlockSize];
  // The block is stored whole, so superframing and integration time go back with the values held
  // in memory. A file that had no block gets one with defaults in those fields.
  EncodeBlock(s.block, bytes);
  const bool written =
      Rewrite(s.container, index, [&](IFile* f) { return f->Write(bytes, kPresetBlockSize) == kPresetBlockSize; });
  // As in UpdateCorrection, the container is restored before the write's own result is considered.
  return writable.Restore() && written;
}

}  // namespace zvk::file
