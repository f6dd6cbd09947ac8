#pragma once
/// \file
/// POD parameter tables: named columns and many text rows in a SAF file. `CPODFile` keeps
/// only an index of where each row's line lies, parses rows on demand into a small cache
/// and holds edits in a small cache that overflows into a temporary file, so tables of
/// millions of rows load without being held in memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zvk/files/PersistedArray.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk {

class CTagFile;
class IFile;
class IFileSystem;

/// The table interface: columns, rows and text cells, with views that read and write a
/// column property or a cell like a string. Column indices count every column slot,
/// removed ones included. One thread at a time; even reading a cell changes the caches.
class IPODFile {
 public:
  class CColumn {
   public:
    /// One property of a column: 0 name, 1 comment, 2 unit, 3 type.
    class CProperty {
     public:
      CProperty(IPODFile* table, unsigned column, int kind) : m_table(table), m_column(column), m_kind(kind) {}
      /// The text, or null for a column that does not exist or is not in use.
      operator const char*() const;
      CProperty& operator=(const char* text);

     private:
      IPODFile* m_table;
      unsigned m_column;
      int m_kind;
    };
    /// One cell.
    class CValue {
     public:
      CValue(IPODFile* table, unsigned column, unsigned row) : m_table(table), m_column(column), m_row(row) {}
      /// The text, valid until the next table call; null for a cell that does not exist.
      operator const char*() const;
      /// The text read as an integer in automatic base; 0 for a cell that does not exist.
      operator int() const;
      CValue& operator=(const char* text);
      CValue& operator=(int number);
      CValue& operator=(const CValue& other);

     private:
      IPODFile* m_table;
      unsigned m_column;
      unsigned m_row;
    };

    CColumn(IPODFile* table, unsigned column)
        : name(table, column, 0), comment(table, column, 1), unit(table, column, 2), type(table, column, 3),
          m_table(table), m_column(column) {}
    CValue operator[](unsigned row) const { return CValue(m_table, m_column, row); }
    unsigned index() const { return m_column; }

    CProperty name;
    CProperty comment;
    CProperty unit;
    CProperty type;

   private:
    IPODFile* m_table;
    unsigned m_column;
  };

  virtual ~IPODFile() = default;
  virtual CSAFFile& GetHeader() = 0;
  virtual CTagFile* GetTagFile() = 0;
  /// An empty open table with a fresh header.
  virtual bool New() = 0;
  /// Reads a table; without `requireHeader` a text file without a SAF header loads too.
  virtual bool Load(IFileSystem* fs, const std::string& path, bool requireHeader) = 0;
  /// Writes the whole table to `path` (replacing it only once complete) and loads it from
  /// there; with `takeFileHeader` the header stored at `path` replaces this one first.
  virtual bool Save(IFileSystem* fs, const std::string& path, bool takeFileHeader, bool reserve) = 0;
  virtual void Destroy() = 0;
  virtual void RemoveRow(unsigned row) = 0;
  virtual void RemoveCol(unsigned column) = 0;
  virtual bool FindColumn(const char* name, unsigned& column) = 0;
  virtual unsigned AddColumn(const char* name, const char* comment, const char* unit, const char* type) = 0;
  /// The new row's index, or 0xFFFFFFFF on a table without a column in use.
  virtual unsigned AddRow() = 0;
  virtual void AllocRows(unsigned rows) = 0;
  virtual unsigned nDPs() = 0;
  virtual unsigned nParams() = 0;
  virtual unsigned GetColumnID(unsigned column) { return column; }
  virtual bool IsValid() = 0;
  virtual const char* GetValue(unsigned column, unsigned row) = 0;
  virtual bool PutValue(unsigned column, unsigned row, const char* text) = 0;
  virtual bool UpdateColumn(unsigned column, const char* name, const char* comment, const char* unit,
                            const char* type) = 0;
  virtual bool GetColumnInfo(unsigned column, char** name, char** comment, char** unit, char** type) = 0;

  unsigned nRows() { return nDPs(); }
  unsigned nCols() { return nParams(); }
  /// A null text or one longer than 511 bytes empties the error text.
  void SetError(const char* text);
  const char* GetError() const { return m_error.c_str(); }
  CColumn operator[](unsigned column) { return CColumn(this, column); }
  CColumn operator[](int column) { return CColumn(this, static_cast<unsigned>(column)); }
  /// The column of that name, added (comment "Unclassified", unit "None") when absent.
  CColumn operator[](const char* name);
  /// The unit-table index of the dictionary's unit for `tag`, or 0xFFFFFFFF.
  unsigned GetUnitConversionIndex(const char* tag);
  /// Whether `unit` is the dictionary's unit for `tag` (true when it names none).
  bool IsCorrectUnit(const char* tag, const char* unit);

 private:
  std::string m_error;
};

/// Splits `line` in place into at most `maxFields` fields: runs of tab, LF, CR, space,
/// ',', ';' and '|' separate, double quotes group. Returns the number found; the other
/// entries of `fields` point to an empty text.
int ScanLine(char* line, char** fields, int maxFields);
/// The index of a unit name (long or short form), or 0xFFFFFFFF.
unsigned GetIndex(const char* unit);

