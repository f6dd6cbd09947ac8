// The POD table's cells: the row index records, the cache of parsed rows, the cache of
// edits and the file it overflows into, and the column and row operations on them.

#include <algorithm>
#include <cstring>

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/IFile.h"
#include "zvk/files/PODFile.h"

namespace zvk {

namespace {

// A cell's state says where its value is: 0 empty, 1 in the row's line, 2 in the row cache, 3 in
// the edit cache, 4 in the file of edits, 5 in a column out of use. Reading or writing a value
// first brings the whole row into the row cache. When that cache is full one row is displaced, its
// edited values pass to the edit cache, and that cache in turn spills into a temporary file. Rows
// get a cell record only when a cell is first stored, so rows never touched need no more than
// their place.
constexpr unsigned kCellBytes = 10;
constexpr unsigned kDiffRecordBytes = 264;
constexpr uint32_t kNoRow = 0xFFFFFFFF;

// State is at byte 0, the row cache entry at 4, the edit cache entry at 5 and the file record at
// 6. Ten-byte cells leave the integers unaligned, hence memcpy. LoadCell must keep the same
// layout.
void StoreCell(uint8_t* at, const CPODFile::COL_ENTRY& cell) {
  std::memcpy(at, &cell.state, 4);
  at[4] = cell.rowCache;
  at[5] = cell.diffCache;
  std::memcpy(at + 6, &cell.diffRecord, 4);
}

CPODFile::COL_ENTRY LoadCell(const uint8_t* at) {
  CPODFile::COL_ENTRY cell;
  std::memcpy(&cell.state, at, 4);
  cell.rowCache = at[4];
  cell.diffCache = at[5];
  std::memcpy(&cell.diffRecord, at + 6, 4);
  return cell;
}

// The destination must hold 256 bytes. Text of 256 characters or more becomes empty instead of
// being cut.
void CopyValue(char* destination, const char* source) {
  if (source == nullptr || std::strlen(source) >= 256) {
    destination[0] = '\0';
  } else {
    std::memcpy(destination, source, std::strlen(source) + 1);
  }
}

}  // namespace

// Text that does not fit with its terminator empties the destination: a size of 10 takes at most 9
// characters.
bool CPODFile::StoreText(char* destination, size_t size, const char* source) {
  if (source == nullptr || std::strlen(source) >= size) {
    destination[0] = '\0';
    return false;
  }
  std::memcpy(destination, source, std::strlen(source) + 1);
  return true;
}

// Yields all zeros when the row has no record, which callers then treat as an untouched, empty
// row.
CPODFile::SRowPlace CPODFile::Place(unsigned row) {
  SRowPlace place{0, 0, 0};
  if (const uint8_t* r = m_rows.GetItemBytes(row)) {
    std::memcpy(&place.offset, r, 4);
    std::memcpy(&place.length, r + 4, 4);
    std::memcpy(&place.cells, r + 8, 4);
  }
  return place;
}

// An untouched row's cells are the fields of its line, or empty for a row added here.
CPODFile::COL_ENTRY CPODFile::DefaultCell(const SRowPlace& place, unsigned column) const {
  COL_ENTRY cell;
  cell.state = column < m_fields.size() && place.offset != 0 && place.length != 0 ? 1 : 0;
  return cell;
}

CPODFile::COL_ENTRY CPODFile::Cell(unsigned row, unsigned column) {
  const SRowPlace place = Place(row);
  if (place.cells == 0) return DefaultCell(place, column);
  const uint8_t* r = m_cells.GetItemBytes(place.cells - 1);
  return r == nullptr ? COL_ENTRY{} : LoadCell(r + kCellBytes * column);
}

// The column must already be checked against Slots(), since the offset into the record is not.
void CPODFile::SetCell(unsigned row, unsigned column, const COL_ENTRY& cell) {
  SRowPlace place = Place(row);
  if (place.cells == 0) {
    // The row's first change: its cells get a record holding their current states.
    const uint32_t record = m_cells.count();
    // The row stores the record number plus one, so this number would wrap to 0, the mark for no
    // record.
    if (record == 0xFFFFFFFF) return;
    uint8_t* r = m_cells.GetItemBytes(record);
    if (r == nullptr) return;
    // All cells are filled before the row is linked to the record, because once linked the
    // defaults are no longer consulted.
    for (unsigned j = 0; j < Slots(); ++j) StoreCell(r + kCellBytes * j, DefaultCell(place, j));
    place.cells = record + 1;
    if (uint8_t* p = m_rows.GetItemBytes(row)) std::memcpy(p + 8, &place.cells, 4);
  }
  if (uint8_t* r = m_cells.GetItemBytes(place.cells - 1)) StoreCell(r + kCellBytes * column, cell);
}

void CPODFile::AppendRow(uint32_t offset, uint32_t length, uint32_t /*state: implied by the place*/) {
  uint8_t* r = m_rows.GetItemBytes(m_rows.count());
  if (r == nullptr) return;
  std::memcpy(r, &offset, 4);
  std::memcpy(r + 4, &length, 4);
  // A zero here marks the row as untouched; SetCell replaces it with a record number plus one.
  std::memset(r + 8, 0, 4);
}

unsigned CPODFile::CellState(unsigned column, unsigned row) {
  if (column >= Slots() || row >= nDPs()) return 0xFFFFFFFF;
  return Cell(row, column).state;
}

// The fields point into m_line, so they last only until that buffer is used again. The result is
// the full column count, even for a short line, because ScanLine fills the missing fields with
// empty text. A failed seek reads as an empty line.
unsigned CPODFile::ScanRowLine(const SRowPlace& place) {
  if (!m_data) return 0;
  const uint32_t length = std::min<uint32_t>(place.length, kLineBytes);
  uint32_t got = 0;
  if (m_data->Seek(place.offset, 1) == place.offset) got = m_data->Read(m_line.data(), length);
  m_line[got] = '\0';
  if (!m_fields.empty()) ScanLine(m_line.data(), m_fields.data(), static_cast<int>(m_fields.size()));
  return static_cast<unsigned>(m_fields.size());
}

// The returned pointer is good only until another row is brought in, which may reuse the entry or
// grow the vector.
CPODFile::CACHE_ROW_ENTRY* CPODFile::MoveRowToCache(unsigned row) {
  if (row >= nDPs() || Slots() == 0) return nullptr;
  const COL_ENTRY first = Cell(row, 0);
  // Rows enter and leave the cache whole, so the first cell answers for all of them.
  if (first.state == 2 && first.rowCache < m_rowCache.size()) return &m_rowCache[first.rowCache];
  unsigned entry = 0;
  const auto released = std::find_if(m_rowCache.begin(), m_rowCache.end(),
                                     [](const CACHE_ROW_ENTRY& e) { return e.row == kNoRow; });
  if (released != m_rowCache.end()) {
    entry = static_cast<unsigned>(released - m_rowCache.begin());
  } else if (m_rowCache.size() < kRowCacheSize) {
    m_rowCache.emplace_back();
    m_rowCache.back().cells.resize(Slots());
    entry = static_cast<unsigned>(m_rowCache.size() - 1);
  } else {
    entry = m_rowCacheTurn;
    // The displaced row must save its edits before the entry is refilled. Entries are displaced in
    // turn, not by last use.
    MoveRowToDiffCache(entry);
    m_rowCacheTurn = (m_rowCacheTurn + 1) % kRowCacheSize;
  }
  CACHE_ROW_ENTRY& cached = m_rowCache[entry];
  cached.cells.resize(Slots());
  bool fromLine = false;
  // The line is read only if some cell still takes its value from it; a row whose cells are all
  // edited or empty costs no read.
  for (unsigned j = 0; j < Slots() && !fromLine; ++j) fromLine = Cell(row, j).state == 1;
  const unsigned fields = fromLine ? ScanRowLine(Place(row)) : 0;
  for (unsigned j = 0; j < Slots(); ++j) {
    // Read after the displacement above, which may have moved one of this row's own edits to the
    // file and changed its state from 3 to 4.
    COL_ENTRY cell = Cell(row, j);
    CACHE_COL_ENTRY& c = cached.cells[j];
    c.flags = 0;
    c.value[0] = '\0';
    if (cell.state == 1 && j < fields) {
      CopyValue(c.value, m_fields[j]);
    } else if (cell.state == 3 && cell.diffCache < m_diffCache.size()) {
      CopyValue(c.value, m_diffCache[cell.diffCache].value);
      // The flag keeps the value marked as an edit, so it goes back to the edit cache when the row
      // leaves.
      c.flags = 1;
    } else if (cell.state == 4) {
      // No edit flag is needed: the file already holds this value, and the cell keeps its record
      // number to return to state 4.
      ReadDiffRecord(cell.diffRecord, c.value);
    }
    cell.state = 2;
    cell.rowCache = static_cast<uint8_t>(entry);
    SetCell(row, j, cell);
  }
  cached.row = row;
  return &cached;
}

// Gives each cell of the row a place outside the row cache and then releases the entry. Edited
// values are copied out; the others only get their earlier state back.
void CPODFile::MoveRowToDiffCache(unsigned entry) {
  CACHE_ROW_ENTRY& cached = m_rowCache[entry];
  const unsigned row = cached.row;
  if (row == kNoRow || row >= nDPs()) return;
  const SRowPlace place = Place(row);
  for (unsigned i = 0; i < Slots(); ++i) {
    COL_ENTRY cell = Cell(row, i);
    if (cell.state != 2) continue;
    const CACHE_COL_ENTRY& c = cached.cells[i];
    if ((c.flags & 1) != 0) {
      // A cell that still owns an edit entry overwrites it, so it never holds two.
      if (cell.diffCache >= m_diffCache.size()) {
        cell.diffCache = static_cast<uint8_t>(TakeDiffEntry());
        // Taking an entry can move another one to the file; the cell was read before.
        const COL_ENTRY again = Cell(row, i);
        cell.diffRecord = again.diffRecord;
      }
      DIFF_ENTRY& d = m_diffCache[cell.diffCache];
      d.row = row;
      d.column = i;
      CopyValue(d.value, c.value);
      cell.state = 3;
    } else if (cell.diffCache < m_diffCache.size()) {
      cell.state = 3;
    } else if (cell.diffRecord >= 0) {
      // The file is tried before the line: going back to state 1 would bring back the text from
      // before the edit.
      cell.state = 4;
    } else if (m_columns[i].inUse == 0) {
      cell.state = 5;
    } else if (i < m_fields.size() && place.offset != 0 && place.length != 0) {
      cell.state = 1;
    } else {
      cell.state = 0;
    }
    cell.rowCache = 0xFF;
    SetCell(row, i, cell);
  }
  cached.row = kNoRow;
}

// Prefers a released entry, then a new one, and only then displaces one in turn. The caller must
// fill in row and column, as they name the owner when the entry is displaced later.
unsigned CPODFile::TakeDiffEntry() {
  const auto released =
      std::find_if(m_diffCache.begin(), m_diffCache.end(), [](const DIFF_ENTRY& e) { return e.row == kNoRow; });
  if (released != m_diffCache.end()) return static_cast<unsigned>(released - m_diffCache.begin());
  if (m_diffCache.size() < kDiffCacheSize) {
    m_diffCache.emplace_back();
    return static_cast<unsigned>(m_diffCache.size() - 1);
  }
  const unsigned entry = m_diffCacheTurn;
  MoveItemToDiffFile(entry);
  m_diffCacheTurn = (m_diffCacheTurn + 1) % kDiffCacheSize;
  return entry;
}

// Record n starts at byte n * 264, so record 3 is at 792. The row and column written in front of
// the value are not used on reading; the cell's record number finds it.
void CPODFile::MoveItemToDiffFile(unsigned entry) {
  DIFF_ENTRY& d = m_diffCache[entry];
  if (d.row == kNoRow || d.row >= nDPs() || d.column >= Slots()) return;
  // The file of edited values is made with the first edit that leaves the cache: a table
  // only read never needs one.
  if (!m_diffFile) m_diffFile = fileSystem()->CreateTempFile();
  if (!m_diffFile) return;
  COL_ENTRY cell = Cell(d.row, d.column);
  uint8_t record[kDiffRecordBytes] = {};
  std::memcpy(record, &d.row, 4);
  std::memcpy(record + 4, &d.column, 4);
  std::memcpy(record + 8, d.value, 256);
  // A cell that already has a record is overwritten in place, so repeated edits do not lengthen
  // the file.
  if (cell.diffRecord < 0) {
    const int64_t end = m_diffFile->Seek(0, 3);
    if (end < 0 || end / kDiffRecordBytes > INT32_MAX) return;
    cell.diffRecord = static_cast<int32_t>(end / kDiffRecordBytes);
  }
  m_diffFile->Seek(int64_t{cell.diffRecord} * kDiffRecordBytes, 1);
  m_diffFile->WriteBytes(record, kDiffRecordBytes);
  // An owner in state 2 stays there, since its row is still in the row cache; it only gains the
  // record number.
  if (cell.state == 3) cell.state = 4;
  // The entry is about to serve another cell: its owner must not name it in any state.
  cell.diffCache = 0xFF;
  SetCell(d.row, d.column, cell);
  d.row = kNoRow;
}

bool CPODFile::ReadDiffRecord(int32_t record, char* value) {
  value[0] = '\0';
  if (record < 0 || !m_diffFile) return false;
  uint8_t bytes[kDiffRecordBytes];
  if (m_diffFile->Seek(int64_t{record} * kDiffRecordBytes, 1) < 0 || !m_diffFile->ReadBytes(bytes, kDiffRecordBytes))
    return false;
  // Byte 263 is the last of the value; ending it here keeps the length check in CopyValue inside
  // the buffer.
  bytes[kDiffRecordBytes - 1] = 0;
  CopyValue(value, reinterpret_cast<const char*>(bytes + 8));
  return true;
}

// The text belongs to the row cache and lasts until another row is brought in. An empty cell gives
// an empty string; null means a bad index or a removed column.
const char* CPODFile::GetValue(unsigned column, unsigned row) {
  if (column >= Slots() || m_columns[column].inUse == 0 || row >= nDPs()) return nullptr;
  CACHE_ROW_ENTRY* cached = MoveRowToCache(row);
  return cached == nullptr ? nullptr : cached->cells[column].value;
}

bool CPODFile::PutValue(unsigned column, unsigned row, const char* text) {
  if (column >= Slots() || m_columns[column].inUse == 0 || row >= nDPs()) return false;
  CACHE_ROW_ENTRY* cached = MoveRowToCache(row);
  if (cached == nullptr) return false;
  CopyValue(cached->cells[column].value, text);
  // Without this flag the new text would be dropped when the row leaves the cache.
  cached->cells[column].flags |= 1;
  m_modified = true;
  return true;
}

void CPODFile::RemoveRow(unsigned row) {
  if (row >= nDPs()) return;
  // The removed row's cached and edited values must not pass to the row that moves up.
  for (unsigned j = 0; j < Slots(); ++j) {
    const COL_ENTRY cell = Cell(row, j);
    if (cell.state == 2 && cell.rowCache < m_rowCache.size()) m_rowCache[cell.rowCache].row = kNoRow;
    // A cell in the row cache can own an edit entry too, so this is checked in every state.
    if (cell.diffCache < m_diffCache.size()) m_diffCache[cell.diffCache].row = kNoRow;
  }
  for (CACHE_ROW_ENTRY& e : m_rowCache) {
    // Removing row 4 turns an entry for row 7 into one for row 6. Cell records need no such
    // change, as they are reached through the row's place, which moves with it.
    if (e.row != kNoRow && e.row > row) --e.row;
  }
  for (DIFF_ENTRY& d : m_diffCache) {
    if (d.row != kNoRow && d.row > row) --d.row;
  }
  m_rows.RemoveItem(row);
  m_modified = true;
}

void CPODFile::RemoveCol(unsigned column) {
  if (column >= Slots()) return;
  // Only a column still in use lowers the count.
  if (m_columns[column].inUse != 0 && m_columnCount > 0) --m_columnCount;
  // The slot stays, so the indexes of later columns do not shift; Slots() counts it, m_columnCount
  // does not.
  m_columns[column].inUse = 0;
  m_modified = true;
}

bool CPODFile::FindColumn(const char* name, unsigned& column) {
  for (unsigned j = 0; j < Slots(); ++j) {
    if (m_columns[j].inUse != 0 && name != nullptr && ascii_case_equals(m_columns[j].name, name)) {
      column = j;
      return true;
    }
  }
  // On failure the index is one past the last slot, which the other methods refuse.
  column = Slots();
  return false;
}

unsigned CPODFile::AddColumn(const char* name, const char* comment, const char* unit, const char* type) {
  COLUMN c;
  StoreText(c.name, sizeof c.name, name);
  StoreText(c.comment, sizeof c.comment, comment);
  StoreText(c.unit, sizeof c.unit, unit);
  StoreText(c.type, sizeof c.type, type);
  const unsigned index = Slots();
  // Existing records must be widened before a cell is stored at the new index: with 3 columns they
  // grow from 30 to 40 bytes.
  m_cells.SetElementSize(kCellBytes * (index + 1));
  m_columns.push_back(c);
  // The conversion pads with zero bytes; the new cells of touched rows need their empty
  // marks (untouched rows read the new column as empty by their default).
  const COL_ENTRY empty;
  // Left as zeros, a cell would name edit entry 0 and file record 0 and could later show another
  // cell's value.
  for (uint32_t record = 0; record < m_cells.count(); ++record) {
    if (uint8_t* r = m_cells.GetItemBytes(record)) StoreCell(r + kCellBytes * index, empty);
  }
  for (CACHE_ROW_ENTRY& e : m_rowCache) {
    e.cells.resize(Slots());
    if (e.row != kNoRow) {
      COL_ENTRY cell;
      // A cached row must have all its cells in state 2; otherwise an edit in the new column would
      // be skipped when the row is displaced.
      cell.state = 2;
      cell.rowCache = static_cast<uint8_t>(&e - m_rowCache.data());
      SetCell(e.row, index, cell);
    }
  }
  ++m_columnCount;
  m_modified = true;
  return index;
}

unsigned CPODFile::AddRow() {
  if (m_columnCount == 0) return 0xFFFFFFFF;
  // Zero offset and length make every cell of the row empty by default.
  AppendRow(0, 0, 0);
  m_modified = true;
  return nDPs() - 1;
}

void CPODFile::AllocRows(unsigned rows) {
  // The argument is a total: with 5 rows, asking for 8 adds 3. Without a column in use AddRow
  // refuses and the loop ends.
  while (nDPs() < rows && AddRow() != 0xFFFFFFFF) {
  }
}

bool CPODFile::UpdateColumn(unsigned column, const char* name, const char* comment, const char* unit,
                            const char* type) {
  if (column >= Slots() || m_columns[column].inUse == 0) return false;
  COLUMN& c = m_columns[column];
  // Null leaves a text as it is, while one that is too long empties it.
  if (name != nullptr) StoreText(c.name, sizeof c.name, name);
  if (comment != nullptr) StoreText(c.comment, sizeof c.comment, comment);
  if (unit != nullptr) StoreText(c.unit, sizeof c.unit, unit);
  if (type != nullptr) StoreText(c.type, sizeof c.type, type);
  m_modified = true;
  return true;
}

bool CPODFile::GetColumnInfo(unsigned column, char** name, char** comment, char** unit, char** type) {
  if (column >= Slots() || m_columns[column].inUse == 0) return false;
  COLUMN& c = m_columns[column];
  // These point into the column itself, so adding a column may invalidate them.
  if (name != nullptr) *name = c.name;
  if (comment != nullptr) *comment = c.comment;
  if (unit != nullptr) *unit = c.unit;
  if (type != nullptr) *type = c.type;
  return true;
}

}  // namespace zvk
