#include "zvk/reduce/Palette.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "zvk/Ascii.h"
#include "zvk/Values.h"

namespace zvk::reduce {

namespace {

constexpr const char* kFlattenedNames[5] = {"segmentationBelow", "segmentationAbove",
                                            "clipUnderflow", "clipOverflow", "clipWarning"};
constexpr SRGB kFlattenedDefaults[5] = {{0, 0, 255}, {255, 0, 0}, {0, 0, 128}, {128, 0, 0},
                                        {128, 0, 128}};

SRGB Unpack(uint32_t c) {
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF)};
}

uint32_t Pack(SRGB c) { return c.r + 256u * c.g + 65536u * c.b; }

template <typename List>
auto FindName(List& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(),
                      [&](const auto& e) { return ascii_case_equals(e.name, name); });
}

void GreyRamp(SRGB* colors) {
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    colors[i] = {v, v, v};
  }
}

// One channel of an interpolated span, in single precision and in the order the palette
// files were made with, so that stored palettes redraw to the same colours.
uint8_t Interpolate(uint8_t from, uint8_t to, float span, int64_t offset) {
  const float slope = static_cast<float>(static_cast<int>(to) - static_cast<int>(from)) / span;
  const float v = slope * static_cast<float>(offset) + static_cast<float>(from);
  return static_cast<uint8_t>(static_cast<int>(v));
}

}  // namespace

CPalette::CPalette() { Default(); }

CPalette::CPalette(CPalette&& other) noexcept
    : m_stops(std::move(other.m_stops)),
      m_specialColors(std::move(other.m_specialColors)),
      m_specialPalettes(std::move(other.m_specialPalettes)),
      m_tags(std::move(other.m_tags)) {
  std::copy(std::begin(other.m_colors), std::end(other.m_colors), m_colors);
  std::copy(std::begin(other.m_colors4), std::end(other.m_colors4), m_colors4);
  other.m_stops.clear();
  other.m_specialColors.clear();
  other.m_specialPalettes.clear();
  other.m_tags.clear();
}

CPalette& CPalette::operator=(CPalette&& other) noexcept {
  if (this == &other) return *this;
  m_stops = std::move(other.m_stops);
  m_specialColors = std::move(other.m_specialColors);
  m_specialPalettes = std::move(other.m_specialPalettes);
  m_tags = std::move(other.m_tags);
  std::copy(std::begin(other.m_colors), std::end(other.m_colors), m_colors);
  std::copy(std::begin(other.m_colors4), std::end(other.m_colors4), m_colors4);
  other.m_stops.clear();
  other.m_specialColors.clear();
  other.m_specialPalettes.clear();
  other.m_tags.clear();
  return *this;
}

bool CPalette::Default() {
  m_tags.clear();
  m_specialColors.clear();
  m_specialPalettes.clear();
  m_stops = {{0, {0, 0, 0}}, {255, {255, 255, 255}}};
  GreyRamp(m_colors);
  Rasterize();
  setTitle("Grayscale");
  return true;
}

void CPalette::New() {
  m_stops.clear();
  m_specialColors.clear();
  m_specialPalettes.clear();
  m_tags.clear();
  GreyRamp(m_colors);
  AddAlpha();
}

bool CPalette::Flatten(SRGB* out) const {
  std::copy(m_colors, m_colors + 256, out);
  for (int s = 0; s < 5; ++s) {
    uint32_t c = 0;
    out[256 + s] = GetSpecialColor(kFlattenedNames[s], c) ? Unpack(c) : kFlattenedDefaults[s];
  }
  return true;
}

bool CPalette::Expand(const SRGB* flattened) {
  std::copy(flattened, flattened + 256, m_colors);
  for (int s = 0; s < 5; ++s) SetSpecialColor(kFlattenedNames[s], Pack(flattened[256 + s]));
  return true;
}

bool CPalette::Rasterize() {
  if (m_stops.size() < 2) return false;
  auto store = [this](int k, SRGB c) {
    if (k >= 0 && k <= 255) m_colors[k] = c;
  };
  for (size_t i = 0; i + 1 < m_stops.size(); ++i) {
    const SStop& a = m_stops[i];
    const SStop& b = m_stops[i + 1];
    if (b.position > a.position) {
      // Stops read from a file may sit anywhere in 32 bits: differences need 64.
      const float span = static_cast<float>(int64_t{b.position} - a.position);
      // Only the part of the span inside 0..255 is stored; the slope keeps the true ends.
      const int first = std::max(a.position, 0);
      const int last = std::min(b.position - 1, 255);
      for (int k = first; k <= last; ++k) {
        const int64_t offset = int64_t{k} - a.position;
        store(k, {Interpolate(a.color.r, b.color.r, span, offset),
                  Interpolate(a.color.g, b.color.g, span, offset),
                  Interpolate(a.color.b, b.color.b, span, offset)});
      }
    }
    store(a.position, a.color);
    store(b.position, b.color);
  }
  AddAlpha();
  return true;
}

