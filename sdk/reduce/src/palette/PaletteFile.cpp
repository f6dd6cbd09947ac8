// Palette files: choosing the form, the binary form (reader and writer) and the
// file-system wrappers.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "PaletteIO.h"
#include "zvk/Ascii.h"
#include "zvk/IFileSystem.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/PaletteFile.h"

namespace zvk::reduce {

namespace {

constexpr char kMagic[8] = {'_', 'Z', 'Q', 'X', 'P', 'A', 'L', '_'};
constexpr uint32_t kColorBytes = 768;
constexpr uint32_t kMaxSpecialColors = 511;
constexpr uint32_t kMaxSpecialPalettes = 255;
constexpr uint32_t kMaxTags = 511;
constexpr uint32_t kMaxName = 511;
constexpr uint32_t kMaxPaletteColors = 255;
constexpr uint32_t kMaxTagValue = 1023;
constexpr uint32_t kSniffBytes = 2048;

// Bytes missing at the end of the stream read as zeros.
void ReadPadded(IFile* f, void* data, uint32_t n) {
  const uint32_t got = f->Read(data, n);
  if (got < n) std::memset(static_cast<char*>(data) + got, 0, n - got);
}

uint32_t ReadU32(IFile* f) {
  uint32_t v = 0;
  ReadPadded(f, &v, 4);
  return v;  // the files are little-endian, as is every supported host
}

std::string ReadText(IFile* f, uint32_t n) {
  std::string s(n, '\0');
  if (n) ReadPadded(f, s.data(), n);
  return s;
}

SRGB ReadRgb(IFile* f) {
  uint8_t b[3];
  ReadPadded(f, b, 3);
  return {b[0], b[1], b[2]};
}

// The extension's record loops; each record's size says where the next one starts.
void ReadSpecialColors(CPalette& p, IFile* f, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t start = f->GetPosition();
    const uint32_t size = ReadU32(f);
    const uint32_t nameLength = ReadU32(f);
    if (nameLength <= kMaxName) {
      std::string name = ReadText(f, nameLength);
      CPaletteIO::AppendSpecialColor(p, std::move(name), ReadRgb(f));
    }
    f->SetPosition(start + size);
  }
}

void ReadSpecialPalettes(CPalette& p, IFile* f, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t start = f->GetPosition();
    const uint32_t size = ReadU32(f);
    const uint32_t nameLength = ReadU32(f);
    if (nameLength <= kMaxName) {
      std::string name = ReadText(f, nameLength);
      const uint32_t colorCount = ReadU32(f);
      if (colorCount <= kMaxPaletteColors) {
        std::vector<SRGB> colors(colorCount);
        for (SRGB& c : colors) c = ReadRgb(f);
        CPaletteIO::AppendSpecialPalette(p, std::move(name), std::move(colors));
      }
    }
    f->SetPosition(start + size);
  }
}

void ReadTags(CPalette& p, IFile* f, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const int64_t start = f->GetPosition();
    const uint32_t size = ReadU32(f);
    const uint32_t nameLength = ReadU32(f);
    if (nameLength <= kMaxName) {
      std::string name = ReadText(f, nameLength);
      const uint32_t valueLength = ReadU32(f);
      if (valueLength <= kMaxTagValue) {
        CPaletteIO::AppendTag(p, std::move(name), ReadText(f, valueLength));
      }
    }
    f->SetPosition(start + size);
  }
}

// Reads the stop block; false when the extension must not be read.
bool ReadStops(CPalette& p, IFile* f) {
  uint8_t flag = 0;
  if (!f->ReadBytes(&flag, 1) || flag != 1) return false;
  int32_t count = 0;
  if (!f->ReadBytes(&count, 4) || !(count == 0 || (count >= 2 && count <= 256))) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t position = 0;
    ReadPadded(f, &position, 4);
    CPaletteIO::AppendStop(p, position, ReadRgb(f));
  }
  return true;
}

