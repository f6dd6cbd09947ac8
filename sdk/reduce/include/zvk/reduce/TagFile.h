#pragma once
/// \file
/// The tag dictionary: descriptions of the header tags SAF files may carry, looked up by
/// name or by name pattern, in a binary ("TAGF") and an XML ("TagFile") file form.

#include <string>
#include <vector>

namespace zvk {

class CXMLFile;
class IFile;
class IFileSystem;

/// One dictionary entry: a plain value. The setters store what they are given; an
/// enumeration value out of range is mapped only where it becomes text or a flag.
class CTagEntry {
 public:
  enum DATA_TYPE : int { Text = 0, Int16 = 1, Int32 = 2, Flt32 = 3, Flt64 = 4 };
  enum TEXT_VALUES_MODE : int { Disabled = 0, UseAsBounds = 1, UseAsSuggestions = 2 };
  enum LOCATION : int { Header = 0, Include = 1, Default = 2 };
  enum WRITE_MODE : int { PromptForUpdate = 0, ChangeCurrentOnly = 1, ChangeAll = 2, ReadOnly = 3 };
  enum UNITS : int { None = 0 };
  enum CATEGORY : int { MiscTags = 0, CommentTags = 17 };

  /// Null-ended string tables in value order: the file vocabulary of the XML form.
  static const char* const cszDataTypes[];
  static const char* const cszTextValuesModes[];
  static const char* const cszCategories[];
  static const char* const cszWriteModes[];
  static const char* const cszUnits[];
  static const char* const cszLocations[];

  CTagEntry() = default;

  void SetName(const std::string& name) { m_name = name; }
  std::string GetName() const { return m_name; }
  const std::string& name() const { return m_name; }
  void SetDescription(const std::string& text) { m_description = text; }
  std::string GetDescription() const { return m_description; }
  void SetNumericBounds(bool use, double low, double high);
  void GetNumericBounds(bool& use, double& low, double& high) const;
  void SetDataType(DATA_TYPE type) { m_dataType = type; }
  DATA_TYPE GetDataType() const { return m_dataType; }
  void SetTextValuesMode(TEXT_VALUES_MODE mode) { m_textValuesMode = mode; }
  TEXT_VALUES_MODE GetTextValuesMode() const { return m_textValuesMode; }
  void SetCategory(CATEGORY category) { m_category = category; }
  CATEGORY GetCategory() const { return m_category; }
  void SetWriteMode(WRITE_MODE mode) { m_writeMode = mode; }
  WRITE_MODE GetWriteMode() const { return m_writeMode; }
  void SetUnits(UNITS units) { m_units = units; }
  UNITS GetUnits() const { return m_units; }
  void SetLocation(LOCATION location) { m_location = location; }
  LOCATION GetLocation() const { return m_location; }

  /// Appends a text value; duplicates are allowed.
  void AddTextValue(const std::string& value) { m_textValues.push_back(value); }
  /// Ignores an index at or beyond the count.
  void RemoveTextValue(unsigned index);
  void RemoveAllTextValues() { m_textValues.clear(); }
  /// Empty text for an index at or beyond the count.
  std::string GetTextValue(unsigned index) const;
  unsigned nTextValues() const { return static_cast<unsigned>(m_textValues.size()); }

  /// Writes the entry in the binary form (current layout); false at the first failed write.
  bool Save(IFile& file) const;
  /// Reads one entry of the binary form in the layout of `version` (0 to 3). False when
  /// the stream ends inside the entry or a length or count exceeds the bytes left.
  bool Load(IFile& file, unsigned char version);
  /// Inserts a "TagEntry" element after the document's cursor (or as its first child when
  /// it was told to descend) and moves the cursor there.
  bool Save(CXMLFile& xml) const;
  /// Fills the entry from the "TagEntry" element under the cursor; false, unchanged,
  /// when there is none.
  bool Load(CXMLFile& xml);

