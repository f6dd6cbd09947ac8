#include "zvk/imaging/CustomRenderer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "tonemap/Parallel.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/XMLFile.h"

namespace zvk::ir {
namespace {

constexpr uint32_t kOpenRead = 0x12;
constexpr uint32_t kCreateWrite = 0x28;

// The standard conversions' rules: leading white space skipped, trailing text ignored,
// no number or a number out of the type's range is an error.
bool ParseInt(const std::string& text, int& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin || errno == ERANGE || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(v);
  return true;
}

bool ParseDouble(const std::string& text, double& value) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(begin, &end);
  if (end == begin || (errno == ERANGE && std::fabs(v) == HUGE_VAL)) return false;
  value = v;
  return true;
}

// For a table that does not decrease (and holds no NaN) the bisection's answer is the
// number of boundaries t[0..255] below v, less one: found by a search without branches.
bool NonDecreasing(const double* t) {
  for (int k = 0; k < 256; ++k)
    if (!(t[k] <= t[k + 1])) return false;
  return true;
}

inline uint8_t SortedColour(const double* t, double v) {
  if (v > t[255]) return 255;  // every boundary of the search lies below v
  const double* base = t;
  for (size_t half = 128; half > 0; half /= 2) base = base[half - 1] < v ? base + half : base;
  const size_t below = static_cast<size_t>(base - t);
  return static_cast<uint8_t>(below == 0 ? 0 : below - 1);
}

// Counts of boundaries below the starts of kBuckets equal steps between t[0] and t[255]
// of a table that does not decrease. A pixel's count lies between those of its step and
// the next; with at most one boundary in the step, one comparison finds it. The count is
// the bisection's answer exactly when the boundary below it is below the value and the
// next is not; a pixel whose count fails that test (a step with more boundaries, a value
// the steps place wrongly by rounding, NaN) is bisected.
class CSearchStarts {
 public:
  static constexpr int kBuckets = 8192;

  // False for a table whose ends are not finite and apart, which the steps cannot cut.
  bool Build(const double* t) {
    const double span = t[255] - t[0];
    if (!std::isfinite(span) || !(span > 0)) return false;
    m_perStep = kBuckets / span;
    size_t below = 0;
    for (int j = 0; j < kBuckets; ++j) {
      const double start = t[0] + span * j / kBuckets;
      while (below < 255 && t[below] < start) ++below;
      m_start[j] = static_cast<uint8_t>(below);
    }
    return true;
  }

  void Colour(const double* t, const double* values, size_t count, uint8_t* out) const {
    const double first = t[0], last = t[255], perStep = m_perStep;
    const uint8_t* starts = m_start;
    for (size_t i = 0; i < count; ++i) {
      const double v = values[i];
      if (v > last) {
        out[i] = 255;
        continue;
      }
      const double step = (v - first) * perStep;
      const int j = step >= 0 ? (step < kBuckets ? static_cast<int>(step) : kBuckets - 1) : 0;
      size_t below = starts[j];
      below += t[below] < v;
      if ((below < 256 && t[below] < v) || (below > 0 && !(t[below - 1] < v))) {
        out[i] = SortedColour(t, v);
        continue;
      }
      out[i] = static_cast<uint8_t>(below == 0 ? 0 : below - 1);
    }
  }

 private:
  double m_perStep = 0;
  uint8_t m_start[kBuckets];
};

// The colour of every value of an 8- or 16-bit type, indexed from the type's minimum. For a
// table that does not decrease the number of boundaries below the value only grows with
// it, so one sweep over values and boundaries gives every search's answer.
template <typename T>
std::vector<uint8_t> ValueColours(const CCustomRenderer& r, bool sorted) {
  constexpr int64_t first = std::numeric_limits<T>::min(), last = std::numeric_limits<T>::max();
  std::vector<uint8_t> colours(size_t(last - first + 1));
  const double* t = r.table();
  if (sorted) {
    size_t below = 0;
    for (int64_t v = first; v <= last; ++v) {
      const double d = static_cast<double>(v);
      while (below < 256 && t[below] < d) ++below;
      colours[size_t(v - first)] = d > t[255] ? 255 : static_cast<uint8_t>(below == 0 ? 0 : below - 1);
    }
  } else {
    detail::ForEachRange(colours.size(), [&](size_t begin, size_t end) {
      for (size_t j = begin; j < end; ++j) colours[j] = r.ColourOf(static_cast<double>(first + int64_t(j)));
    });
  }
  return colours;
}

template <typename T>
void Colour(const CCustomRenderer& r, uint8_t* out, const T* px, uint64_t n) {
  const double* t = r.table();
  const bool sorted = NonDecreasing(t);
  if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
    // A frame of many pixels looks every value up once.
    if (n >= 65536 || sizeof(T) == 1) {
      const std::vector<uint8_t> colours = ValueColours<T>(r, sorted);
      const uint8_t* lut = colours.data();
      constexpr int64_t first = std::numeric_limits<T>::min();
      detail::ColourPass(out, n, [lut, px](size_t i) { return lut[size_t(int64_t{px[i]} - first)]; });
      return;
    }
  }
  if (sorted) {
    CSearchStarts starts;
    if (n >= 4096 && starts.Build(t)) {
      detail::ForEachRange(n, [&](size_t begin, size_t end) {
        double values[256];
        for (size_t b = begin; b < end; b += 256) {
          const size_t count = std::min<size_t>(256, end - b);
          for (size_t k = 0; k < count; ++k) values[k] = static_cast<double>(px[b + k]);
          starts.Colour(t, values, count, out + b);
        }
      });
      return;
    }
    detail::ForEachRange(n, [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) out[i] = SortedColour(t, static_cast<double>(px[i]));
    });
  } else {
    detail::ForEachRange(n, [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) out[i] = r.ColourOf(static_cast<double>(px[i]));
    });
  }
}

}  // namespace