void ReadExtension(CPalette& p, IFile* f) {
  char magic[8];
  uint8_t version[2];
  if (!f->ReadBytes(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return;
  ReadPadded(f, version, 2);
  if (version[0] != 1) return;
  const uint32_t specialColors = ReadU32(f);
  if (specialColors > kMaxSpecialColors) return;
  ReadSpecialColors(p, f, specialColors);
  const uint32_t specialPalettes = ReadU32(f);
  if (specialPalettes > kMaxSpecialPalettes) return;
  ReadSpecialPalettes(p, f, specialPalettes);
  uint32_t tags = 0;
  if (!f->ReadBytes(&tags, 4) || tags > kMaxTags) return;
  ReadTags(p, f, tags);
}

bool HasRpalExtension(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  return ascii_case_equals(std::string_view(name).substr(dot), ".rpal");
}

std::string BaseTitle(const std::string& name) {
  const size_t slash = name.find_last_of("/\\");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot != std::string::npos) file.resize(dot);
  return file;
}

enum class EForm { kBinary, kComma, kHeader, kBlank, kSectioned, kNone };

// Steps 3 to 5 of telling the forms apart; the stream is back at its start afterwards.
EForm Sniff(IFile* f) {
  std::vector<uint8_t> head(kSniffBytes);
  head.resize(f->Read(head.data(), kSniffBytes));
  f->SeekToBegin();
  const bool enoughForBinary = f->GetSize() >= kColorBytes;
  const EForm fallback = enoughForBinary ? EForm::kBinary : EForm::kNone;
  if (std::any_of(head.begin(), head.end(), [](uint8_t b) { return b >= 0x80; })) {
    return fallback;
  }
  palette_text::CLineReader reader(f);
  std::string line;
  palette_text::CLineReader::EResult r;
  while ((r = reader.Next(line)) == palette_text::CLineReader::kLine &&
         palette_text::IsComment(line)) {
  }
  f->SeekToBegin();
  if (r != palette_text::CLineReader::kLine) return fallback;
  int32_t v[3];
  if (palette_text::Scan(line, "%d , %d , %d", v) == 3) return EForm::kComma;
  if (palette_text::Scan(line, "%d , %d", v) == 2) return EForm::kHeader;
  if (palette_text::Scan(line, "%d %d %d", v) == 3) return EForm::kBlank;
  if (ascii_case_equals(line, "[version]")) return EForm::kSectioned;
  return fallback;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, const std::string& s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out.insert(out.end(), s.begin(), s.end());
}

void PutRgb(std::vector<uint8_t>& out, SRGB c) {
  out.push_back(c.r);
  out.push_back(c.g);
  out.push_back(c.b);
}

}  // namespace

void CPaletteIO::ClearLists(CPalette& p) {
  p.m_tags.clear();
  p.m_stops.clear();
  p.m_specialColors.clear();
  p.m_specialPalettes.clear();
}

void CPaletteIO::AppendStop(CPalette& p, int32_t position, SRGB color) {
  p.m_stops.push_back({position, color});
}

void CPaletteIO::AppendSpecialColor(CPalette& p, std::string name, SRGB color) {
  p.m_specialColors.push_back({std::move(name), color});
}

void CPaletteIO::AppendSpecialPalette(CPalette& p, std::string name, std::vector<SRGB> colors) {
  p.m_specialPalettes.push_back({std::move(name), std::move(colors)});
}

void CPaletteIO::AppendTag(CPalette& p, std::string name, std::string value) {
  p.m_tags.push_back({std::move(name), std::move(value)});
}

void CPaletteIO::ReadBinary(CPalette& p, IFile* f) {
  uint8_t bytes[kColorBytes];
  ReadPadded(f, bytes, kColorBytes);
  for (int k = 0; k < 256; ++k) p.m_colors[k] = {bytes[3 * k], bytes[3 * k + 1], bytes[3 * k + 2]};
  if (f->GetRemaining() <= 0 || !ReadStops(p, f)) return;
  if (f->GetRemaining() <= 0) return;
  ReadExtension(p, f);
}