  /// The table string of a value; out of range gives value 0's (for locations "Include").
  static std::string DataTypeToStr(DATA_TYPE value);
  static std::string TextValuesModeToStr(TEXT_VALUES_MODE value);
  static std::string CategoryToStr(CATEGORY value);
  static std::string LocationToStr(LOCATION value);
  static std::string UnitsToStr(UNITS value);
  static std::string WriteModeToStr(WRITE_MODE value);
  /// The value of a table string (ASCII case-insensitive); false and 0 when none matches.
  static bool StrToDataType(const std::string& text, DATA_TYPE& value);
  static bool StrToTextValuesMode(const std::string& text, TEXT_VALUES_MODE& value);
  static bool StrToCategory(const std::string& text, CATEGORY& value);
  static bool StrToLocation(const std::string& text, LOCATION& value);
  static bool StrToUnits(const std::string& text, UNITS& value);
  static bool StrToWriteMode(const std::string& text, WRITE_MODE& value);
  static DATA_TYPE StrToDataType(const std::string& text);
  static TEXT_VALUES_MODE StrToTextValuesMode(const std::string& text);
  static CATEGORY StrToCategory(const std::string& text);
  static LOCATION StrToLocation(const std::string& text);
  static UNITS StrToUnits(const std::string& text);
  static WRITE_MODE StrToWriteMode(const std::string& text);

  /// The binary flags word of this entry.
  unsigned short Flags() const;

 private:
  std::string m_name;
  std::string m_description;
  DATA_TYPE m_dataType = Text;
  bool m_useBounds = false;
  double m_low = 0.0;
  double m_high = 0.0;
  TEXT_VALUES_MODE m_textValuesMode = Disabled;
  std::vector<std::string> m_textValues;
  CATEGORY m_category = MiscTags;
  WRITE_MODE m_writeMode = PromptForUpdate;
  UNITS m_units = None;
  LOCATION m_location = Header;
};

/// The dictionary: entries kept in name order (ASCII case-insensitive), which the lookups
/// need. Copies are deep. No lock: a dictionary being changed or saved (saving sorts)
/// must not be read at the same time.
class CTagFile {
 public:
  CTagFile() = default;

  unsigned nTagEntries() const { return static_cast<unsigned>(m_entries.size()); }
  /// The entry at `index`; beyond the count, one shared default entry that callers only read.
  const CTagEntry& GetTagEntry(unsigned index) const;
  const CTagEntry& operator[](unsigned index) const { return GetTagEntry(index); }
  CTagEntry& GetTagEntry(unsigned index);
  CTagEntry& operator[](unsigned index) { return GetTagEntry(index); }
  /// Appends a copy unless an entry of the same name (ASCII case-insensitive) exists;
  /// the list is not sorted again.
  bool AddTagEntry(const CTagEntry& entry);
  /// Ignores an index at or beyond the count; keeps the order.
  void RemoveTagEntry(unsigned index);
  /// Puts the entries in name order.
  void Sort();

  /// The entry that describes `name` (a binary search; pattern entries match when probed).
  bool FindTag(const std::string& name, unsigned& index) const;
  /// Whether `name` is described by an entry of the comment category.
  bool IsComment(const std::string& name) const;
  /// Appends the numbers that the placeholders of entry `index` capture in `name`; false
  /// for a pattern with an unclosed placeholder.
  bool GetVars(const std::string& name, unsigned index, std::vector<int>& values) const;
  /// Negative, zero or positive as `a` orders before, with or after `b`.
  int CompareTags(const std::string& a, const std::string& b) const;

  /// The binary form. Saving sorts first; false when a write fails.
  bool Save(IFile* file);
  bool SaveBinary(IFile* file) { return Save(file); }
  bool Save(IFileSystem* fs, const std::string& path);
  bool SaveBinary(IFileSystem* fs, const std::string& path) { return Save(fs, path); }
  bool Save(const std::string& path);
  bool SaveBinary(const std::string& path) { return Save(path); }
  /// The XML form; saving sorts first.
  bool SaveXML(IFile* file);
  bool SaveXML(IFileSystem* fs, const std::string& path);
  bool SaveXML(const std::string& path);
  /// Either form, told apart by the "TAGF" magic. Every load starts empty; after a
  /// failed one the dictionary is empty.
  bool Load(IFile* file);
  bool Load(IFileSystem* fs, const std::string& path);
  bool Load(const std::string& path);
  /// The binary form only. False for a wrong magic, a version above 3, or a stream that
  /// ends inside the entries (the dictionary is then empty too).
  bool LoadBinary(IFile* file);
  bool LoadBinary(IFileSystem* fs, const std::string& path);
  bool LoadBinary(const std::string& path);
  /// The XML form only.
  bool LoadXML(IFile* file);
  bool LoadXML(IFileSystem* fs, const std::string& path);
  bool LoadXML(const std::string& path);

 private:
  std::vector<CTagEntry> m_entries;
};

/// The process-wide dictionary, built empty on the first call (safe against concurrent
/// first calls) and never filled by the system.
CTagFile* GetTagFile();

}  // namespace zvk
