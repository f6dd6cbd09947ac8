// Reading and writing SAF headers: loading, the pad block, and the three ways of saving
// (in place, under a new name with the data, header only).

#include "zvk/reduce/SAFFile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/TagFile.h"

namespace zvk {

namespace {

constexpr uint32_t kOpenRead = 0x212;
constexpr uint32_t kOpenReadPlain = 0x12;
constexpr uint32_t kOpenCreate = 0x28;
constexpr uint32_t kOpenUpdate = 0x32;
constexpr int kLineBytes = 512;
constexpr uint32_t kReserve = 2048;
constexpr uint32_t kMinSpare = 16;
constexpr uint32_t kMaxSpare = 4096;
constexpr uint32_t kCopyChunk = 5 * 1024 * 1024;
// A header is text of a few kilobytes; past this much the file is not a header at all,
// and the tags it would make are not kept.
constexpr int64_t kMaxHeaderBytes = 16 * 1024 * 1024;

constexpr const char* kPadTexts[5] = {
    "The pad tag is used to    ", "reserve space for newly   ", "added tags which limits   ",
    "the need for file rewrites", "and improves performance  "};

bool IsAuto(const std::string& value) { return ascii_case_equals(value, "Auto"); }

// The standard string-to-unsigned reading of a header size: leading blanks, digits, the
// rest ignored; false without digits or beyond 32 bits.
bool ParseHeaderSize(const std::string& text, uint32_t& value) {
  size_t i = 0;
  while (i < text.size() && ascii_isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  uint64_t v = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    if (v > UINT32_MAX) return false;
  }
  if (digits == 0) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

// The pad the in-place rules give for header size `a` and data position `b`, moving the
// data when fewer than 16 or more than 4096 spare bytes would remain.
bool MakeRoom(IFile& file, uint32_t a, uint32_t b, uint32_t& pad) {
  if (a == b) {
    pad = 0;
    return true;
  }
  if (uint64_t{b} < uint64_t{a} + kMinSpare) {
    if (uint64_t{a} + kReserve > UINT32_MAX) return false;
    pad = kReserve;
    return file.Insert(0, uint64_t{a} + kReserve - b);
  }
  pad = b - a;
  if (uint64_t{b} > uint64_t{a} + kMaxSpare) {
    pad = kReserve;
    return file.Remove(0, uint64_t{b} - a - kReserve);
  }
  return true;
}

bool Finish(IFile& file) {
  file.Flush();
  file.Close();
  return !file.flushFailed();
}

}  // namespace

CSAFFile::CSAFFile() : m_tagFile(zvk::GetTagFile()) {}

bool CSAFFile::New(bool keepFile) {
  m_tags.assign({SAF_TAG{"HdSize", "auto"}, SAF_TAG{"DATA", ""}});
  if (!keepFile) DropData();
  return true;
}

void CSAFFile::Destroy() {
  DropData();
  m_tags.clear();
}

void CSAFFile::DropData() {
  m_fileName.clear();
  m_fileSystem = nullptr;
  m_dataPosition = 0;
}

bool CSAFFile::MakeDuplicate(CSAFFile& dest) const {
  dest.New(false);
  for (size_t i = 1; i + 1 < m_tags.size(); ++i) dest.AddTag(m_tags[i].name, m_tags[i].value);
  return true;
}

bool CSAFFile::IsSAFFile(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenRead);
  if (!file) return false;
  char signature[6] = {};
  const bool ok = file->Read(signature, 6) == 6 && ascii_case_equals(std::string_view(signature, 6), "HDSize");
  file->Close();
  return ok;
}

void CSAFFile::SplitLine(const char* line, SAF_TAG& tag) {
  const std::string_view text(line);
  const size_t space = text.find(' ');
  if (space == std::string_view::npos) {
    tag.name = std::string(text);
    tag.value.clear();
    return;
  }
  tag.name = std::string(text.substr(0, space));
  size_t first = space;
  while (first < text.size() && text[first] == ' ') ++first;
  size_t last = text.size();
  while (last > first && text[last - 1] == ' ') --last;
  tag.value = std::string(text.substr(first, last - first));
}

bool CSAFFile::GetTag(IFile& file, SAF_TAG& tag, char* buffer, int size) {
  if (!file.GetLine(buffer, size)) return false;
  SplitLine(buffer, tag);
  return true;
}

bool CSAFFile::Load(IFile* file) {
  Destroy();
  if (file == nullptr) return false;
  char signature[6] = {};
  if (file->Read(signature, 6) != 6 || !ascii_case_equals(std::string_view(signature, 6), "HDSize")) return false;
  file->Seek(0, 1);
  uint32_t stop = UINT32_MAX;
  char line[kLineBytes];
  SAF_TAG tag;
  while (GetTag(*file, tag, line, kLineBytes)) {
    const int64_t after = file->GetPosition();
    if (after > kMaxHeaderBytes) {
      m_tags.clear();
      return false;
    }
    if (ascii_case_equals(tag.name, "HDSIZE") && !IsAuto(tag.value)) {
      // A size that is no number gives no header: its end could only be guessed.
      if (!ParseHeaderSize(tag.value, stop)) {
        m_dataPosition = static_cast<uint32_t>(after);
        return false;
      }
    }
    if (ascii_case_equals(tag.name, "saf_padding")) continue;
    m_tags.push_back(tag);
    if (ascii_case_equals(tag.name, "DATA") || static_cast<uint32_t>(after) == stop) break;
  }
  m_dataPosition = static_cast<uint32_t>(file->GetPosition());
  if (m_tags.empty() || !ascii_case_equals(m_tags.front().name, "HdSize")) return false;
  if (!IsAuto(m_tags.front().value)) SetTagValue("HdSize", "Auto");
  // Saving writes "DATA" in place of the last tag, so a header that ended without one
  // gets one here and keeps its last tag.
  if (!ascii_case_equals(m_tags.back().name, "DATA")) m_tags.push_back(SAF_TAG{"DATA", ""});
  return true;
}

bool CSAFFile::Load(IFileSystem* fs, const std::string& path) {
  Destroy();
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenRead);
  if (!file) return false;
  const bool ok = Load(file.get());
  file->Close();
  if (ok) {
    m_fileSystem = fs;
    m_fileName = path;
  }
  return ok;
}