bool CPalette::Invert() {
  for (int k = 0; k < 128; ++k) std::swap(m_colors[k], m_colors[255 - k]);
  // Mirrored in 64 bits and saturated: a stop from a file may sit at INT32_MIN.
  for (SStop& s : m_stops) {
    s.position = static_cast<int32_t>(
        std::clamp<int64_t>(255 - int64_t{s.position}, INT32_MIN, INT32_MAX));
  }
  if (m_stops.size() >= 2) std::reverse(m_stops.begin(), m_stops.end());
  return Rasterize();
}

bool CPalette::DistributeStops() {
  const size_t n = m_stops.size();
  if (n < 2) return false;
  const float step = 255.0f / static_cast<float>(n - 1);
  float acc = 0.0f;
  for (size_t i = 1; i + 1 < n; ++i) {
    acc += step;
    m_stops[i].position = static_cast<int32_t>(std::lround(acc));
  }
  return Rasterize();
}

void CPalette::AddAlpha() {
  for (int k = 0; k < 256; ++k) {
    m_colors4[4 * k + 0] = m_colors[k].r;
    m_colors4[4 * k + 1] = m_colors[k].g;
    m_colors4[4 * k + 2] = m_colors[k].b;
    m_colors4[4 * k + 3] = 255;
  }
}

bool CPalette::GetSpecialColor(const std::string& name, uint32_t& color) const {
  const auto it = FindName(m_specialColors, name);
  color = it == m_specialColors.end() ? 0 : Pack(it->color);
  return it != m_specialColors.end();
}

bool CPalette::SetSpecialColor(const std::string& name, uint32_t color) {
  const auto it = FindName(m_specialColors, name);
  if (it != m_specialColors.end())
    it->color = Unpack(color);
  else
    m_specialColors.push_back({name, Unpack(color)});
  return true;
}

bool CPalette::HasSpecialColor(const std::string& name) const {
  return FindName(m_specialColors, name) != m_specialColors.end();
}

bool CPalette::UnsetSpecialColor(const std::string& name) {
  const auto it = FindName(m_specialColors, name);
  if (it == m_specialColors.end()) return false;
  m_specialColors.erase(it);
  return true;
}

bool CPalette::HasSpecialPalette(const std::string& name) const {
  return FindName(m_specialPalettes, name) != m_specialPalettes.end();
}

bool CPalette::GetSpecialPaletteSize(const std::string& name, uint32_t& size) const {
  const auto it = FindName(m_specialPalettes, name);
  size = it == m_specialPalettes.end() ? 0 : static_cast<uint32_t>(it->colors.size());
  return it != m_specialPalettes.end();
}

bool CPalette::GetSpecialPaletteColor(const std::string& name, uint32_t index, SRGB& color) const {
  const auto it = FindName(m_specialPalettes, name);
  if (it == m_specialPalettes.end() || index >= it->colors.size()) return false;
  color = it->colors[index];
  return true;
}

bool CPalette::GetSpecialPalette(const std::string& name, SRGB* colors, uint32_t& count) const {
  const auto it = FindName(m_specialPalettes, name);
  if (it == m_specialPalettes.end()) {
    count = 0;
    return false;
  }
  count = std::min<uint32_t>(count, static_cast<uint32_t>(it->colors.size()));
  std::copy(it->colors.begin(), it->colors.begin() + count, colors);
  return true;
}

bool CPalette::SetSpecialPalette(const std::string& name, const SRGB* colors, uint32_t count) {
  const auto it = FindName(m_specialPalettes, name);
  std::vector<SRGB> list(colors, colors + count);
  if (it != m_specialPalettes.end())
    it->colors = std::move(list);
  else
    m_specialPalettes.push_back({name, std::move(list)});
  return true;
}

bool CPalette::UnsetSpecialPalette(const std::string& name) {
  const auto it = FindName(m_specialPalettes, name);
  if (it == m_specialPalettes.end()) return false;
  m_specialPalettes.erase(it);
  return true;
}

bool CPalette::HasTag(const std::string& name) const {
  return FindName(m_tags, name) != m_tags.end();
}

bool CPalette::GetTag(const std::string& name, std::string& value) const {
  const auto it = FindName(m_tags, name);
  value = it == m_tags.end() ? std::string() : it->value;
  return it != m_tags.end();
}

bool CPalette::SetTag(const std::string& name, const std::string& value) {
  const auto it = FindName(m_tags, name);
  if (it != m_tags.end())
    it->value = value;
  else
    m_tags.emplace_back(name, value);
  return true;
}

bool CPalette::UnsetTag(const std::string& name) {
  const auto it = FindName(m_tags, name);
  if (it == m_tags.end()) return false;
  m_tags.erase(it);
  return true;
}

std::string CPalette::title() const {
  std::string value;
  GetTag("title", value);
  return value;
}

void CPalette::setTitle(const std::string& text) { SetTag("title", text); }

std::string to_string_c(int value) { return CInt32::ToString(value); }
std::string to_string_c(unsigned char value) { return CUInt8::ToString(value); }

}  // namespace zvk::reduce
