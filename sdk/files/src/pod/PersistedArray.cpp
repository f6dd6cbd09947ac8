// The persisted array's window: a ring over the buffer, so that a move transfers only the
// records that leave and enter, each run with one read or write. All record positions and
// file offsets are 64-bit, so arrays past 4 GiB of side file stay correct.

#include "zvk/files/PersistedArray.h"

#include <algorithm>

#include "zvk/File.h"
#include "zvk/StagedUpdate.h"

namespace zvk {

namespace {

// Read and write take 32-bit counts; a run of a window is far below that, but a
// conversion of a whole side file goes through here in pieces.
constexpr uint64_t kMaxRun = uint64_t{1} << 30;

constexpr uint32_t kOpenStored = IFileSystem::kOpenExisting | IFileSystem::kRead | IFileSystem::kWrite;

bool CopyStream(IFile* from, IFile* to) {
  std::vector<uint8_t> block(1 << 16);
  if (from->Seek(0, 1) != 0 || to->Seek(0, 1) != 0) return false;
  for (;;) {
    const uint32_t n = from->Read(block.data(), static_cast<uint32_t>(block.size()));
    if (n == 0) return true;
    if (to->Write(block.data(), n) != n) return false;
  }
}

}  // namespace

CPersistedArrayBase::CPersistedArrayBase(uint32_t recordSize) : m_recordSize(std::max(recordSize, 1u)) {
  // Neither the side file nor the window's memory yet: most arrays (a movie's tables, a
  // short recording's preset map) never leave their first window, and many are never used.
  ResizeWindow();
  m_start = 0;
  m_end = m_capacity - 1;
}

CPersistedArrayBase::~CPersistedArrayBase() {
  if (m_file && m_sizeOwned) {
    PersistCache();
    m_file->SetSize(int64_t{m_count} * m_recordSize);
  }
  if (m_file) m_file->Close();
}

void CPersistedArrayBase::AttachTemporary() {
  m_file = fileSystem()->CreateTempFile();
  m_sizeOwned = false;
}

bool CPersistedArrayBase::EnsureFile() {
  if (!m_file) AttachTemporary();
  return m_file != nullptr;
}

void CPersistedArrayBase::ResizeWindow() {
  // A record larger than the budget still needs one slot; a capacity of 0 would divide.
  m_capacity = std::max(kWindowBytes / m_recordSize, 1u);
  m_buffer.reset();
  m_defined = 0;
  m_ring = 0;
}

void CPersistedArrayBase::EnsureBuffer() {
  // Not value-initialised: clearing 512 KiB for a table of a few rows is what made every
  // opened movie slow; `Define` clears the slots as they come into use.
  if (!m_buffer) m_buffer.reset(new uint8_t[size_t{m_capacity} * m_recordSize]);
}

void CPersistedArrayBase::Define(uint64_t bytes) {
  EnsureBuffer();
  bytes = std::min<uint64_t>(bytes, uint64_t{m_capacity} * m_recordSize);
  if (bytes <= m_defined) return;
  std::fill(m_buffer.get() + m_defined, m_buffer.get() + bytes, uint8_t{0});
  m_defined = bytes;
}

uint8_t* CPersistedArrayBase::Slot(uint64_t index) {
  const uint64_t slot = (index - m_start + m_ring) % m_capacity;
  return m_buffer.get() + slot * m_recordSize;
}

void CPersistedArrayBase::Transfer(uint64_t first, uint64_t count, bool write) {
  // One contiguous run of slots starting at `first`; the callers split at the buffer's end.
  // Records reach a file only when they are written: before that there is nothing to read.
  if (count == 0 || (write ? !EnsureFile() : !m_file)) return;
  if (m_file->Seek(static_cast<int64_t>(first * m_recordSize), 1) < 0) return;
  EnsureBuffer();
  uint8_t* data = Slot(first);
  // Slots before this run stay defined, so that the defined bytes remain one prefix.
  const uint64_t runStart = static_cast<uint64_t>(data - m_buffer.get());
  uint64_t bytes = count * m_recordSize;
  // A slot never touched goes out as zeros, never as whatever the allocation held.
  Define(write ? runStart + bytes : runStart);
  while (bytes > 0) {
    const uint32_t n = static_cast<uint32_t>(std::min(bytes, kMaxRun));
    const uint32_t done = write ? m_file->Write(data, n) : m_file->Read(data, n);
    if (!write) m_defined = std::max<uint64_t>(m_defined, static_cast<uint64_t>(data - m_buffer.get()) + done);
    if (done != n) return;
    data += n;
    bytes -= n;
  }
}

void CPersistedArrayBase::PersistCache(uint32_t first, uint32_t last, bool write) {
  // Slots past the count hold no record; writing them would only pad the file with junk.
  if (write) {
    if (m_count == 0) return;
    last = std::min(last, m_count - 1);
  }
  if (first > last || first < m_start || last > m_end) return;
  const uint64_t firstSlot = (first - m_start + m_ring) % m_capacity;
  const uint64_t total = uint64_t{last} - first + 1;
  const uint64_t run = std::min<uint64_t>(total, m_capacity - firstSlot);
  Transfer(first, run, write);
  Transfer(first + run, total - run, write);
  if (write) TrimOwnedFile();
}

void CPersistedArrayBase::PersistCache() {
  if (m_count <= m_start) return;
  const uint64_t last = std::min<uint64_t>(m_end, m_count - 1u);
  PersistCache(static_cast<uint32_t>(m_start), static_cast<uint32_t>(last), true);
}

void CPersistedArrayBase::TrimOwnedFile() {
  if (!m_sizeOwned || !m_file) return;
  const int64_t wanted = int64_t{m_count} * m_recordSize;
  if (m_file->GetSize() > wanted) m_file->SetSize(wanted);
}

void CPersistedArrayBase::LoadWindow(uint64_t start) {
  m_start = start;
  m_end = start + m_capacity - 1;
  m_ring = 0;
  EnsureBuffer();
  Transfer(start, m_capacity, false);
}

uint8_t* CPersistedArrayBase::GetItemBytes(uint32_t index) {
  if (index == UINT32_MAX) return nullptr;
  const uint64_t a = index;
  const uint64_t c = m_capacity;
  const uint64_t half = c / 2;
  if (a >= m_start && a <= m_end) {
    if (index >= m_count) m_count = index + 1;
    EnsureBuffer();
    uint8_t* slot = Slot(a);
    // Inside an unmoved window the slots of records 0 to `index` are the buffer's prefix;
    // after a move the whole buffer is defined.
    Define(static_cast<uint64_t>(slot - m_buffer.get()) + m_recordSize);
    return slot;
  }
  // A move writes records out and reads others in: from here on every slot may hold a
  // record, so all are defined.
  if (!EnsureFile()) return nullptr;
  if (index >= m_count) m_count = index + 1;
  Define(c * m_recordSize);

  const uint64_t oldStart = m_start, oldEnd = m_end;
  if (a < m_start) {
    const uint64_t start = a < half ? 0 : a - half;
    const uint64_t end = start + c - 1;
    if (end < oldStart) {
      PersistCache();
      LoadWindow(start);
      return Slot(a);
    }
    PersistCache(static_cast<uint32_t>(end + 1), static_cast<uint32_t>(std::min<uint64_t>(oldEnd, UINT32_MAX)), true);
    m_ring = static_cast<uint32_t>((m_ring + c - (oldStart - start)) % c);
    m_start = start;
    m_end = end;
    PersistCache(static_cast<uint32_t>(start), static_cast<uint32_t>(oldStart - 1), false);
    return Slot(a);
  }

  uint64_t start = 0, end = c - 1;
  if (a > half) {
    end = a + half;
    start = end - c + 1;
  }
  if (oldEnd < start) {
    // No overlap: the requested record lands in the middle of the new window.
    PersistCache();
    LoadWindow(a - half);
    return Slot(a);
  }
  if (oldStart < start) PersistCache(static_cast<uint32_t>(oldStart), static_cast<uint32_t>(start - 1), true);
  m_ring = static_cast<uint32_t>((m_ring + (start - oldStart)) % c);
  m_start = start;
  m_end = end;
  // Entering records: their slots are those the leaving records freed.
  const uint64_t firstNew = oldEnd + 1;
  const uint64_t firstSlot = (firstNew - start + m_ring) % c;
  const uint64_t total = end - oldEnd;
  const uint64_t run = std::min<uint64_t>(total, c - firstSlot);
  Transfer(firstNew, run, false);
  Transfer(firstNew + run, total - run, false);
  return Slot(a);
}

uint32_t CPersistedArrayBase::SetElementSize(uint32_t size) {
  const uint32_t old = m_recordSize;
  if (size == 0) return old;
  if (m_count != 0 && !EnsureFile()) return old;
  PersistCache();
  if (size != old && m_count != 0 && m_file) {
    // Every record of a stored file moves: the converted file replaces it only when whole.
    if (!BeginStoredChange(true)) return old;
    std::vector<uint8_t> record(old);
    std::vector<uint8_t> converted(size, 0);
    auto move = [&](uint64_t i) {
      if (m_file->Seek(static_cast<int64_t>(i * old), 1) < 0 || m_file->Read(record.data(), old) != old) return;
      std::copy_n(record.begin(), std::min(old, size), converted.begin());
      if (m_file->Seek(static_cast<int64_t>(i * size), 1) >= 0) m_file->Write(converted.data(), size);
    };
    // Growing moves records outwards, so it starts from the last; shrinking from the first.
    if (size > old) {
      for (uint64_t i = m_count; i-- > 0;) move(i);
    } else {
      for (uint64_t i = 0; i < m_count; ++i) move(i);
    }
    if (m_sizeOwned || size < old) m_file->SetSize(int64_t{m_count} * size);
    if (!EndStoredChange(true)) return old;
  }
  m_recordSize = size;
  const uint64_t start = m_start;
  ResizeWindow();
  if (m_file) {
    LoadWindow(start);
  } else {
    m_start = start;
    m_end = start + m_capacity - 1;
  }
  return old;
}

bool CPersistedArrayBase::UseFile(IFileSystem* fs, const std::string& path) {
  if (m_file && m_sizeOwned) {
    PersistCache();
    m_file->SetSize(int64_t{m_count} * m_recordSize);
  }
  if (m_file) m_file->Close();
  m_file.reset();
  m_detached = false;
  m_storedFs = nullptr;
  m_storedPath.clear();
  bool opened = true;
  if (fs == nullptr || path.empty()) {
    AttachTemporary();
    opened = m_file != nullptr;
  } else {
    m_file = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead | IFileSystem::kWrite);
    if (!m_file && !fs->FileExists(path)) {
      m_file = fs->OpenFile(path, IFileSystem::kOpenOrCreate | IFileSystem::kRead | IFileSystem::kWrite);
    }
    if (!m_file) {
      // A file we may only read (a read-only folder or container): work on a copy of it.
      std::unique_ptr<IFile> stored = fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead);
      AttachTemporary();
      opened = stored && m_file && CopyStream(stored.get(), m_file.get());
      m_detached = opened;
      if (!opened && m_file) m_file->SetSize(0);
    }
  }
  if (!m_file) return false;
  if (!m_detached && fs != nullptr && !path.empty()) {
    m_storedFs = fs;
    m_storedPath = path;
  }
  const int64_t size = m_file->GetSize();
  m_count = opened && size > 0 ? static_cast<uint32_t>(std::min<uint64_t>(size / m_recordSize, UINT32_MAX - 1)) : 0;
  m_sizeOwned = true;
  LoadWindow(0);
  return opened;
}

