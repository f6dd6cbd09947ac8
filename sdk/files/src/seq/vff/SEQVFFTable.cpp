// Editing of one SEQ-VFF record's header and table: the record is changed where it lies,
// its tail moved with the file's insert and remove (made while copying the file when the
// stream is a staged update).

#include <algorithm>

#include "SEQVFFLayout.h"
#include "zvk/StagedUpdate.h"

namespace zvk::file::vff {

namespace {

constexpr uint8_t kMagic[4] = {'V', 'F', 'F', 0};
// Limits both what vff_read accepts and how far vff_make_room grows a table: at most 64 + 100 * 32
// = 3264 bytes with the header.
constexpr uint32_t kMaxSlots = 100;

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
uint32_t Swap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Swapping is its own inverse, so the same function serves reading and writing. Header bytes not
// listed here pass through unchanged; a further numeric field that is to be used must be added.
void SwapHeader(uint8_t* h) {
  for (size_t at : {20, 24, 28, 32, 52, 60}) Set(h, at, Swap32(Get<uint32_t>(h, at)));
  Set(h, 36, Swap16(Get<uint16_t>(h, 36)));
}

void SwapTag(SVFFTag& t) {
  t.type = Swap16(t.type);
  t.subType = Swap16(t.subType);
  t.version = Swap32(t.version);
  t.id = Swap32(t.id);
  t.offset = Swap32(t.offset);
  t.size = Swap32(t.size);
  for (uint32_t& e : t.extra) e = Swap32(e);
}

// Takes the 32 bytes as they lie, without regard to byte order; vff_read applies SwapTag
// afterwards. EncodeTag must keep the same offsets.
void DecodeTag(const uint8_t* p, SVFFTag& t) {
  t.type = Get<uint16_t>(p, 0);
  t.subType = Get<uint16_t>(p, 2);
  t.version = Get<uint32_t>(p, 4);
  t.id = Get<uint32_t>(p, 8);
  t.offset = Get<uint32_t>(p, 12);
  t.size = Get<uint32_t>(p, 16);
  for (int i = 0; i < 3; ++i) t.extra[i] = Get<uint32_t>(p, 20 + 4 * i);
}

void EncodeTag(const SVFFTag& t, uint8_t* p) {
  Set(p, 0, t.type);
  Set(p, 2, t.subType);
  Set(p, 4, t.version);
  Set(p, 8, t.id);
  Set(p, 12, t.offset);
  Set(p, 16, t.size);
  for (int i = 0; i < 3; ++i) Set(p, 20 + 4 * i, t.extra[i]);
}

// The 64-byte header takes the room of two slots, hence the 2: four slots end at 6 * 32 = 192.
uint32_t TableEnd(uint32_t slots) { return (slots + 2) * kSlotSize; }

// Adds `delta` to the record's size and to the stored total size where it is kept.
void Grow(SVFFInfo& info, int64_t delta) {
  info.size = static_cast<uint32_t>(info.size + delta);
  // Records up to version 100 keep no total here, so their bytes at 52 stay untouched. A negative
  // delta shrinks both sizes.
  if (info.version() > 100) Set(info.header, 52, static_cast<uint32_t>(Get<uint32_t>(info.header, 52) + delta));
}

// Used entries must lie behind the table, within 32 bits, and apart from each other.
bool EntriesSound(const SVFFInfo& info) {
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  for (const SVFFTag& t : info.table) {
    if (t.type == 0) continue;
    const uint64_t end = uint64_t{t.offset} + t.size;
    if (t.offset < TableEnd(info.slots()) || end > 0xFFFFFFFFu) return false;
    // Empty entries occupy nothing and cannot overlap, but the position check above still applies
    // to them.
    if (t.size != 0) spans.emplace_back(t.offset, end);
  }
  // Once sorted by start, comparing neighbours is enough. Blocks may touch: 192 to 2620 followed
  // by one at 2620 is accepted.
  std::sort(spans.begin(), spans.end());
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first < spans[i - 1].second) return false;
  }
  return true;
}

// Moves the bytes [from, to) up by `by`, from the end backwards.
bool ShiftUp(IFile* file, int64_t from, int64_t to, uint32_t by) {
  constexpr int64_t kChunk = 1 << 20;
  std::vector<uint8_t> buffer(static_cast<size_t>(std::min(kChunk, std::max<int64_t>(to - from, 0))));
  // Source and target overlap when the block is longer than the shift, so the last chunk goes
  // first; moving forwards would overwrite bytes not yet read. The `by` bytes from `to` on are
  // overwritten and must have been made free before.
  for (int64_t stop = to; stop > from;) {
    const int64_t start = std::max(stop - kChunk, from);
    const auto n = static_cast<uint32_t>(stop - start);
    if (file->Seek(start, 1) != start || !file->ReadBytes(buffer.data(), n) || file->Seek(start + by, 1) != start + by ||
        !file->WriteBytes(buffer.data(), n))
      return false;
    stop = start;
  }
  return true;
}

}  // namespace

