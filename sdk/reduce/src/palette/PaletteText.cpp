// The four text forms of palette files: comma list, blank list, header list, sectioned.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "PaletteIO.h"
#include "zvk/Ascii.h"

namespace zvk::reduce {
namespace palette_text {

bool CLineReader::Fill() {
  if (m_eof) return false;
  m_len = m_file->Read(m_buf, sizeof(m_buf));
  m_pos = 0;
  if (m_len == 0) m_eof = true;
  return m_len > 0;
}

CLineReader::EResult CLineReader::Next(std::string& line) {
  line.clear();
  size_t count = 0;
  bool cut = false;  // a CR was met: the rest of the line is dropped
  bool any = false;
  for (;;) {
    if (m_pos == m_len && !Fill()) return any ? kLine : kEnd;
    const char c = m_buf[m_pos++];
    any = true;
    if (c == '\n') return kLine;
    if (++count > kMaxLine) return kTooLong;
    if (c == '\r') cut = true;
    if (!cut) line.push_back(c);
  }
}

bool IsComment(const std::string& line) { return line.empty() || line[0] == '#'; }

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%d": white space, an optional sign, at least one digit.
bool ReadNumber(const std::string& s, size_t& i, int32_t& out) {
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  int64_t v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = std::min<int64_t>(v * 10 + (s[i++] - '0'), int64_t{1} << 32);
  }
  if (negative) v = -v;
  out = static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max()));
  return true;
}

}  // namespace

int Scan(const std::string& line, const char* pattern, int32_t* values) {
  int count = 0;
  size_t i = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      if (!ReadNumber(line, i, values[count])) return count;
      ++count;
      ++p;
    } else if (*p == ' ') {
      while (i < line.size() && IsSpace(line[i])) ++i;
    } else {
      if (i >= line.size() || line[i] != *p) return count;
      ++i;
    }
  }
  return count;
}

std::array<int64_t, 256> EntryMap(int32_t n) {
  std::array<int64_t, 256> map{};
  if (n == 256) {
    for (int j = 0; j < 256; ++j) map[j] = j;
    return map;
  }
  if (n == 1) return map;
  const float step = static_cast<float>(n) * 0.00390625f;
  float acc = 0.0f;
  for (int j = 0; j < 256; ++j) {
    // The accumulator can leave the 64-bit range only for absurd counts; those entries
    // then name a line that never comes.
    map[j] = std::fabs(acc) < 9.0e18f ? static_cast<int64_t>(acc) : -1;
    acc += step;
  }
  return map;
}

}  // namespace palette_text

using namespace palette_text;

namespace {

SRGB Rgb(const int32_t* v) { return {Low8(v[0]), Low8(v[1]), Low8(v[2])}; }

void StoreMapped(CPalette& p, const std::array<int64_t, 256>& map, int64_t line, SRGB c) {
  for (int j = 0; j < 256; ++j) {
    if (map[j] == line) p.colors()[j] = c;
  }
}

bool MatchesColorLine(const std::string& line, int32_t* v) {
  return Scan(line, "%d %d %d", v) == 3 || Scan(line, "%d, %d, %d", v) == 3;
}

void SetSpecial(CPalette& p, const char* a, const char* b, SRGB c) {
  const uint32_t packed = c.r + 256u * c.g + 65536u * c.b;
  p.SetSpecialColor(a, packed);
  if (b) p.SetSpecialColor(b, packed);
}

void HeaderSpecial(CPalette& p, int64_t position, SRGB c) {
  switch (position) {
    case 0: SetSpecial(p, "isotherm1", nullptr, c); break;
    case 1: SetSpecial(p, "isotherm2", nullptr, c); break;
    case 2: SetSpecial(p, "analysis", nullptr, c); break;
    case 3: SetSpecial(p, "below", "clipUnderflow", c); break;
    case 4: SetSpecial(p, "above", "clipOverflow", c); break;
    case 5: SetSpecial(p, "underflow", "segmentationBelow", c); break;
    case 7: SetSpecial(p, "overflow", "segmentationAbove", c); break;
    default: break;
  }
}

void SectionedSpecial(CPalette& p, int64_t position, SRGB c) {
  switch (position) {
    case 0: SetSpecial(p, "overflow", "segmentationAbove", c); break;
    case 1: SetSpecial(p, "underflow", "segmentationBelow", c); break;
    case 2: SetSpecial(p, "above", "clipOverflow", c); break;
    case 3: SetSpecial(p, "below", "clipUnderflow", c); break;
    case 4: SetSpecial(p, "isotherm1", nullptr, c); break;
    case 5: SetSpecial(p, "isotherm2", nullptr, c); break;
    case 6: SetSpecial(p, "analysis", nullptr, c); break;
    default: break;
  }
}

uint8_t Channel(double v) {
  const double t = std::trunc(v);
  return static_cast<uint8_t>(std::clamp(t, 0.0, 255.0));
}

SRGB FromYCrCb(const int32_t* v) {
  const double y = Low8(v[0]), cr = Low8(v[1]), cb = Low8(v[2]);
  return {Channel(408.583 * cr / 256 + 298.082 * y / 256 - 222.921),
          Channel(298.082 * y / 256 - 100.291 * cb / 256 - 208.12 * cr / 256 + 135.576),
          Channel(298.082 * y / 256 + 516.412 * cb / 256 - 276.836)};
}

std::string Trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  const size_t a = s.find_first_not_of(ws);
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(ws) - a + 1);
}

}  // namespace