bool CPersistedArrayBase::RemoveItem(uint32_t index) {
  if (index >= m_count || !EnsureFile()) return false;
  // Removing a record before or inside the window shifts the records the window holds,
  // so the window is written back and reloaded at their new places.
  const bool shifts = index <= m_end;
  if (shifts) PersistCache();
  // The records behind move: a stored file is rewritten beside itself and replaced whole.
  if (!BeginStoredChange(false)) return false;
  const bool removed = RemoveBytes(m_file.get(), int64_t{index} * m_recordSize, m_recordSize);
  if (!EndStoredChange(removed) && !m_storedPath.empty()) return false;
  --m_count;
  if (shifts) {
    const uint64_t half = m_capacity / 2;
    const uint64_t start = index < m_start ? m_start : (index < half ? 0 : index - half);
    LoadWindow(start);
  }
  return true;
}

bool CPersistedArrayBase::BeginStoredChange(bool wholeFile) {
  if (m_storedPath.empty()) return true;
  auto update = std::make_unique<CStagedUpdate>(m_storedFs, m_storedPath, std::move(m_file), kOpenStored);
  const bool staged = !wholeFile || update->Stage();
  m_file = std::move(update);
  return staged || EndStoredChange(false);
}

bool CPersistedArrayBase::EndStoredChange(bool ok) {
  auto* update = dynamic_cast<CStagedUpdate*>(m_file.get());
  if (update == nullptr) return ok;
  ok = ok && update->Commit();
  m_file = update->Release();
  if (!m_file) m_file = m_storedFs->OpenFile(m_storedPath, kOpenStored);
  return ok && m_file != nullptr;
}

void CPersistedArrayBase::Reset() {
  // The records of a temporary file are dropped here: writing them out first would only
  // make a file for nothing.
  if (m_sizeOwned) PersistCache();
  if (m_sizeOwned && m_file) m_file->SetSize(int64_t{m_count} * m_recordSize);
  m_count = 0;
  m_start = 0;
  m_end = m_capacity - 1;
  m_ring = 0;
}

}  // namespace zvk