/// A POD table of any size. Cell states: 0 empty, 1 in the data file's line, 2 in the row
/// cache, 3 in the edit cache, 4 in the edit file, 5 column removed.
class CPODFile : public IPODFile {
 public:
  static constexpr unsigned kDiffCacheSize = 32;
  static constexpr unsigned kRowCacheSize = 64;
  /// Longest row line read, line end included; a table with a longer one does not load.
  static constexpr unsigned kLineBytes = 8192;
  /// Most columns a table may declare.
  static constexpr unsigned kMaxColumns = 4096;

  struct COLUMN {
    char name[128] = {};
    char comment[128] = {};
    char unit[64] = {};
    char type[64] = {};
    uint32_t inUse = 1;
  };
  struct COL_ENTRY {
    uint32_t state = 0;
    uint8_t rowCache = 0xFF;
    uint8_t diffCache = 0xFF;
    int32_t diffRecord = -1;
    void Init() { *this = COL_ENTRY{}; }
  };
  struct CACHE_COL_ENTRY {
    uint32_t flags = 0;
    char value[256] = {};
  };
  struct CACHE_ROW_ENTRY {
    std::vector<CACHE_COL_ENTRY> cells;
    uint32_t row = 0xFFFFFFFF;
  };
  struct DIFF_ENTRY {
    uint32_t row = 0xFFFFFFFF;
    uint32_t column = 0;
    char value[256] = {};
  };

  CPODFile();
  ~CPODFile() override;
  CPODFile(const CPODFile&) = delete;
  CPODFile& operator=(const CPODFile&) = delete;

  CSAFFile& GetHeader() override { return m_header; }
  CTagFile* GetTagFile() override { return m_tagFile; }
  bool New() override;
  bool Load(IFileSystem* fs, const std::string& path, bool requireHeader) override;
  bool Save(IFileSystem* fs, const std::string& path, bool takeFileHeader, bool reserve) override;
  void Destroy() override;
  void RemoveRow(unsigned row) override;
  void RemoveCol(unsigned column) override;
  bool FindColumn(const char* name, unsigned& column) override;
  unsigned AddColumn(const char* name, const char* comment, const char* unit, const char* type) override;
  unsigned AddRow() override;
  void AllocRows(unsigned rows) override;
  unsigned nDPs() override { return m_rows.count(); }
  unsigned nParams() override { return m_columnCount; }
  bool IsValid() override { return m_columnCount != 0; }
  const char* GetValue(unsigned column, unsigned row) override;
  bool PutValue(unsigned column, unsigned row, const char* text) override;
  bool UpdateColumn(unsigned column, const char* name, const char* comment, const char* unit,
                    const char* type) override;
  bool GetColumnInfo(unsigned column, char** name, char** comment, char** unit, char** type) override;

  bool IsOpen() const { return m_open; }
  bool IsModified() const { return m_modified; }
  /// Bytes one row costs at most on disk: its place (offset, length and a reference to
  /// its cells, 32 bits each) and, once it has been read or edited, 10 per column.
  static unsigned GetRowEntrySize(unsigned columns) { return kPlaceBytes + 10 * columns; }
  static constexpr unsigned kPlaceBytes = 12;
  /// Where a cell's value lives (for tests and diagnostics); 0xFFFFFFFF for no cell.
  unsigned CellState(unsigned column, unsigned row);

 private:
  struct SRowPlace {
    uint32_t offset;
    uint32_t length;
    uint32_t cells;  // record in m_cells plus one; 0 before the row is touched
  };
  COL_ENTRY DefaultCell(const SRowPlace& place, unsigned column) const;
  /// Copies a text that fits with its terminator; a longer or null one leaves empty text.
  static bool StoreText(char* destination, size_t size, const char* source);
  unsigned Slots() const { return static_cast<unsigned>(m_columns.size()); }
  SRowPlace Place(unsigned row);
  COL_ENTRY Cell(unsigned row, unsigned column);
  void SetCell(unsigned row, unsigned column, const COL_ENTRY& cell);
  void AppendRow(uint32_t offset, uint32_t length, uint32_t state);
  bool BuildRowIndex(int64_t start);
  bool ReadDescriptions(unsigned columns);
  /// Reads a row's line and splits it into `m_fields`; the number of fields, 0 for none.
  unsigned ScanRowLine(const SRowPlace& place);
  CACHE_ROW_ENTRY* MoveRowToCache(unsigned row);
  void MoveRowToDiffCache(unsigned entry);
  unsigned TakeDiffEntry();
  void MoveItemToDiffFile(unsigned entry);
  bool ReadDiffRecord(int32_t record, char* value);
  bool WriteTable(IFile& file);

  std::vector<COLUMN> m_columns;
  std::vector<DIFF_ENTRY> m_diffCache;
  std::vector<CACHE_ROW_ENTRY> m_rowCache;
  // One place record per row; a row's cell states get a record of their own in m_cells
  // only once the row is read or edited, so that loading writes 12 bytes a row.
  CPersistedArrayBase m_rows;
  CPersistedArrayBase m_cells;
  std::vector<char*> m_fields;
  unsigned m_rowCacheTurn = 0;
  std::vector<char> m_line;
  unsigned m_diffCacheTurn = 0;
  unsigned m_columnCount = 0;
  CSAFFile m_header;
  CTagFile* m_tagFile = nullptr;
  IFileSystem* m_dataFs = nullptr;
  std::unique_ptr<IFile> m_data;
  std::unique_ptr<IFile> m_diffFile;
  bool m_open = false;
  bool m_modified = false;
};

}  // namespace zvk