void CPaletteIO::SetTextRoiPalette(CPalette& p) {
  std::vector<SRGB> roi;
  for (const char* name : {"analysis", "isotherm1", "isotherm2"}) {
    uint32_t c = 0;
    if (p.GetSpecialColor(name, c)) {
      roi.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                     static_cast<uint8_t>(c >> 16)});
    }
  }
  if (!roi.empty()) p.SetSpecialPalette(cSP_ROI, roi.data(), static_cast<uint32_t>(roi.size()));
}

void CPaletteIO::ReadPlainList(CPalette& p, IFile* f, bool commas) {
  const char* pattern = commas ? "%d , %d , %d" : "%d %d %d";
  f->SeekToBegin();
  CLineReader reader(f);
  std::string line;
  int32_t v[3] = {0, 0, 0};
  // Entry 0 falls back on the first data line's values where its own line lacks them.
  {
    const int64_t start = f->GetPosition();
    while (reader.Next(line) == CLineReader::kLine) {
      if (!IsComment(line)) {
        Scan(line, pattern, v);
        break;
      }
    }
    f->SetPosition(start);
    reader = CLineReader(f);
  }
  bool ended = false;
  for (int entry = 0; entry < 256; ++entry) {
    if (!ended) {
      if (reader.Next(line) == CLineReader::kLine) {
        Scan(line, pattern, v);
      } else {
        ended = true;
      }
    }
    p.colors()[entry] = Rgb(v);
  }
}

void CPaletteIO::ReadHeaderList(CPalette& p, IFile* f) {
  f->SeekToBegin();
  CLineReader reader(f);
  std::string line;
  bool header = false;
  std::array<int64_t, 256> map{};
  int64_t counter = 0;
  int64_t special = 0;
  int64_t colorLine = 0;
  while (reader.Next(line) == CLineReader::kLine) {
    if (IsComment(line)) continue;
    int32_t v[3] = {0, 0, 0};
    if (!header) {
      if (Scan(line, "%d , %d", v) == 2) {
        header = true;
        map = EntryMap(v[1]);
        counter = v[0];
      }
      continue;
    }
    if (!MatchesColorLine(line, v)) continue;
    const SRGB c = Rgb(v);
    if (counter == 0) {
      counter = -1;
      StoreMapped(p, map, colorLine++, c);
      continue;
    }
    HeaderSpecial(p, special++, c);
    --counter;
    if (counter == 0) SetTextRoiPalette(p);
    if (counter < 0) StoreMapped(p, map, colorLine++, c);
  }
}

void CPaletteIO::ReadSectioned(CPalette& p, IFile* f) {
  enum EState { kBeforeCount, kCountLine, kBetween, kPalette, kSpecial };
  f->SeekToBegin();
  CLineReader reader(f);
  std::string line;
  EState state = kBeforeCount;
  std::array<int64_t, 256> map{};
  int64_t colorLine = 0;
  int64_t special = 0;
  while (reader.Next(line) == CLineReader::kLine) {
    if (IsComment(line)) continue;
    if (line.size() >= 5 && ascii_case_equals(std::string_view(line).substr(0, 5), "name=")) {
      p.setTitle(Trim(line.substr(5)));
      continue;
    }
    if (state == kBeforeCount) {
      if (ascii_case_equals(line, "[noOfColors]")) state = kCountLine;
      continue;
    }
    if (state == kCountLine) {
      map = EntryMap(int32_from_ascii(line, 0));
      state = kBetween;
      continue;
    }
    if (ascii_case_equals(line, "[palette]")) {
      state = kPalette;
      continue;
    }
    if (ascii_case_equals(line, "[specialColors]")) {
      state = kSpecial;
      continue;
    }
    int32_t v[3] = {0, 0, 0};
    if (state == kBetween || !MatchesColorLine(line, v)) continue;
    if (state == kPalette) {
      StoreMapped(p, map, colorLine++, FromYCrCb(v));
    } else {
      SectionedSpecial(p, special++, Rgb(v));
    }
  }
  SetTextRoiPalette(p);
}

}  // namespace zvk::reduce
