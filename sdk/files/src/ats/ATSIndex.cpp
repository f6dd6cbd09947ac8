// The per-stream frame index of ATS files: two cache slots of 512 entries over the index
// block (or a temporary file for files without one), entries resolved from their frames on
// first use, frame times and the frame nearest a time.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ATSLayout.h"
#include "zvk/File.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/Filter.h"

namespace zvk::file {

using reduce::SIndexBlockEntry;

namespace {

// The packed entry takes 17 bytes: one for the preset, eight for the time and eight for the
// offset. Slots and the temporary index use this spacing, whatever the stored entry size is.
constexpr uint32_t kEntry = sizeof(SIndexBlockEntry);

// Marks entries as unresolved from the given one to the end of the slot. The byte set to 0xFF is
// the preset, which GetAndUpdateFrameIndexBlockEntryImpl tests to decide whether the frame has to
// be read.
void BlankSlot(std::vector<uint8_t>& bytes, uint32_t from) {
  for (uint32_t i = from; i < CATSImagerFileStream::kSlotEntries; ++i) {
    std::memset(bytes.data() + uint64_t{i} * kEntry, 0, kEntry);
    bytes[uint64_t{i} * kEntry] = 0xFF;
  }
}

}  // namespace

// Picks where this stream's index lives: the first index block carrying its number, read-only, or
// a new temporary file. Later code tells the two apart by whether m_writableIndex is set.
bool CATSImagerFileStream::UseIndexBlock(const std::vector<reduce::SInfoFileBlock>& blocks) {
  for (const auto& block : blocks) {
    if (!(block.type == reduce::guidIndexBlock) || block.stream != m_index) continue;
    IFile* file = m_owner->m_file.get();
    file->SetPosition(static_cast<int64_t>(block.dataPosition));
    if (!m_indexHeader.Read(file)) return false;
    // Entries smaller than 17 bytes or a header smaller than 19 would be read over each
    // other; a header beyond the block leaves no room for entries.
    if (m_indexHeader.headerSize < 19 || m_indexHeader.entrySize < kEntry || m_indexHeader.headerSize > block.size)
      return false;
    m_entrySize = m_indexHeader.entrySize;
    m_indexSource = file;
    m_indexOffset = block.dataPosition + m_indexHeader.headerSize;
    // Counts whole entries only. A block of 1000 bytes with a 19-byte header and 17-byte entries
    // leaves 981 bytes, which hold 57 entries; the 12 bytes left over are ignored.
    m_entriesAvailable = (block.size - m_indexHeader.headerSize) / m_entrySize;
    return true;
  }
  m_writableIndex = fileSystem()->CreateTempFile();
  if (!m_writableIndex) return false;
  m_indexSource = m_writableIndex.get();
  // Entries begin at 19, the smallest header size accepted for a stored index block.
  m_indexOffset = 19;
  m_entrySize = kEntry;
  m_entriesAvailable = 0;
  return true;
}

bool CATSImagerFileStream::AppendScannedFrame(uint64_t offset) {
  // A stream with a stored index already knows its frames, so a scan started for another stream's
  // sake must not add them twice.
  if (!m_writableIndex) return true;
  // The count grows before the entry is set, because the cache refuses frame numbers at or above
  // m_numFrames.
  const uint64_t n = m_numFrames++;
  SIndexBlockEntry entry;
  // Only the offset is known from the walk. The 0xFF preset leaves preset and time to be read from
  // the frame on first use.
  entry.preset = 0xFF;
  entry.time = 0;
  entry.offset = offset;
  return SetFrameIndexBlockEntryImpl(n, entry);
}

// Writes the first count entries of a slot back to the temporary file. For a stored index it does
// nothing and reports success, so callers need not distinguish the two.
bool CATSImagerFileStream::WriteSlot(SSlot& slot, uint64_t count) {
  if (!m_writableIndex || count == 0) return true;
  m_writableIndex->SetPosition(static_cast<int64_t>(m_indexOffset + static_cast<uint64_t>(slot.first) * kEntry));
  return m_writableIndex->WriteBytes(slot.bytes.data(), static_cast<uint32_t>(count * kEntry));
}

// Returns the slot that holds entry n, loading or creating it if needed, or -1 when n is out of
// range or the file fails. Loading may evict the other contents, so a slot number is good only
// until the next call.
int CATSImagerFileStream::EnsureFrameIndexBlockEntryInCache(uint64_t n) {
  if (n >= m_numFrames) return -1;
  for (int s = 0; s < 2; ++s) {
    SSlot& slot = m_slots[s];
    if (slot.first < 0 || n < static_cast<uint64_t>(slot.first) || n >= static_cast<uint64_t>(slot.first) + kSlotEntries)
      continue;
    if (n >= m_entriesAvailable) {
      if (!m_writableIndex) return -1;
      // Frames appended within a cached slot become available here without file access. After
      // frame 0 the count is 1; asking for frame 1 of 2 hits the same slot and raises it to 2.
      m_entriesAvailable = std::min<uint64_t>(slot.first + kSlotEntries, m_numFrames);
    }
    return s;
  }
  int chosen = 0;
  if (m_slots[0].first < 0) {
    chosen = 0;
  } else if (m_slots[1].first < 0) {
    chosen = 1;
  } else {
    const auto distance = [&](const SSlot& slot) {
      const uint64_t first = static_cast<uint64_t>(slot.first);
      return first > n ? first - n : n - first;
    };
    // Evicts the slot farther from n, and the second one on a tie. With slots at 0 and 1024 and n
    // at 1600, the distances are 1600 and 576, so the first is replaced.
    chosen = distance(m_slots[0]) > distance(m_slots[1]) ? 0 : 1;
  }
  SSlot& slot = m_slots[chosen];
  slot.bytes.resize(uint64_t{kSlotEntries} * kEntry);
  // Slots start at multiples of 512: entry 1300 belongs to the slot starting at 1024.
  const uint64_t first = n / kSlotEntries * kSlotEntries;
  if (n < m_entriesAvailable) {
    // Changes are saved before the slot is reused. If the write fails, the slot keeps its contents
    // and dirty flag.
    if (slot.dirty && slot.first >= 0 &&
        !WriteSlot(slot, std::min<uint64_t>(slot.first + kSlotEntries, m_entriesAvailable) - slot.first))
      return -1;
    slot.first = static_cast<int64_t>(first);
    slot.dirty = false;
    const uint64_t count = std::min<uint64_t>(kSlotEntries, m_entriesAvailable - first);
    std::vector<uint8_t> raw(count * m_entrySize);
    m_indexSource->SetPosition(static_cast<int64_t>(m_indexOffset + first * m_entrySize));
    const uint32_t got = m_indexSource->Read(raw.data(), static_cast<uint32_t>(raw.size()));
    const uint32_t whole = got / m_entrySize;
    // Larger stored entries keep only their first 17 bytes.
    for (uint32_t i = 0; i < whole; ++i)
      std::memcpy(slot.bytes.data() + uint64_t{i} * kEntry, raw.data() + uint64_t{i} * m_entrySize, kEntry);
    // After a short read, the entries that did not arrive in full become unresolved ones, so
    // nothing of the slot's former contents shows through.
    BlankSlot(slot.bytes, whole);
    return chosen;
  }
  if (!m_writableIndex) return -1;
  if (slot.dirty && slot.first >= 0 && !WriteSlot(slot, kSlotEntries)) return -1;
  BlankSlot(slot.bytes, 0);
  // Blocks that hold stored entries are left alone: only whole blocks past them are blank.
  const uint64_t from = (m_entriesAvailable + kSlotEntries - 1) / kSlotEntries;
  for (uint64_t block = from; block < n / kSlotEntries; ++block) {
    slot.first = static_cast<int64_t>(block * kSlotEntries);
    if (!WriteSlot(slot, kSlotEntries)) return -1;
  }
  slot.first = static_cast<int64_t>(first);
  slot.dirty = false;
  m_entriesAvailable = std::min<uint64_t>(first + kSlotEntries, m_numFrames);
  return chosen;
}

bool CATSImagerFileStream::GetFrameIndexBlockEntryImpl(uint64_t n, SIndexBlockEntry& entry) {
  const int s = EnsureFrameIndexBlockEntryInCache(n);
  if (s < 0) return false;
  // Copied bytewise, since 17-byte entries in the slot are not aligned for their 64-bit members.
  std::memcpy(&entry, m_slots[s].bytes.data() + (n - m_slots[s].first) * kEntry, kEntry);
  return true;
}

bool CATSImagerFileStream::SetFrameIndexBlockEntryImpl(uint64_t n, const SIndexBlockEntry& entry) {
  const int s = EnsureFrameIndexBlockEntryInCache(n);
  if (s < 0) return false;
  std::memcpy(m_slots[s].bytes.data() + (n - m_slots[s].first) * kEntry, &entry, kEntry);
  // The change stays in memory until the slot is evicted, when EnsureFrameIndexBlockEntryInCache
  // writes it out.
  m_slots[s].dirty = true;
  return true;
}

// Finds the buffer with the basic frame header, or -1. The size test protects the caller, which
// reads fixed offsets up to byte 20 without further checks.
int CATSImagerFileStream::BasicHeaderBlock() const {
  for (uint32_t i = 0; i < m_blockCount && i < m_streamHeader.entries.size(); ++i) {
    if (m_streamHeader.entries[i].type == reduce::guidBasicFrameHeader)
      return m_blockBuffers[i].size() >= ats::kBasicHeaderSize ? static_cast<int>(i) : -1;
  }
  return -1;
}

// Returns an entry with its preset and time filled in. An unresolved one costs reading the whole
// frame, which also replaces the contents of the frame and block buffers.
bool CATSImagerFileStream::GetAndUpdateFrameIndexBlockEntryImpl(uint64_t n, SIndexBlockEntry& entry) {
  if (!GetFrameIndexBlockEntryImpl(n, entry)) return false;
  if (entry.preset != 0xFF) return true;
  if (!GetFrameImpl(n)) return false;
  uint8_t preset = 0;
  uint64_t counter = 0;
  CDateTime time;
  if (m_filter)
    m_filter->ParseBasicInfo(m_frameBuffer, m_pixelType, static_cast<uint16_t>(m_width),
                             static_cast<uint16_t>(m_height), preset, counter, time);
  // All filters share the same preset, counter and time, so a block parsed later can override what
  // the pixel data or an earlier block gave.
  for (uint32_t i = 0; i < m_blockCount; ++i) {
    if (m_blockFilters[i])
      m_blockFilters[i]->ParseBasicInfo(m_blockBuffers[i], m_streamHeader.entries[i].type,
                                        static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height), preset,
                                        counter, time);
  }
  const int basic = BasicHeaderBlock();
  if (basic >= 0) {
    // A basic header takes precedence over the filters' preset and time. Byte 0 is the preset,
    // bytes 1 to 8 the time stamp and bytes 17 to 20 the time flags.
    const uint8_t* b = m_blockBuffers[basic].data();
    uint64_t stamp = 0;
    uint32_t flags = 0;
    std::memcpy(&stamp, b + 1, 8);
    std::memcpy(&flags, b + 17, 4);
    preset = b[0];
    entry.time = stamp;
    CDateTime::EClock clock = CDateTime::System;
    CDateTime::ETimeZoneType zone = CDateTime::Unknown;
    std::optional<short> bias;
    reduce::DecodeTimeFlags(flags, clock, zone, bias);
    // Clock and time zone are kept once per stream, not per entry, and GetTimeImpl combines them
    // with the stamp of the entry.
    m_indexHeader.clock = clock;
    m_indexHeader.timeZoneType = zone;
    m_indexHeader.timeZoneBiasPresent = bias.has_value();
    m_indexHeader.timeZoneBias = bias.value_or(0);
  } else {
    entry.time = static_cast<uint64_t>(time.asTimestampFiletime());
    m_indexHeader.clock = time.clock();
    m_indexHeader.timeZoneType = time.timeZoneType();
    m_indexHeader.timeZoneBiasPresent = time.timeZoneBias().has_value();
    m_indexHeader.timeZoneBias = static_cast<int16_t>(time.timeZoneBias().value_or(0));
  }
  entry.preset = m_abated ? 0 : preset;
  // Remembered only in a temporary index. With a stored one, an unresolved entry is worked out
  // again at each request.
  if (m_writableIndex) SetFrameIndexBlockEntryImpl(n, entry);
  return true;
}

