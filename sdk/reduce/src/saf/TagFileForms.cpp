// The dictionary's two file forms: binary ("TAGF", versions 0 to 3 read, 3 written) and
// XML (root "TagFile", one "TagEntry" element per entry).

#include <cmath>
#include <memory>

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/StagedFile.h"
#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/reduce/TagFile.h"

namespace zvk {

namespace {

constexpr unsigned char kVersion = 3;
constexpr uint32_t kOpenRead = 0x12;
constexpr uint32_t kOpenCreate = 0x28;

// A bound truncated toward zero, kept inside the 64-bit range (NaN gives 0).
int64_t TruncatedBound(double v) {
  if (std::isnan(v)) return 0;
  // The limit as a double is 2^63, one above INT64_MAX, so a cast at or beyond it would be
  // undefined and the value is clamped first. NaN needs its own test because it fails both
  // comparisons.
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// This test and the two below read the flag word alone, so Save and Load agree on which optional
// blocks an entry has. Bits 0x0006 are Int16 and Int32.
bool HasIntegerBounds(unsigned flags) { return (flags & 0x0006) != 0 && (flags & 0x2000) != 0; }
bool HasFloatBounds(unsigned flags) {
  return (flags & 0x0006) == 0 && (flags & 0x2000) != 0 && (flags & 0x0090) != 0;
}
bool HasTextValues(unsigned flags) { return (flags & 0x0001) != 0 && (flags & 0xC000) != 0; }

template <class F>
bool WithFile(IFileSystem* fs, const std::string& path, uint32_t flags, F&& body) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, flags);
  if (!file) return false;
  bool ok = body(file.get());
  // Closing comes before flushFailed is asked, so a failure that shows up on closing counts too.
  file->Close();
  return ok && !file->flushFailed();
}

// Writes through a staged file, so a failed save leaves the file it replaces as it was.
template <class F>
bool WithNewFile(IFileSystem* fs, const std::string& path, F&& body) {
  if (fs == nullptr) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kOpenCreate);
  if (!file) return false;
  if (!body(file.get())) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

}  // namespace

// The order of the fields is the file layout and must stay in step with Load at version 3: name,
// flags, description, four single bytes, then the bounds and the text values if the flags call for
// them.
bool CTagEntry::Save(IFile& file) const {
  const unsigned short flags = Flags();
  if (!file.PutString(m_name) || !file.PutWORD(flags) || !file.PutString(m_description)) return false;
  if (!file.PutBYTE(static_cast<unsigned char>(m_category)) || !file.PutBYTE(static_cast<unsigned char>(m_units)) ||
      !file.PutBYTE(static_cast<unsigned char>(m_writeMode)) || !file.PutBYTE(static_cast<unsigned char>(m_location)))
    return false;
  if (HasIntegerBounds(flags)) {
    // Whole-number types lose the fraction of a bound: -2.9 is stored as -2.
    if (!file.PutInt64(TruncatedBound(m_low)) || !file.PutInt64(TruncatedBound(m_high))) return false;
  } else if (HasFloatBounds(flags)) {
    if (!file.PutDouble(m_low) || !file.PutDouble(m_high)) return false;
  }
  if (HasTextValues(flags)) {
    if (!file.PutDWORD(static_cast<unsigned>(m_textValues.size()))) return false;
    for (const std::string& v : m_textValues) {
      if (!file.PutString(v)) return false;
    }
  }
  return true;
}