bool CSAFFile::Load(const std::string& path) { return Load(fileSystem(), path); }

uint32_t CSAFFile::HeaderSize() const {
  uint64_t size = 6;
  for (size_t i = 0; i + 1 < m_tags.size(); ++i) size += m_tags[i].name.size() + m_tags[i].value.size() + 3;
  return static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
}

std::string CSAFFile::PadBlock(uint32_t size) {
  static const std::string kSpaces(52, ' ');
  std::string block;
  const uint32_t r = size % 40;
  const uint32_t k = size / 40;
  const uint32_t full = r < 15 ? (k == 0 ? 0 : k - 1) : k;
  block.reserve(size);
  uint32_t turn = 0;
  for (uint32_t i = 0; i < full; ++i, turn = (turn + 1) % 5) {
    block += "saf_padding ";
    block += kPadTexts[turn];
    block += "\r\n";
  }
  if (r < 15 && k > 0) {
    block += "saf_padding ";
    block += kPadTexts[turn];
    block.append(kSpaces, 0, r);
    block += "\r\n";
  } else if (r >= 15) {
    block += "saf_padding ";
    block.append(kPadTexts[turn], r - 14);
    block += "\r\n";
  }
  return block;
}

bool CSAFFile::WriteHeader(IFile& file, uint32_t pad, unsigned& dataPosition) const {
  std::string text;
  text.reserve(HeaderSize() + pad);
  for (size_t i = 0; i + 1 < m_tags.size(); ++i) {
    text += m_tags[i].name;
    text += ' ';
    text += m_tags[i].value;
    text += "\r\n";
  }
  text += PadBlock(pad);
  text += "DATA\r\n";
  if (text.size() > UINT32_MAX || file.Seek(0, 1) != 0) return false;
  if (!file.WriteBytes(text.data(), static_cast<uint32_t>(text.size()))) return false;
  dataPosition = static_cast<unsigned>(text.size());
  return true;
}

