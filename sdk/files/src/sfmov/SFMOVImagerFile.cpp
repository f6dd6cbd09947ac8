// The SFMOV object's life, its registration and recogniser, the element-type names, the
// merged header keys and the small helpers the other SFMOV sources share.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "SFMOVLayout.h"
#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace zvk::file {

namespace sfmov {

namespace {

// Reads numbers out of header text, keeps side-file names inside the movie's folder, translates
// element-type names and decides whether a file can be opened as an SFMOV movie. CanOpen judges a
// path from its headers alone and leaves the object's members untouched. While a movie opens,
// MergeHeader folds each preset's headers into m_tags, and the GetTagValue overloads answer from
// that one list. The two file-level switches are shared by all objects, and both CanOpen and Open
// obey them.
size_t SkipBlanks(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\f' || text[i] == '\v'))
    ++i;
  return i;
}

}  // namespace

bool ParseLong(const std::string& text, int64_t& value) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // At least one digit must follow the sign, so "-" and "abc" fail and leave `value` untouched.
  // Text after the digits is ignored: "12 mm" gives 12.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  uint64_t magnitude = 0;
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min<uint64_t>(kLimit, magnitude * 10 + static_cast<uint64_t>(text[i] - '0'));
  }
  if (negative) {
    // 2^63 has no positive int64_t to negate, so that magnitude is given the minimum directly;
    // "-5" takes the other arm and gives -5.
    value = magnitude >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
  } else {
    value = magnitude >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
  }
  return true;
}

bool ParseDouble(const std::string& text, double& value) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars reads the C locale's form whatever the process locale says.
  const char* begin = text.data() + i;
  // from_chars accepts neither leading blanks nor a '+', hence the skipping above. It leaves
  // `value` alone when it fails.
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  // A number beyond the range of a double counts as none.
  if (result.ec != std::errc() || result.ptr == begin) return false;
  if (negative) value = -value;
  return true;
}

std::string InsideName(const std::string& name) {
  if (name.empty() || ::IsSlash(name.front())) return {};
  if (name.size() >= 2 && name[1] == ':') return {};
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && !::IsSlash(name[end])) ++end;
    // Only a whole element of two dots is refused: "cal/../x" fails at its second element, while
    // "cal..old/x" passes.
    if (end - start == 2 && name.compare(start, 2, "..") == 0) return {};
    start = end + 1;
  }
  return name;
}

std::string SideFilePath(const std::string& directory, const std::string& name) {
  const std::string inside = InsideName(name);
  if (inside.empty()) return {};
  return path::MakePath(directory, inside, '/');
}

bool MoveOnFileSystem(IFileSystem* fs, const std::string& from, const std::string& to) {
  if (fs == nullptr || from.empty() || to.empty() || from == to) return false;
  if (!fs->IsFile(from) || fs->FileExists(to)) return false;
  if (auto* local = dynamic_cast<CFileSystem*>(fs)) return local->Move(from, to);
  if (!IFileSystem::Copy(fs, from, fs, to, false)) return false;
  // The source goes only after the copy has succeeded, so a failed copy never costs the original.
  if (fs->RemoveFile(from)) return true;
  fs->RemoveFile(to);
  return false;
}

}  // namespace sfmov

namespace {

bool s_enabled = true;
bool s_nonZentrixFileSupport = true;

struct SDaTypeName {
  const char* name;
  EDataType type;
};
// The names do not line up with the enumerators: "Int8" in a header means unsigned bytes and
// "SInt8" signed ones. Both lookups below use this table, so a new row serves reading and writing
// alike.
constexpr SDaTypeName kDaTypes[] = {
    {"Int8", UInt8},   {"SInt8", Int8},   {"Int16", Int16}, {"UInt16", UInt16},
    {"Int32", Int32},  {"UInt32", UInt32}, {"Int64", Int64}, {"Flt32", Flt32},
    {"Flt64", Flt64},  {"RGB24", RGB24},  {"RGB48", RGB48},
};

}  // namespace

EDataType SAFGetDaType(const std::string& name) {
  for (const SDaTypeName& entry : kDaTypes) {
    if (ascii_case_equals(name, entry.name)) return entry.type;
  }
  // LoadPreset refuses a movie whose type comes back as this value.
  return InvalidDataType;
}

std::string SAFDaTypeName(EDataType type) {
  // Signed bytes are read as "SInt8" but never written: the movie has no such type.
  if (type == Int8) return {};
  for (const SDaTypeName& entry : kDaTypes) {
    if (entry.type == type) return entry.name;
  }
  return {};
}

bool CSFMOVImagerFile::enabled() { return s_enabled; }
void CSFMOVImagerFile::setEnabled(bool enabled) { s_enabled = enabled; }
bool CSFMOVImagerFile::nonZentrixFileSupport() { return s_nonZentrixFileSupport; }
void CSFMOVImagerFile::setNonZentrixFileSupport(bool enabled) { s_nonZentrixFileSupport = enabled; }

CSFMOVImagerFile::CSFMOVImagerFile() = default;

CSFMOVImagerFile::~CSFMOVImagerFile() { CSFMOVImagerFile::Close(); }

