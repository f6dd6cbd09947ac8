// Comparing and copying whole SAF files, and the exercise built on them.

#include "zvk/reduce/SAFCompare.h"

#include <cstdarg>
#include <cstring>
#include <memory>

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Path.h"
#include "zvk/StringUtils.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk {

namespace {

constexpr uint32_t kChunk = 512 * 1024;
constexpr uint32_t kOpenRead = 0x12;
constexpr uint32_t kOpenWriteExisting = 0x22;

__attribute__((format(printf, 2, 3))) void add_output(std::vector<std::string>& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out.push_back(vstrprintf(format, args));
  va_end(args);
}

bool SameText(const std::string& a, const std::string& b) { return ascii_case_equals(a, b); }

// Appends the tag messages; true when the tags match.
bool CompareTags(CSAFFile& a, CSAFFile& b, const std::string& first, const std::string& second,
                 std::vector<std::string>& out) {
  if (a.nTags() == 0 && b.nTags() == 0) {
    add_output(out, "Tag values match.");
    return true;
  }
  bool same = true;
  unsigned index = 0;
  for (unsigned i = 0; i < a.nTags(); ++i) {
    if (!b.FindTag(a[i].name, index)) {
      add_output(out, "Tag %s exists in %s, but not in %s.", a[i].name.c_str(), first.c_str(), second.c_str());
      same = false;
    }
  }
  for (unsigned i = 0; i < b.nTags(); ++i) {
    if (!a.FindTag(b[i].name, index)) {
      add_output(out, "Tag %s exists in %s, but not in %s.", b[i].name.c_str(), second.c_str(), first.c_str());
      same = false;
    }
  }
  for (unsigned i = 0; i < a.nTags(); ++i) {
    if (b.FindTag(a[i].name, index) && !SameText(a[i].value, b[index].value)) {
      add_output(out, "Tag %s is different (%s vs. %s).", a[i].name.c_str(), a[i].value.c_str(),
                 b[index].value.c_str());
      same = false;
    }
  }
  if (same) add_output(out, "Tag values match.");
  return same;
}

int CompareData(IFile& a, unsigned aPos, IFile& b, unsigned bPos, std::vector<std::string>& out) {
  if (a.GetSize() - aPos != b.GetSize() - bPos) {
    add_output(out, "Data segment sizes do not match.");
    return SafCompareDiffer;
  }
  a.Seek(aPos, 1);
  b.Seek(bPos, 1);
  std::vector<char> ba(kChunk);
  std::vector<char> bb(kChunk);
  for (;;) {
    const uint32_t na = a.Read(ba.data(), kChunk);
    const uint32_t nb = b.Read(bb.data(), kChunk);
    if (na != nb) {
      add_output(out, "FileIO error.");
      return SafCompareError;
    }
    if (na == 0) {
      add_output(out, "Data segments match.");
      return SafCompareMatch;
    }
    if (std::memcmp(ba.data(), bb.data(), na) != 0) {
      add_output(out, "Data segments are different.");
      return SafCompareDiffer;
    }
  }
}

std::string TempName() { return fileSystem()->GetTempFilename(); }

// Appends one 320 x 256 frame of 16-bit words counting modulo 16384.
bool oneFrame(const std::string& path) {
  CFile file;
  if (!file.Open(path, kOpenWriteExisting)) return false;
  std::vector<uint16_t> frame(81920);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i % 16384);
  file.SeekToEnd();
  const bool ok = file.WriteArray(frame.data(), static_cast<uint32_t>(frame.size()), 2);
  file.Close();
  return ok && !file.flushFailed();
}

void AddBlock(CSAFFile& header) {
  const std::string zeros(57, '0');
  for (int i = 0; i < 64; ++i) header.AddTag(Format("{:03}", i), zeros);
}

void RemoveBlock(CSAFFile& header) {
  for (int i = 0; i < 64; ++i) header.RemoveTag(Format("{:03}", i));
}

const char* const kModeExtensions[3] = {".new.test{:02}.sfmov", ".save.test{:02}.sfmov", ".saveas.test{:02}.sfmov"};

// One edit case in one mode (0 new header plus copied data, 1 save under a new name,
// 2 save in place on a copy); true when the target compares equal to the source.
bool safTest(const std::string& source, std::vector<std::string>& out, int testCase, bool keep, int mode) {
  if (testCase < 0 || testCase > 8) return true;
  const std::string target = keep ? path::ChangeExtension(source, Format(kModeExtensions[mode], testCase)) : TempName();
  if (target.empty()) return false;
  CSAFFile header;
  bool ok = true;
  if (mode == 0) {
    header.New(true);
  } else if (mode == 1) {
    ok = header.Load(source);
  } else {
    ok = IFileSystem::Copy(fileSystem(), source, fileSystem(), target, true) && header.Load(target);
  }
  static const char* const kMessages[9] = {"Not modifying anything.",
                                           "Adding 8 characters of data.",
                                           "Removing 8 characters of data.",
                                           "Adding 16 characters of data.",
                                           "Removing 16 characters of data.",
                                           "Adding 26 characters of data.",
                                           "Removing 26 characters of data.",
                                           "Adding, Saving, then Removing 4k characters of data.",
                                           "Adding, Saving, then Removing 4k + 8 characters of data."};
  add_output(out, "%s", kMessages[testCase]);
  switch (testCase) {
    case 1: header.SetTagValue("a8", "123"); break;
    case 2: header.RemoveTag("8ch"); break;
    case 3: header.SetTagValue("a16", "1234567891"); break;
    case 4: header.RemoveTag("16chars"); break;
    case 5: header.SetTagValue("a26", "12345678912345678912"); break;
    case 6: header.RemoveTag("26chars"); break;
    case 7:
      AddBlock(header);
      // An unbound header (mode 0) has no file to rewrite; the call fails by design.
      if (header.GetFileSystem() != nullptr) ok = header.Save() && ok;
      RemoveBlock(header);
      if (header.GetFileSystem() != nullptr) ok = header.Save() && ok;
      break;
    case 8:
      AddBlock(header);
      header.SetTagValue("a8", "123");
      if (header.GetFileSystem() != nullptr) ok = header.Save() && ok;
      header.RemoveTag("a8");
      RemoveBlock(header);
      break;
    default: break;
  }
  ok = ok && header.Save(fileSystem(), target, true);
  if (ok && mode == 0) ok = copyData(source, target);
  ok = ok && safCompare(source, target, 7, out) == SafCompareMatch;
  if (!keep) fileSystem()->RemoveFile(target);
  return ok;
}