bool CSAFFile::Update(IFile* file, unsigned& dataPosition, bool reserve) {
  if (file == nullptr) return false;
  const uint32_t a = HeaderSize();
  uint32_t pad = 0;
  if (file->GetSize() != 0 || dataPosition != 0) {
    if (!MakeRoom(*file, a, dataPosition, pad)) return false;
  } else {
    pad = reserve ? kReserve : 0;
  }
  return WriteHeader(*file, pad, dataPosition);
}

bool CSAFFile::SaveTo(IFile* file, unsigned& dataPosition, bool reserve) {
  dataPosition = 0;
  return Update(file, dataPosition, reserve);
}

bool CSAFFile::Save(IFileSystem* fs, const std::string& path, bool reserve) {
  const bool bound = m_fileSystem != nullptr;
  if (bound && !path.empty() && (!ascii_case_equals(path, m_fileName) || fs != m_fileSystem))
    return SaveAs(fs, path);
  if (bound) return SaveInPlace();
  return SaveUnbound(fs, path, reserve);
}

bool CSAFFile::Save(const std::string& path, bool reserve) { return Save(fileSystem(), path, reserve); }

bool CSAFFile::Save() { return Save(fileSystem(), "", true); }

bool CSAFFile::SaveAs(IFileSystem* fs, const std::string& path) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> source = m_fileSystem->OpenFile(m_fileName, kOpenReadPlain);
  if (!source) return false;
  const int64_t sourceSize = source->GetSize();
  const uint32_t pad = m_dataPosition < sourceSize ? kReserve : 0;
  CStagedFile staged;
  std::unique_ptr<IFile> target = staged.Open(fs, path, kOpenCreate);
  if (!target) {
    source->Close();
    return false;
  }
  unsigned dataPosition = 0;
  bool ok = WriteHeader(*target, pad, dataPosition) && source->Seek(m_dataPosition, 1) == m_dataPosition;
  std::vector<char> chunk(ok && pad != 0 ? kCopyChunk : 0);
  while (ok && pad != 0) {
    const uint32_t got = source->Read(chunk.data(), kCopyChunk);
    if (got == 0) break;
    ok = target->WriteBytes(chunk.data(), got);
  }
  source->Close();
  if (!ok) {
    staged.Discard(std::move(target));
    return false;
  }
  if (!staged.Commit(std::move(target))) return false;
  m_dataPosition = dataPosition;
  m_fileSystem = fs;
  m_fileName = path;
  return true;
}

bool CSAFFile::SaveInPlace() {
  std::unique_ptr<IFile> file = m_fileSystem->OpenFile(m_fileName, kOpenUpdate);
  if (!file) return false;
  const uint32_t a = HeaderSize();
  const uint32_t b = m_dataPosition;
  // A header-only file is cut to the header; otherwise the pad rules say whether the
  // data stay where they are.
  const bool headerOnly = b == file->GetSize();
  const bool stays = a == b || (!headerOnly && uint64_t{b} >= uint64_t{a} + kMinSpare &&
                                uint64_t{b} <= uint64_t{a} + kMaxSpare);
  if (!stays) {
    // Moving the data inside the only copy could not be undone if the save stopped half
    // way: the new file is written whole beside it instead, with the same bytes.
    file->Close();
    return SaveAs(m_fileSystem, m_fileName);
  }
  unsigned dataPosition = 0;
  bool ok = WriteHeader(*file, headerOnly ? 0 : b - a, dataPosition);
  ok = Finish(*file) && ok;
  if (!ok) return false;
  m_dataPosition = dataPosition;
  return true;
}

bool CSAFFile::SaveUnbound(IFileSystem* fs, const std::string& path, bool reserve) {
  if (fs == nullptr) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kOpenCreate);
  if (!file) return false;
  unsigned dataPosition = 0;
  if (!WriteHeader(*file, reserve ? kReserve : 0, dataPosition)) {
    staged.Discard(std::move(file));
    return false;
  }
  if (!staged.Commit(std::move(file))) return false;
  m_dataPosition = dataPosition;
  if (!path.empty()) {
    m_fileSystem = fs;
    m_fileName = path;
  }
  return true;
}

}  // namespace zvk