int CATSImagerFileStream::GetPresetImpl(uint64_t n) {
  SIndexBlockEntry entry;
  if (n >= m_numFrames || !GetAndUpdateFrameIndexBlockEntryImpl(n, entry)) return -1;
  return entry.preset;
}

// The public methods take the owner's lock and the Impl methods do not, so the latter can call one
// another while the lock is held.
int CATSImagerFileStream::GetPreset(unsigned frame) {
  std::lock_guard lock(m_owner->m_mutex);
  return GetPresetImpl(frame);
}

// Gives an empty time for a frame out of range or unreadable. The first and last times are kept
// because each nearest-frame search compares against them.
CDateTime CATSImagerFileStream::GetTimeImpl(uint64_t n) {
  if (n >= m_numFrames) return {};
  const bool first = n == 0, last = n + 1 == m_numFrames;
  if (first && m_firstTimeValid) return m_firstTime;
  if (last && m_lastTimeValid) return m_lastTime;
  SIndexBlockEntry entry;
  // Has to precede the use of m_indexHeader below, as resolving the entry may be what sets the
  // clock and the bias.
  if (!GetAndUpdateFrameIndexBlockEntryImpl(n, entry)) return {};
  std::optional<int> bias;
  // Copied out: the packed header's bias sits at an odd offset, where no reference may bind.
  if (m_indexHeader.timeZoneBiasPresent) bias = static_cast<int>(int16_t{m_indexHeader.timeZoneBias});
  CDateTime time = CDateTime::FromTimestampFiletime(static_cast<int64_t>(entry.time),
                                                    static_cast<CDateTime::ETimeZoneType>(m_indexHeader.timeZoneType),
                                                    bias);
  if (m_indexHeader.clock == CDateTime::IrigNoYear) time = time.asIrigNoYear();
  if (first) m_firstTime = time, m_firstTimeValid = true;
  if (last) m_lastTime = time, m_lastTimeValid = true;
  return time;
}