// Builds the test file (with a reserve when `pad`, with one frame when `data`) and runs
// every case in every mode on it.
bool safTest(std::vector<std::string>& out, const std::string& path, bool pad, bool data) {
  std::string file = path;
  if (file.empty()) {
    file = TempName();
  } else {
    if (pad) file = path::ChangeExtension(file, ".pad.sfmov");
    if (data) file = path::ChangeExtension(file, ".data.sfmov");
  }
  if (file.empty()) return false;
  CSAFFile header;
  header.New(true);
  const std::pair<const char*, const char*> tags[] = {
      {"KeyWrd", "IMG"},  {"Multi", "No"},   {"BytOrd", "LH"},          {"DaType", "Int16"},
      {"ADBits", "16"},   {"xPixls", "320"}, {"yPixls", "256"},         {"IMSize", "163840"},
      {"NumDPs", "1"},    {"8ch", "ab"},     {"16chars", "abcdef"},     {"26chars", "abcdefghijklmnop"}};
  for (const auto& [name, value] : tags) header.SetTagValue(name, value);
  bool all = header.Save(fileSystem(), file, pad) && (!data || oneFrame(file));
  for (int mode = 0; all && mode < 3; ++mode) {
    for (int testCase = 0; testCase <= 8; ++testCase) {
      const bool passed = safTest(file, out, testCase, !path.empty(), mode);
      add_output(out, passed ? "Passed." : "Failed.");
      all = all && passed;
    }
  }
  if (path.empty()) fileSystem()->RemoveFile(file);
  return all;
}

}  // namespace

int safCompare(const std::string& first, const std::string& second, unsigned flags, std::vector<std::string>& out) {
  if (flags == 0) flags = kSafCompareData | kSafCompareTags;
  CSAFFile a;
  CSAFFile b;
  for (auto [header, name] : {std::pair{&a, &first}, std::pair{&b, &second}}) {
    if (!header->Load(*name)) {
      add_output(out, "Could not load header for file \"%s\".", name->c_str());
      return SafCompareError;
    }
  }
  CFile fa;
  CFile fb;
  if (!fa.Open(first, kOpenRead)) {
    add_output(out, "Could not open file \"%s\".", first.c_str());
    return SafCompareError;
  }
  if (!fb.Open(second, kOpenRead)) {
    add_output(out, "Could not open file \"%s\".", second.c_str());
    return SafCompareError;
  }
  add_output(out, "Comparing %s to %s.", first.c_str(), second.c_str());
  int result = SafCompareMatch;
  if ((flags & kSafCompareTags) != 0) {
    const bool same = CompareTags(a, b, first, second, out);
    if (!same && (flags & kSafCompareTagsInformative) == 0) result = SafCompareDiffer;
  }
  if ((flags & kSafCompareData) != 0) {
    const int data = CompareData(fa, a.GetDataPosition(), fb, b.GetDataPosition(), out);
    if (data != SafCompareMatch) result = data;
  }
  return result;
}

bool copyData(const std::string& source, const std::string& target) {
  CSAFFile a;
  CSAFFile b;
  CFile in;
  CFile out;
  if (!a.Load(source) || !b.Load(target) || !in.Open(source, kOpenRead) || !out.Open(target, kOpenWriteExisting))
    return false;
  if (in.Seek(a.GetDataPosition(), 1) < 0 || out.Seek(b.GetDataPosition(), 1) < 0) return false;
  std::vector<char> chunk(kChunk);
  bool ok = true;
  for (;;) {
    const uint32_t got = in.Read(chunk.data(), kChunk);
    if (got == 0) break;
    if (!out.WriteBytes(chunk.data(), got)) {
      ok = false;
      break;
    }
  }
  out.Close();
  return ok && !out.flushFailed();
}

bool safTest(const std::string& folder, std::vector<std::string>& out) {
  if (!fileSystem()->MakeDir(folder, true) && !fileSystem()->IsDirectory(folder)) {
    add_output(out, "Could not create folder \"%s\".", folder.c_str());
    return false;
  }
  const std::string path = path::MakePath(folder, "safTest.sfmov", '/');
  bool all = true;
  constexpr std::pair<bool, bool> kRuns[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const auto& [pad, data] : kRuns) {
    all = safTest(out, path, pad, data) && all;
  }
  add_output(out, all ? "Test passed." : "Test failed.");
  CFile log;
  if (log.Open(path::MakePath(folder, "safTest.log", '/'), 0x28)) {
    for (const std::string& line : out) log.WriteString(Format("{}\r\n", line));
    log.Close();
  }
  return all;
}

bool safTest(const std::string& folder) {
  std::vector<std::string> out;
  return safTest(folder, out);
}

}  // namespace zvk