bool vff_read(SVFFInfo& info, IFile* file, int64_t base) {
  info = SVFFInfo();
  info.base = base;
  if (file == nullptr || file->Seek(base, 1) != base || !file->ReadBytes(info.header, kHeaderSize)) return false;
  if (std::memcmp(info.header, kMagic, 4) != 0) return false;
  // Any value but 1 counts as the other byte order. The swap has to come before the table offset
  // and slot count are used below.
  if (Get<uint16_t>(info.header, 36) != 1) {
    info.swapped = true;
    SwapHeader(info.header);
  }
  // The table is rewritten where the header ends; one that lies elsewhere cannot be kept.
  if (info.tableOffset() != kHeaderSize || info.slots() > kMaxSlots) return false;
  // The slot count is limited by now, so this stays within 3200 bytes. The read continues right
  // behind the header, where the table was just checked to begin.
  std::vector<uint8_t> bytes(size_t{info.slots()} * kSlotSize);
  if (!file->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()))) return false;
  info.size = TableEnd(info.slots());
  info.table.resize(info.slots());
  for (uint32_t i = 0; i < info.slots(); ++i) {
    SVFFTag& t = info.table[i];
    DecodeTag(bytes.data() + size_t{i} * kSlotSize, t);
    if (info.swapped) SwapTag(t);
    // The sum is formed in 64 bits and capped, so an entry past the range cannot wrap to a small
    // size; EntriesSound then refuses it.
    if (t.type != 0) info.size = std::max<uint32_t>(info.size, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{t.offset} + t.size, 0xFFFFFFFFu)));
  }
  return EntriesSound(info);
}

// Derives the size afresh from the table: the end of the furthest used entry, or of the table if
// none is used. The 32-bit sum relies on entries that stay within range, as vff_read and the
// growth checks require.
void vff_update_size(SVFFInfo& info) {
  uint32_t size = TableEnd(info.slots());
  const size_t n = std::min<size_t>(info.slots(), info.table.size());
  for (size_t i = 0; i < n; ++i) {
    if (info.table[i].type != 0) size = std::max(size, info.table[i].offset + info.table[i].size);
  }
  info.size = size;
  if (info.version() > 100) Set(info.header, 52, size);
}