CCustomRenderer::CCustomRenderer() {
  for (int k = 0; k <= 256; ++k) m_table[k] = 256.0 * k;
}

void CCustomRenderer::setScale(const double* values) { std::memcpy(m_table, values, sizeof(m_table)); }

uint8_t CCustomRenderer::ColourOf(double v) const {
  const double* t = m_table;
  if (t[0] > v) return 0;
  if (v > t[256]) return 255;
  int low = 0, high = 255, mid = 0;
  for (int round = 0; round < 128; ++round) {
    mid = (low + high) / 2;
    if (v > t[mid]) {
      low = mid + 1;
      if (t[mid + 1] > v) return static_cast<uint8_t>(mid);
    } else {
      high = mid - 1;
    }
  }
  return static_cast<uint8_t>(mid);
}

void CCustomRenderer::BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                                          const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                          bool, double, double, double* scale) const {
  const uint64_t n = uint64_t{width} * height;
  switch (data.type) {
    case Int8: Colour(*this, out, static_cast<const int8_t*>(data.data), n); break;
    case UInt8: Colour(*this, out, static_cast<const uint8_t*>(data.data), n); break;
    case Int16: Colour(*this, out, static_cast<const int16_t*>(data.data), n); break;
    case UInt16: Colour(*this, out, static_cast<const uint16_t*>(data.data), n); break;
    case Int32: Colour(*this, out, static_cast<const int32_t*>(data.data), n); break;
    case UInt32: Colour(*this, out, static_cast<const uint32_t*>(data.data), n); break;
    case Int64: Colour(*this, out, static_cast<const int64_t*>(data.data), n); break;
    case Flt32: Colour(*this, out, static_cast<const float*>(data.data), n); break;
    case Flt64: Colour(*this, out, static_cast<const double*>(data.data), n); break;
    default: return;
  }
  binColours.resize(bins.size());
  for (size_t j = 0; j < bins.size(); ++j) binColours[j] = ColourOf(bins[j]);
  if (scale) std::memcpy(scale, m_table, sizeof(m_table));
}

bool CCustomRenderer::Load(IFile* file) {
  CXMLFile xml;
  if (!file || !xml.Load(file)) {
    logger().WriteLine("custom scale: the document cannot be read");
    return false;
  }
  if (!xml.FindFirst("CUSTOMSCALE")) {
    logger().WriteLine("custom scale: no CUSTOMSCALE element");
    return false;
  }
  if (xml.GetAttribute("version") != "1.0") {
    logger().WriteLine("custom scale: unsupported version");
    return false;
  }
  // Parsed into a copy, so a bad entry leaves the table as it was.
  double parsed[257];
  std::memcpy(parsed, m_table, sizeof(parsed));
  for (CXMLFile::CNode* node = xml.Curr()->FindChild("INDEX"); node; node = node->FindNext("INDEX")) {
    int value = 0;
    double min = 0, max = 0;
    if (!ParseInt(node->GetAttribute("value"), value) || !ParseDouble(node->GetAttribute("min"), min) ||
        !ParseDouble(node->GetAttribute("max"), max)) {
      logger().WriteLine("custom scale: an INDEX entry holds no valid number");
      return false;
    }
    if (value < 0 || value > 255) continue;
    parsed[value] = min;
    if (value == 255) parsed[256] = max;
  }
  std::memcpy(m_table, parsed, sizeof(parsed));
  return true;
}

bool CCustomRenderer::Load(IFileSystem* fs, const std::string& path) {
  std::unique_ptr<IFile> file = fs ? fs->OpenFile(path, kOpenRead) : nullptr;
  if (!file) {
    logger().WriteLine(Format("custom scale: cannot open {}", path));
    return false;
  }
  return Load(file.get());
}

bool CCustomRenderer::Load(const std::string& path) { return Load(fileSystem(), path); }

bool CCustomRenderer::Save(IFile* file) const {
  if (!file) return false;
  CXMLFile xml;
  auto* root = new CXMLFile::CNode("CUSTOMSCALE", std::vector<SNameValuePair>{{"version", "1.0"}});
  if (!xml.Insert(root, true)) {
    delete root;
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    root->InsertChild(new CXMLFile::CNode("INDEX", std::vector<SNameValuePair>{{"value", Format("{}", i)},
                                                                              {"min", Format("{:e}", m_table[i])},
                                                                              {"max", Format("{:e}", m_table[i + 1])}}),
                      false);
  }
  return xml.Save(file);
}

bool CCustomRenderer::Save(IFileSystem* fs, const std::string& path) const {
  if (!fs) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kCreateWrite);
  if (!file) {
    logger().WriteLine(Format("custom scale: cannot create {}", path));
    return false;
  }
  if (!Save(file.get())) {
    staged.Discard(std::move(file));
    logger().WriteLine(Format("custom scale: cannot write {}", path));
    return false;
  }
  return staged.Commit(std::move(file));
}

bool CCustomRenderer::Save(const std::string& path) const { return Save(fileSystem(), path); }

}  // namespace zvk::ir