// Expects a fresh entry, as LoadBinary gives it: text values are appended, and bounds stay as they
// were when the flags announce none.
bool CTagEntry::Load(IFile& file, unsigned char version) {
  unsigned short flags = 0;
  if (!file.GetString(m_name) || !file.GetWORD(flags) || !file.GetString(m_description)) return false;
  // The highest bit wins, and Text comes last because its bit may be set next to a numeric one:
  // 0x4003 is Int16 with suggestions.
  m_dataType = (flags & 0x0010)   ? Flt64
               : (flags & 0x0008) ? Flt32
               : (flags & 0x0004) ? Int32
               : (flags & 0x0002) ? Int16
                                  : Text;
  m_textValuesMode = (flags & 0x8000) ? UseAsBounds : (flags & 0x4000) ? UseAsSuggestions : Disabled;
  m_useBounds = (flags & 0x2000) != 0;
  unsigned char category = 0;
  unsigned char units = 0;
  unsigned char writeMode = 0;
  // The byte is stored at version 3. Without it, version 0 entries get 1 (Include in the table)
  // and those of versions 1 and 2 get 0 (Header).
  unsigned char location = version == 0 ? 1 : 0;
  bool ok = true;
  // Version 1 has category and write mode, version 2 puts units between them, version 3 adds
  // location at the end. The tests follow the byte order in the file, so they cannot be grouped by
  // version.
  if (version >= 1) ok = ok && file.GetBYTE(category);
  if (version >= 2) ok = ok && file.GetBYTE(units);
  if (version >= 1) ok = ok && file.GetBYTE(writeMode);
  if (version >= 3) ok = ok && file.GetBYTE(location);
  if (!ok) return false;
  m_category = static_cast<CATEGORY>(category);
  m_units = static_cast<UNITS>(units);
  m_writeMode = static_cast<WRITE_MODE>(writeMode);
  m_location = static_cast<LOCATION>(location);
  if (HasIntegerBounds(flags)) {
    int64_t low = 0;
    int64_t high = 0;
    if (!file.GetInt64(low) || !file.GetInt64(high)) return false;
    m_low = static_cast<double>(low);
    m_high = static_cast<double>(high);
  } else if (HasFloatBounds(flags)) {
    if (!file.GetDouble(m_low) || !file.GetDouble(m_high)) return false;
  }
  if (HasTextValues(flags)) {
    unsigned count = 0;
    if (!file.GetDWORD(count)) return false;
    // Each value takes at least its 4-byte count, so a count beyond the bytes left is
    // refused before anything grows.
    if (uint64_t{count} * 4 > static_cast<uint64_t>(std::max<int64_t>(0, file.GetRemaining()))) return false;
    for (unsigned i = 0; i < count; ++i) {
      std::string value;
      if (!file.GetString(value)) return false;
      // A stored string may hold a null character; the text from the first one on is dropped.
      m_textValues.push_back(value.substr(0, value.find('\0')));
    }
  }
  return true;
}

bool CTagEntry::Save(CXMLFile& xml) const {
  // The document takes over the node when Insert succeeds; until then it belongs to this method,
  // which has to delete it on failure. The children follow the same rule towards the node.
  auto* node = new CXMLFile::CNode("TagEntry");
  auto& a = node->attributes;
  a.Append("Name", m_name);
  a.Append("Description", m_description);
  a.Append("DataType", DataTypeToStr(m_dataType));
  a.Append("UseNumericBounds", CBool::ToString(m_useBounds));
  // The XML form writes both bounds whatever the type and flag; the binary form writes only those
  // its flag tests allow.
  a.Append("LowBound", CFlt64::ToString(m_low));
  a.Append("HighBound", CFlt64::ToString(m_high));
  a.Append("TextValuesMode", TextValuesModeToStr(m_textValuesMode));
  a.Append("Category", CategoryToStr(m_category));
  a.Append("WriteMode", WriteModeToStr(m_writeMode));
  a.Append("Units", UnitsToStr(m_units));
  a.Append("Location", LocationToStr(m_location));
  for (const std::string& v : m_textValues) {
    auto* child = new CXMLFile::CNode("TextValue", v);
    if (!node->InsertChild(child, false)) delete child;
  }
  if (!xml.Insert(node, true)) {
    delete node;
    return false;
  }
  return true;
}

bool CTagEntry::Load(CXMLFile& xml) {
  CXMLFile::CNode* node = xml.GetCurr();
  // The caller has to place the document's cursor on the element first; with a pending child or
  // another kind of node the entry is left unchanged.
  if (node == nullptr || xml.childPending || node->type != CXMLFile::NODE_ELEMENT ||
      !ascii_case_equals(node->name, "TagEntry"))
    return false;
  m_name = node->GetAttribute("Name");
  m_description = node->GetAttribute("Description");
  // Text missing from a table gives that table's first entry, so a strange attribute does not fail
  // the load.
  m_dataType = StrToDataType(node->GetAttribute("DataType"));
  m_textValuesMode = StrToTextValuesMode(node->GetAttribute("TextValuesMode"));
  m_category = StrToCategory(node->GetAttribute("Category"));
  m_writeMode = StrToWriteMode(node->GetAttribute("WriteMode"));
  m_units = StrToUnits(node->GetAttribute("Units"));
  m_location = StrToLocation(node->GetAttribute("Location"));
  m_useBounds = CBool::Parse(node->GetAttribute("UseNumericBounds").c_str());
  m_low = CFlt64::Parse(node->GetAttribute("LowBound").c_str());
  m_high = CFlt64::Parse(node->GetAttribute("HighBound").c_str());
  m_textValues.clear();
  for (CXMLFile::CNode* c = node->FirstChild(); c != nullptr; c = c->Next()) {
    if (c->type == CXMLFile::NODE_ELEMENT && c->name == "TextValue") m_textValues.push_back(c->GetValue());
  }
  return true;
}

bool CTagFile::Save(IFile* file) {
  if (file == nullptr) return false;
  // Sorting on save changes the dictionary itself, so indexes taken before may point at other
  // entries.
  Sort();
  if (!file->WriteBytes("TAGF", 4) || !file->PutBYTE(kVersion) ||
      !file->PutDWORD(static_cast<unsigned>(m_entries.size())))
    return false;
  for (const CTagEntry& e : m_entries) {
    if (!e.Save(*file)) return false;
  }
  return true;
}

