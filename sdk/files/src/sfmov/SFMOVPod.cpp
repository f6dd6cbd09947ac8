// Movie-wide access to the presets' POD parameter tables: columns by movie-wide index or
// name, cells by preset and row or by global frame number.

#include <cstring>
#include <strings.h>

#include "zvk/files/SFMOVImagerFile.h"

namespace zvk::file {

// Translates movie-wide column numbers into each preset's own through m_podColumns, then passes
// reads and writes on to that preset's table. BuildPODColumnMap fills the map when a movie opens
// and AddPODColumn extends it. GetPODValue and SetPODValue share PODAddress, which also turns a
// global frame number into a preset and a row. WritePODLine bypasses the map and sends text to the
// preset's output.
unsigned CSFMOVImagerFile::GetPODColumn(const char* name, int) {
  if (name == nullptr) return 0xFFFFFFFFu;
  for (size_t c = 0; c < m_podColumns.size(); ++c) {
    if (strcasecmp(m_podColumns[c].name, name) == 0) return static_cast<unsigned>(c);
  }
  return 0xFFFFFFFFu;
}

unsigned CSFMOVImagerFile::nPODCols(int) { return static_cast<unsigned>(m_podColumns.size()); }

bool CSFMOVImagerFile::GetPODColumnInfo(unsigned column, char** name, char** unit, char** comment, char** type, int) {
  if (column >= m_podColumns.size()) return false;
  // The first open table answers for the movie.
  for (int q = 0; q < kPresets; ++q) {
    if (!m_pod[q].IsOpen()) continue;
    // The table takes the comment before the unit, unlike this method's own parameters.
    return m_pod[q].GetColumnInfo(static_cast<unsigned>(m_podColumns[column].column[q]), name, comment, unit, type);
  }
  return false;
}

unsigned CSFMOVImagerFile::AddPODColumn(const char* name, const char* unit, const char* comment, const char* type,
                                        int) {
  const unsigned index = static_cast<unsigned>(m_podColumns.size());
  m_podColumns.emplace_back();
  POD_COL_MAP& entry = m_podColumns.back();
  // The strict comparison leaves room for the terminating zero.
  if (name != nullptr && std::strlen(name) < sizeof(entry.name)) std::strcpy(entry.name, name);
  unsigned result = index;
  for (int q = 0; q < kPresets; ++q) {
    if (!m_pod[q].IsOpen()) continue;
    const unsigned column = m_pod[q].AddColumn(name, comment, unit, type);
    entry.column[q] = static_cast<int32_t>(column);
    // One table's failure makes the whole call report failure, though the remaining tables are
    // still tried.
    if (column == 0xFFFFFFFFu) result = 0xFFFFFFFFu;
  }
  return result;
}

int CSFMOVImagerFile::AddPODRow(int preset) {
  if (preset < 0 || preset >= kPresets) return -1;
  return static_cast<int>(m_pod[preset].AddRow());
}

bool CSFMOVImagerFile::PODAddress(unsigned column, unsigned row, int preset, int& q, unsigned& tableColumn,
                                  unsigned& tableRow) {
  if (column >= m_podColumns.size()) return false;
  if (preset == -1) {
    // Must precede the count check, which relies on the map being brought up to this row.
    UpdateSFMap(row);
    if (row >= m_sfInfo.count()) return false;
    const SF_INFO item = *m_sfInfo.GetItem(row);
    // If global row 5 maps to preset 1, frame 2, the cell is read from row 2 of preset 1's table.
    q = item.preset;
    tableRow = item.presetFrame;
  } else if (preset >= 0 && preset < kPresets) {
    q = preset;
    tableRow = row;
  } else {
    return false;
  }
  if (q >= kPresets || !m_pod[q].IsOpen()) return false;
  tableColumn = static_cast<unsigned>(m_podColumns[column].column[q]);
  return true;
}

const char* CSFMOVImagerFile::GetPODValue(unsigned column, unsigned row, int preset) {
  int q = 0;
  unsigned tableColumn = 0, tableRow = 0;
  if (!PODAddress(column, row, preset, q, tableColumn, tableRow)) return nullptr;
  return m_pod[q].GetValue(tableColumn, tableRow);
}

void CSFMOVImagerFile::SetPODValue(unsigned column, unsigned row, const char* text, int preset) {
  int q = 0;
  unsigned tableColumn = 0, tableRow = 0;
  if (PODAddress(column, row, preset, q, tableColumn, tableRow)) m_pod[q].PutValue(tableColumn, tableRow, text);
}

bool CSFMOVImagerFile::WritePODLine(int preset, const char* text) {
  // The cast turns a negative preset into a huge number, so one comparison covers both ends.
  if (static_cast<unsigned>(preset) >= kPresets || text == nullptr) return false;
  // On a movie being written the preset's files come into being with its first line.
  CreatePreset(preset);
  if (!m_podOut[preset]) return false;
  m_podOut[preset]->WriteString(text);
  return true;
}

}  // namespace zvk::file