CDateTime CATSImagerFileStream::GetTime(unsigned frame) {
  std::lock_guard lock(m_owner->m_mutex);
  return GetTimeImpl(frame);
}

// The raw stamp lets the search compare integers without building times. A frame that cannot be
// read counts as 0.
int64_t CATSImagerFileStream::StampOf(uint64_t n) {
  SIndexBlockEntry entry;
  if (!GetAndUpdateFrameIndexBlockEntryImpl(n, entry)) return 0;
  return static_cast<int64_t>(entry.time);
}

int64_t CATSImagerFileStream::GetNearestFrameToTimeImpl(const CDateTime& time) {
  const int64_t count = static_cast<int64_t>(m_numFrames);
  if (count == 0) return -1;
  if (count == 1) return 0;
  // The search runs over pairs of neighbours and lo, hi and mid name the later frame of a pair,
  // hence the start at 1.
  int64_t lo = 1, hi = count - 1;
  // Narrows the range using frames already in the cache, which saves loading other slots. If the
  // time lies within a slot covering 512 to 1023, the search starts with 513 to 1023.
  for (const SSlot& slot : m_slots) {
    if (slot.first < 0 || slot.first >= count) continue;
    const int64_t f = slot.first, l = std::min<int64_t>(f + kSlotEntries - 1, count - 1);
    const bool afterFirst = GetTimeImpl(f) <= time, beforeLast = GetTimeImpl(l) >= time;
    if (afterFirst && beforeLast) {
      lo = f + 1;
      hi = l;
      break;
    }
    if (afterFirst)
      lo = f + 1;
    else if (beforeLast)
      hi = l;
  }
  // Times outside the recording go to its first or last frame, so the search below deals only with
  // times in between.
  if (time < GetTimeImpl(0)) return 0;
  if (time > GetTimeImpl(count - 1)) return count - 1;
  const int64_t t = time.asTimestampFiletime();
  int64_t mid = 0, a = 0, b = 0;
  bool found = false;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    a = StampOf(mid - 1);
    b = StampOf(mid);
    if (b < t) {
      // Even the later frame of the pair is too early, so the pair sought lies to the right.
      lo = mid + 1;
    } else if (a <= t) {
      found = true;
      break;
    } else if (b == t) {
      // Reached only when the later stamp equals the time and the earlier one exceeds it, which
      // happens only where stamps run backwards.
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // A search that ended without bracketing the time (an empty interval, or times out of
  // order) compares the pair at the clamped lower bound instead of stale values.
  if (!found) {
    mid = std::clamp<int64_t>(lo, 1, count - 1);
    a = StampOf(mid - 1);
    b = StampOf(mid);
  }
  // Absolute distance in unsigned arithmetic, so stamps far apart cannot overflow a signed
  // subtraction.
  const auto gap = [t](int64_t s) { return s > t ? static_cast<uint64_t>(s) - t : static_cast<uint64_t>(t) - s; };
  // On a tie the later frame wins: for a time of 100 between stamps 90 and 110, both gaps are 10
  // and mid is returned.
  return gap(a) < gap(b) ? mid - 1 : mid;
}

int64_t CATSImagerFileStream::GetNearestFrameToTime(const CDateTime& time) {
  std::lock_guard lock(m_owner->m_mutex);
  return GetNearestFrameToTimeImpl(time);
}

}  // namespace zvk::file