bool CPalette::Load(IFile* stream, const std::string& name) {
  CPaletteIO::ClearLists(*this);
  if (!stream) return false;
  stream->SeekToBegin();
  EForm form = EForm::kBinary;
  if (!(HasRpalExtension(name) && stream->GetSize() > kColorBytes)) form = Sniff(stream);
  switch (form) {
    case EForm::kBinary: CPaletteIO::ReadBinary(*this, stream); break;
    case EForm::kComma: CPaletteIO::ReadPlainList(*this, stream, true); break;
    case EForm::kBlank: CPaletteIO::ReadPlainList(*this, stream, false); break;
    case EForm::kHeader: CPaletteIO::ReadHeaderList(*this, stream); break;
    case EForm::kSectioned: CPaletteIO::ReadSectioned(*this, stream); break;
    case EForm::kNone:
      logger().WriteLine("palette: '" + name + "' is no palette file");
      CPaletteIO::ClearLists(*this);
      return false;
  }
  if (!HasTag("title") && !name.empty()) setTitle(BaseTitle(name));
  AddAlpha();
  return true;
}

bool CPalette::Load(IFileSystem* fs, const std::string& path) {
  CPaletteIO::ClearLists(*this);
  std::unique_ptr<IFile> f =
      fs ? fs->OpenFile(path, IFileSystem::kOpenExisting | IFileSystem::kRead) : nullptr;
  if (!f) {
    logger().WriteLine("palette: cannot open '" + path + "'");
    return false;
  }
  const bool ok = Load(f.get(), path);
  f->Close();
  return ok;
}

bool CPalette::Save(IFileSystem* fs, const std::string& path) {
  Rasterize();
  std::vector<uint8_t> out;
  for (const SRGB& c : m_colors) PutRgb(out, c);
  out.push_back(1);
  PutU32(out, static_cast<uint32_t>(m_stops.size()));
  for (const SStop& s : m_stops) {
    PutU32(out, static_cast<uint32_t>(s.position));
    PutRgb(out, s.color);
  }
  out.insert(out.end(), kMagic, kMagic + 8);
  out.push_back(1);
  out.push_back(0);
  PutU32(out, static_cast<uint32_t>(m_specialColors.size()));
  for (const SSpecialColor& c : m_specialColors) {
    PutU32(out, static_cast<uint32_t>(11 + c.name.size()));
    PutText(out, c.name);
    PutRgb(out, c.color);
  }
  PutU32(out, static_cast<uint32_t>(m_specialPalettes.size()));
  for (const SSpecialPalette& sp : m_specialPalettes) {
    PutU32(out, static_cast<uint32_t>(12 + sp.name.size() + 3 * sp.colors.size()));
    PutText(out, sp.name);
    PutU32(out, static_cast<uint32_t>(sp.colors.size()));
    for (const SRGB& c : sp.colors) PutRgb(out, c);
  }
  PutU32(out, static_cast<uint32_t>(m_tags.size()));
  for (const SNameValuePair& t : m_tags) {
    PutU32(out, static_cast<uint32_t>(12 + t.name.size() + t.value.size()));
    PutText(out, t.name);
    PutText(out, t.value);
  }
  if (!fs || out.size() > UINT32_MAX) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> f =
      staged.Open(fs, path, IFileSystem::kCreateAlways | IFileSystem::kWrite);
  if (!f) {
    logger().WriteLine("palette: cannot create '" + path + "'");
    return false;
  }
  if (!f->WriteBytes(out.data(), static_cast<uint32_t>(out.size()))) {
    logger().WriteLine("palette: writing '" + path + "' failed");
    staged.Discard(std::move(f));
    return false;
  }
  return staged.Commit(std::move(f));
}

bool LoadPalette(SRGB* flattened, IFile* stream, const std::string& name) {
  CPalette p;
  if (!flattened || !p.Load(stream, name)) return false;
  return p.Flatten(flattened);
}

bool LoadPalette(SRGB* flattened, IFileSystem* fs, const std::string& path) {
  CPalette p;
  if (!flattened || !p.Load(fs, path)) return false;
  return p.Flatten(flattened);
}

}  // namespace zvk::reduce