// Writes header and table but no data blocks, which must already be in place. `info` stays in host
// order, since only copies are swapped, and can be edited and written again.
bool vff_write(SVFFInfo& info, IFile* file) {
  vff_update_size(info);
  std::vector<uint8_t> bytes(kHeaderSize + info.table.size() * kSlotSize);
  std::memcpy(bytes.data(), info.header, kHeaderSize);
  if (info.swapped) SwapHeader(bytes.data());
  for (size_t i = 0; i < info.table.size(); ++i) {
    SVFFTag t = info.table[i];
    if (info.swapped) SwapTag(t);
    EncodeTag(t, bytes.data() + kHeaderSize + i * kSlotSize);
  }
  return file->Seek(info.base, 1) == info.base && file->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// A subType of 0xFFFF matches any subtype. The first match wins, and -1 means none.
int vff_find_index(const SVFFInfo& info, uint16_t type, uint16_t subType) {
  const size_t n = std::min<size_t>(info.slots(), info.table.size());
  for (size_t i = 0; i < n; ++i) {
    const SVFFTag& t = info.table[i];
    if (t.type == type && (subType == 0xFFFF || t.subType == subType)) return static_cast<int>(i);
  }
  return -1;
}

int vff_num_open_indicies(const SVFFInfo& info) {
  return static_cast<int>(std::count_if(info.table.begin(), info.table.end(), [](const SVFFTag& t) { return t.type == 0; }));
}

int vff_get_open_index(const SVFFInfo& info) {
  for (size_t i = 0; i < info.table.size(); ++i) {
    if (info.table[i].type == 0) return static_cast<int>(i);
  }
  return -1;
}

// The result is above `n` even if that is a power of two itself: 4 gives 8, 7 gives 8, 8 gives 16.
// The loop stops at 0x80000000, before the shift would overflow.
uint32_t next_power_of_two(uint32_t n) {
  uint32_t p = 2;
  while (p <= n && p < 0x80000000u) p <<= 1;
  return p;
}

bool vff_make_room(SVFFInfo& info, IFile* file, uint32_t entries, uint32_t bytes) {
  const uint32_t open = static_cast<uint32_t>(vff_num_open_indicies(info)), slots = info.slots();
  uint32_t target = slots;
  if (open < entries) {
    // A full table of 4 slots grows to 8 for one entry or three, and to 16 for four. From 64 slots
    // the next power, 128, is cut to 100, so the gain is checked again below.
    target = std::min(next_power_of_two(entries == 1 ? slots : slots + entries), kMaxSlots);
    if (target - slots + open < entries) return false;
  }
  const uint32_t grow = (target - slots) * kSlotSize;
  if (grow == 0 && bytes == 0) return true;
  if (uint64_t{info.size} + grow + bytes > 0xFFFFFFFFu) return false;
  const int64_t end = info.base + info.size;
  // One move of the file's tail makes room for both; the record's own blocks then move up
  // behind the grown table.
  if (!InsertBytes(file, end, uint64_t{grow} + bytes) ||
      (grow != 0 && !ShiftUp(file, info.base + TableEnd(slots), end, grow)))
    return false;
  // The blocks have moved in the file by now, and the offsets must follow before the table is
  // written. Slots added by the resize have type 0 and so count as free.
  for (SVFFTag& t : info.table) {
    if (t.type != 0) t.offset += grow;
  }
  info.table.resize(target);
  Set(info.header, 28, target);
  if (grow != 0) Set(info.header, 60, uint32_t{0});
  Grow(info, int64_t{grow} + bytes);
  // Writing recomputes the size from the entries, so the spare `bytes` count again only when
  // vff_insert_index assigns them to an entry.
  return vff_write(info, file);
}

// Changes `info` alone: the room must have been made in the file before, and vff_write must
// follow. The entry starts at the end of the furthest block, gets the highest used id plus one,
// and -1 is returned if no slot is free.
int vff_insert_index(SVFFInfo& info, uint16_t type, uint16_t subType, uint32_t version, uint32_t size) {
  const int i = vff_get_open_index(info);
  if (i < 0) return -1;
  uint32_t id = 0;
  uint32_t offset = TableEnd(info.slots());
  for (const SVFFTag& t : info.table) {
    if (t.type == 0) continue;
    id = std::max(id, t.id);
    offset = std::max(offset, t.offset + t.size);
  }
  SVFFTag& t = info.table[static_cast<size_t>(i)];
  t = SVFFTag();
  t.type = type;
  t.subType = subType;
  t.version = version;
  t.id = id + 1;
  t.offset = offset;
  t.size = size;
  Grow(info, size);
  return i;
}

// Cuts or inserts at the block's end and leaves the table to be written by the caller. Growing a
// block at offset 500 from 100 to 160 bytes inserts 60 at 600, and entries behind it move up by
// 60.
bool vff_resize_index(SVFFInfo& info, IFile* file, int i, uint32_t n) {
  if (i < 0 || static_cast<size_t>(i) >= info.table.size()) return false;
  SVFFTag& entry = info.table[static_cast<size_t>(i)];
  const uint32_t old = entry.size;
  const int64_t at = info.base + entry.offset;
  // Offsets count from the record: it may not pass 32 bits.
  if (n > old && uint64_t{info.size} + (n - old) > 0xFFFFFFFFu) return false;
  if (n < old && !RemoveBytes(file, at + n, old - n)) return false;
  if (n > old && !InsertBytes(file, at + old, n - old)) return false;
  const int64_t delta = int64_t{n} - old;
  for (SVFFTag& t : info.table) {
    if (t.type != 0 && t.offset > entry.offset) t.offset = static_cast<uint32_t>(t.offset + delta);
  }
  Grow(info, delta);
  entry.size = n;
  return true;
}

// Closes the gap in the file, then frees the slot without erasing it, so the indices of other
// entries stay valid and the table keeps its length. Unlike vff_resize_index it writes the header
// and table itself.
bool vff_remove_index(SVFFInfo& info, IFile* file, int i) {
  if (i < 0 || static_cast<size_t>(i) >= info.table.size()) return false;
  const SVFFTag removed = info.table[static_cast<size_t>(i)];
  if (!RemoveBytes(file, info.base + removed.offset, removed.size)) return false;
  Grow(info, -int64_t{removed.size});
  Set(info.header, 60, uint32_t{0});
  for (SVFFTag& t : info.table) {
    if (t.type != 0 && t.offset > removed.offset) t.offset -= removed.size;
  }
  info.table[static_cast<size_t>(i)] = SVFFTag();
  return vff_write(info, file);
}

}  // namespace zvk::file::vff
