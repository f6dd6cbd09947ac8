#pragma once
/// \file
/// `CSAFFile`: the text header of a SAF file (tags from "HdSize" to "DATA") in front of a
/// data section whose offset it records, with a reserve of pad lines so that headers of
/// large recordings are rewritten in place.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvk {

class CTagFile;
class IFile;
class IFileSystem;

/// One header tag.
struct SAF_TAG {
  std::string name;
  std::string value;
};

/// One header. Bound to a file (a file system and a path) after a successful path `Load`
/// or `Save`; binding decides whether `Save` rewrites in place, saves under a new name
/// with the data, or creates a header-only file. Never keeps a file open between calls.
/// Names are matched ASCII case-insensitively. One thread at a time.
class CSAFFile {
 public:
  /// A typed view of one tag by name; every read looks the tag up again, and assigning
  /// creates the tag in front of "DATA" when it is missing.
  class CTagValue {
   public:
    CTagValue(CSAFFile* owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
    bool Exists() const;
    /// The value, or empty text when the tag is missing.
    std::string ToString() const;
    operator std::string() const { return ToString(); }
    std::string ToPathString() const { return ToString(); }
    /// The value as a decimal integer (leading blanks, sign, digits, the rest ignored);
    /// `defaultValue` when the tag is missing, holds no number or lies outside 32 bits.
    long ToLong(int defaultValue) const;
    /// The value as a double; `defaultValue` when missing, not a number or out of range.
    double ToDouble(double defaultValue) const;
    CTagValue& operator=(const std::string& text);
    CTagValue& operator=(const char* text) { return *this = std::string(text ? text : ""); }
    CTagValue& operator=(int number);
    CTagValue& operator=(double number);

   private:
    CSAFFile* m_owner;
    std::string m_name;
  };

  /// Unbound, data position 0, no tags; takes the process-wide tag dictionary.
  CSAFFile();

  /// Exactly the tags "HdSize" "auto" and "DATA"; unless `keepFile`, also unbinds and
  /// sets the data position to 0.
  bool New(bool keepFile);
  /// Unbinds, data position 0, no tags.
  void Destroy();
  /// Unbinds and sets the data position to 0; the tags stay.
  void DropData();
  /// `dest.New(false)` and a copy of this header's tags between the first and the last.
  bool MakeDuplicate(CSAFFile& dest) const;

  /// Whether the file begins with "HDSize" in any letter case.
  static bool IsSAFFile(IFileSystem* fs, const std::string& path);
  /// Parses a header from the start of an open file; the header is left unbound.
  bool Load(IFile* file);
  /// Loads and binds on success; false, unbound and empty when the file cannot be opened.
  bool Load(IFileSystem* fs, const std::string& path);
  bool Load(const std::string& path);
  /// Reads one line of at most `size` bytes and splits it into `tag`.
  static bool GetTag(IFile& file, SAF_TAG& tag, char* buffer, int size);
  /// Splits one line: name up to the first space, value after the following spaces with
  /// trailing spaces removed.
  static void SplitLine(const char* line, SAF_TAG& tag);

  /// Writes the header to `path`: in place when bound to that path (any letter case) and
  /// file system or when `path` is empty; under a new name with the data section when
  /// bound elsewhere; a header-only file when unbound (2048 pad bytes with `reserve`).
  /// False on any failed open, move or write; the binding and data position then stay.
  /// New files are complete before they replace anything.
  bool Save(IFileSystem* fs, const std::string& path, bool reserve);
  bool Save(const std::string& path, bool reserve);
  /// Rewrites the bound file in place.
  bool Save();
  /// Rewrites the header at the start of an open file whose data begins at
  /// `dataPosition`, moving the data only when the spare space leaves 16 to 4096 bytes,
  /// and stores the new data position. False when a move or write fails.
  bool Update(IFile* file, unsigned& dataPosition, bool reserve);
  /// `dataPosition = 0`, then `Update`.
  bool SaveTo(IFile* file, unsigned& dataPosition, bool reserve);

  unsigned nTags() const { return static_cast<unsigned>(m_tags.size()); }
  /// The tag at `index`, which must be below `nTags()`.
  SAF_TAG& operator[](unsigned index) { return m_tags[index]; }
  const SAF_TAG& operator[](unsigned index) const { return m_tags[index]; }
  CTagValue operator[](const std::string& name) { return CTagValue(this, name); }
  CTagValue operator[](const char* name) { return CTagValue(this, name ? name : ""); }
  bool FindTag(const std::string& name, SAF_TAG*& tag);
  bool FindTag(const std::string& name, unsigned& index) const;
  std::optional<std::string> GetTagValue(const std::string& name) const;
  /// Sets the first matching tag or inserts one in front of the last; false on a header
  /// without tags.
  bool SetTagValue(const std::string& name, const std::string& value);
  bool SetTagValue(unsigned index, const std::string& value);
  /// Inserts in front of the last tag without looking for the name.
  bool AddTag(const std::string& name, const std::string& value);
  bool RemoveTag(const std::string& name);
  bool RemoveTag(unsigned index);

  /// Gathers the "group" tags (with their "groupcomment" tags) after "HdSize".
  bool BubbleGroups();
  /// Gathers the groups, then puts every other tag behind the group of its dictionary
  /// category in dictionary order; with `regroup` a missing group gets a "Group" tag.
  bool SortByGroups(bool regroup);

  unsigned GetDataPosition() const { return m_dataPosition; }
  std::string GetFilename() const { return m_fileName; }
  IFileSystem* GetFileSystem() const { return m_fileSystem; }
  CTagFile* GetTagFile() const { return m_tagFile; }

  /// Bytes the header's lines take apart from the pad block.
  uint32_t HeaderSize() const;
  /// The pad block of `size` bytes (0 or at least 15).
  static std::string PadBlock(uint32_t size);

 private:
  using Positions = std::array<int32_t, 17>;
  bool WriteHeader(IFile& file, uint32_t pad, unsigned& dataPosition) const;
  bool SaveAs(IFileSystem* fs, const std::string& path);
  bool SaveInPlace();
  bool SaveUnbound(IFileSystem* fs, const std::string& path, bool reserve);
  int32_t GatherGroups(Positions& start, Positions& end);
  void MoveTag(size_t from, size_t to);

  std::string m_fileName;
  IFileSystem* m_fileSystem = nullptr;
  unsigned m_dataPosition = 0;
  CTagFile* m_tagFile = nullptr;
  std::vector<SAF_TAG> m_tags;
};

}  // namespace zvk