bool CSFMOVImagerFile::Register() {
  SImagerFileFactoryExtraStuff extra;
  extra.CanOpen = &CSFMOVImagerFile::CanOpen;
  extra.GetFileSet = &CSFMOVImagerFile::GetFileSet;
  extra.CanCreate = &CSFMOVImagerFile::CanCreate;
  extra.GetDefaultExtension = &CSFMOVImagerFile::GetDefaultExtension;
  return imagerFileFactory()->Register<CSFMOVImagerFile>("SFMOV", extra);
}

bool CSFMOVImagerFile::CanOpen(IFileSystem* fs, const std::string& path, unsigned) {
  if (!s_enabled || fs == nullptr) return false;
  const int64_t size = fs->GetInfo(path).size;
  CSAFFile header;
  if (!header.Load(fs, path)) return false;
  const auto keyword = header.GetTagValue("KeyWrd");
  if (!keyword || !ascii_case_equals(*keyword, "IMG")) return false;
  if (!header.GetTagValue("xPixls") || !header.GetTagValue("yPixls") || !header.GetTagValue("DaType")) return false;
  // With support for other files off, the camera name must stand in the movie's header or in its
  // include file. An include name that leads out of the folder counts as no include.
  if (!s_nonZentrixFileSupport && !header.GetTagValue("zqxCameraName")) {
    const auto include = header.GetTagValue("Include");
    const std::string includePath = sfmov::SideFilePath(path::GetDirectory(path), include ? *include : "");
    CSAFFile includeHeader;
    if (includePath.empty() || !includeHeader.Load(fs, includePath) || !includeHeader.GetTagValue("zqxCameraName"))
      return false;
  }
  // A file that ends exactly where its header does holds no image data and is turned down.
  return size != static_cast<int64_t>(header.GetDataPosition());
}

uint32_t CSFMOVImagerFile::ElementSize() const { return sfmov::ElementBytes(m_dataType); }

unsigned CSFMOVImagerFile::numFrames() {
  // Summed in 64 bits because several 32-bit counts can exceed 32 bits together; the cap is the
  // one LoadPreset puts on a single preset.
  uint64_t total = 0;
  for (uint32_t count : m_frameCount) total += count;
  return static_cast<unsigned>(std::min<uint64_t>(total, 0xFFFFFFFEu));
}

// ---- merged header keys ------------------------------------------------------------

void CSFMOVImagerFile::MergeHeader(CSAFFile& header, int p) {
  // The first header to bring a key wins, except for keys ending in this preset's own suffix. For
  // p = 1, a later "Gain_1" replaces the stored one, while a later "xPixls" is dropped.
  const std::string suffix = Format("*_{}", p);
  for (unsigned i = 0; i < header.nTags(); ++i) {
    const SAF_TAG& tag = header[i];
    const size_t at = m_tags.FindTag(tag.name);
    if (at == static_cast<size_t>(-1)) {
      m_tags.SetTagValue(tag.name, tag.value);
    } else if (path::WildcardMatch(suffix, tag.name)) {
      m_tags.SetTagValue(tag.name, tag.value);
    }
  }
}

// Preset -2 stands for the preset the movie was opened with, and -1 looks up the bare name only.
// An absent key and an empty value both come back as "".
std::string CSFMOVImagerFile::GetTagValue(const std::string& name, int preset) {
  if (preset == -2) preset = m_initialPreset;
  const unsigned count = nTags();
  if (preset == -1) {
    for (unsigned i = 0; i < count; ++i) {
      if (ascii_case_equals(m_tags[static_cast<int>(i)].name, name)) return m_tags[static_cast<int>(i)].value;
    }
    return {};
  }
  // Called for every key of every family and preset: the name is joined, not formatted.
  const std::string own = name + '_' + std::to_string(preset);
  // The bare key is only remembered, since the preset's own key may come later in the list. For
  // "StdUnt" and preset 2, "StdUnt_2" wins wherever it stands.
  const std::string* plain = nullptr;
  for (unsigned i = 0; i < count; ++i) {
    const auto& tag = m_tags[static_cast<int>(i)];
    if (ascii_case_equals(tag.name, own)) return tag.value;
    if (ascii_case_equals(tag.name, name)) plain = &tag.value;
  }
  return plain != nullptr ? *plain : std::string();
}

unsigned CSFMOVImagerFile::nTags() { return static_cast<unsigned>(m_tags.size()); }

std::string CSFMOVImagerFile::GetTagValue(unsigned index) {
  return index < nTags() ? m_tags[static_cast<int>(index)].value : std::string();
}

std::string CSFMOVImagerFile::GetTagName(unsigned index) {
  return index < nTags() ? m_tags[static_cast<int>(index)].name : std::string();
}

void CSFMOVImagerFile::SetTagValue(const std::string& name, const std::string& value) {
  m_tags.SetTagValue(name, value);
}

// ---- presets ------------------------------------------------------------------------

bool CSFMOVImagerFile::GetAvailablePresets(Span<bool> presets) {
  if (presets.size() < 4) return false;
  // The bound is tested before the array is indexed, so entries of a longer span beyond kPresets
  // become false.
  for (size_t p = 0; p < presets.size(); ++p) presets[p] = p < kPresets && m_presetFile[p] != nullptr;
  return true;
}

bool CSFMOVImagerFile::GetAbatedPresets(Span<bool> presets) {
  if (presets.size() < 4) return false;
  for (size_t p = 0; p < presets.size(); ++p) presets[p] = p < kPresets && m_abatedPreset[p];
  // The flags are filled in either way; the result tells whether a mask is in use.
  return m_abated;
}

}  // namespace zvk::file