bool CTagFile::Save(IFileSystem* fs, const std::string& path) {
  return WithNewFile(fs, path, [this](IFile* f) { return Save(f); });
}
bool CTagFile::Save(const std::string& path) { return Save(fileSystem(), path); }

bool CTagFile::SaveXML(IFile* file) {
  if (file == nullptr) return false;
  Sort();
  CXMLFile doc;
  auto* decl = new CXMLFile::CNode(CXMLFile::NODE_PROCESSING_INSTRUCTION, "xml",
                                   {{"version", "1.0"}, {"encoding", "UTF-8"}});
  if (!doc.Insert(decl, true)) {
    delete decl;
    return false;
  }
  auto* root = new CXMLFile::CNode("TagFile");
  if (!doc.Insert(root, true)) {
    delete root;
    return false;
  }
  // Moves below the root, so that each entry inserts itself as a child of it, where LoadXML looks
  // for them.
  doc.Child(true);
  for (const CTagEntry& e : m_entries) {
    if (!e.Save(doc)) return false;
  }
  doc.Parent();
  return doc.Save(file);
}

bool CTagFile::SaveXML(IFileSystem* fs, const std::string& path) {
  return WithNewFile(fs, path, [this](IFile* f) { return SaveXML(f); });
}
bool CTagFile::SaveXML(const std::string& path) { return SaveXML(fileSystem(), path); }

bool CTagFile::Load(IFile* file) {
  // Cleared even before the file is checked, so a failed load leaves an empty dictionary and not
  // the former entries.
  m_entries.clear();
  if (file == nullptr) return false;
  char magic[4] = {};
  const bool binary = file->Read(magic, 4) == 4 && std::equal(magic, magic + 4, "TAGF");
  // Both loaders start from the first byte, and LoadBinary checks the magic again, so the bytes
  // read here must be given back.
  file->Seek(0, 1);
  return binary ? LoadBinary(file) : LoadXML(file);
}

bool CTagFile::Load(IFileSystem* fs, const std::string& path) {
  m_entries.clear();
  return WithFile(fs, path, kOpenRead, [this](IFile* f) { return Load(f); });
}
bool CTagFile::Load(const std::string& path) { return Load(fileSystem(), path); }

bool CTagFile::LoadBinary(IFile* file) {
  m_entries.clear();
  if (file == nullptr) return false;
  char magic[4] = {};
  unsigned char version = 0;
  unsigned count = 0;
  if (file->Read(magic, 4) != 4 || !std::equal(magic, magic + 4, "TAGF")) return false;
  if (!file->GetBYTE(version) || version > kVersion || !file->GetDWORD(count)) return false;
  // Entries are read one at a time, so a stated count never allocates on its own.
  for (unsigned i = 0; i < count; ++i) {
    CTagEntry entry;
    if (!entry.Load(*file, version)) {
      // One bad entry drops the ones read before it, so the result is either complete or empty.
      m_entries.clear();
      return false;
    }
    m_entries.push_back(std::move(entry));
  }
  // FindTag needs name order, and the file may hold any order.
  Sort();
  return true;
}

bool CTagFile::LoadBinary(IFileSystem* fs, const std::string& path) {
  m_entries.clear();
  return WithFile(fs, path, kOpenRead, [this](IFile* f) { return LoadBinary(f); });
}
bool CTagFile::LoadBinary(const std::string& path) { return LoadBinary(fileSystem(), path); }

bool CTagFile::LoadXML(IFile* file) {
  m_entries.clear();
  if (file == nullptr) return false;
  CXMLFile doc;
  if (!doc.Load(file)) return false;
  // The top level can hold the XML declaration ahead of the root element, so the siblings are
  // walked until TagFile turns up.
  CXMLFile::CNode* root = doc.root;
  while (root != nullptr && (root->type != CXMLFile::NODE_ELEMENT || root->name != "TagFile")) root = root->Next();
  if (root == nullptr) return false;
  for (CXMLFile::CNode* n = root->FirstChild(); n != nullptr; n = n->Next()) {
    if (n->type != CXMLFile::NODE_ELEMENT || n->name != "TagEntry") continue;
    // The entry reads from the document's cursor, not from a node passed in, so the cursor has to
    // follow the loop.
    doc.SetCurr(n);
    CTagEntry entry;
    entry.Load(doc);
    m_entries.push_back(std::move(entry));
  }
  Sort();
  return true;
}

bool CTagFile::LoadXML(IFileSystem* fs, const std::string& path) {
  m_entries.clear();
  return WithFile(fs, path, kOpenRead, [this](IFile* f) { return LoadXML(f); });
}
bool CTagFile::LoadXML(const std::string& path) { return LoadXML(fileSystem(), path); }

}  // namespace zvk
