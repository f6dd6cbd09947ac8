#include "zvk/imaging/CustomRenderer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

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

template <typename T>
void Colour(const CCustomRenderer& r, uint8_t* out, const T* px, uint64_t n) {
  const double* t = r.table();
  if (NonDecreasing(t)) {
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
