// Page-indexed access of the calibration file: fit orders and coefficients, overrides,
// lookup tables, TPFact and background images.

#include <algorithm>
#include <cmath>
#include <string>

#include "zvk/ConvertArray.h"
#include "zvk/Crc32.h"
#include "zvk/Log.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

namespace {

// Copies exactly GetNumCoeffsForOrder(order) values: a list read from a file may be
// longer or shorter than its order says, and callers size `out` by the order.
void copyForOrder(const std::vector<double>& values, int order, double* out) {
  const size_t count = static_cast<size_t>(CKeloFile::GetNumCoeffsForOrder(order));
  // If the order calls for four values and the list holds 1.5 and 2.0, the caller gets 1.5, 2.0,
  // 0.0, 0.0. If the list holds six, the last two are ignored.
  for (size_t i = 0; i < count; ++i) out[i] = i < values.size() ? values[i] : 0.0;
}

// Does the same for a vector and sets its size from the order. The zeros are put in first, so a
// short list needs no separate padding, and the copy is bounded by both sizes.
void vectorForOrder(const std::vector<double>& values, int order, std::vector<double>& out) {
  out.assign(static_cast<size_t>(CKeloFile::GetNumCoeffsForOrder(order)), 0.0);
  std::copy_n(values.begin(), std::min(values.size(), out.size()), out.begin());
}

// Compares a given list with a fitted one. Extra values at the end of `given` are ignored, while a
// shorter list is unequal. Two equal orders with an empty fitted list count as equal.
bool equalList(int order, int fittedOrder, std::span<const double> given, const std::vector<double>& fitted) {
  if (order != fittedOrder || given.size() < fitted.size()) return false;
  for (size_t i = 0; i < fitted.size(); ++i) {
    // The limit is absolute, whatever the size of the coefficients: a difference of 5e-9 passes
    // and one of 2e-8 does not. The test is written as a negated <= so that a NaN on either side
    // makes the lists unequal; a plain > would let it pass.
    if (!(std::fabs(given[i] - fitted[i]) <= 1e-8)) return false;
  }
  return true;
}

}  // namespace

bool CKeloFile::GetPolyOrder(int n, int& order) const {
  // Cleared before the page is looked up, so a caller that ignores the result sees order 0 for a
  // missing page. The GetCalc and GetOverride order getters leave their output untouched instead.
  order = 0;
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  p->GetPolyOrder(order);
  return true;
}

bool CKeloFile::GetTempPolyOrder(int n, int& order) const {
  order = 0;
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  // Makes the same choice as GetTempCoefficients, so a caller can size its buffer from this order
  // as long as the page does not change in between.
  order = p->overrideTempCoeffsValid ? p->overrideTempOrder : p->tempPolyOrder;
  return true;
}

// Gives the coefficients in effect: the override while it is marked valid, the fitted ones
// otherwise. List and order are taken from the same source, since mixing them would pad or cut the
// values wrongly. `out` needs room for GetNumCoeffsForOrder of the order that applies.
bool CKeloFile::GetCoefficients(int n, double* out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  if (p->overrideCoeffsValid) {
    copyForOrder(p->overrideCoeffs, p->overrideOrder, out);
  } else {
    copyForOrder(p->coeffs, p->polyOrder, out);
  }
  return true;
}

bool CKeloFile::GetTempCoefficients(int n, double* out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  if (p->overrideTempCoeffsValid) {
    copyForOrder(p->overrideTempCoeffs, p->overrideTempOrder, out);
  } else {
    copyForOrder(p->tempCoeffs, p->tempPolyOrder, out);
  }
  return true;
}

// Chooses like the pointer form but sizes the vector itself. On a missing page the vector is left
// empty, with no old values in it.
bool CKeloFile::GetCoefficients(int n, std::vector<double>& out) const {
  out.clear();
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  if (p->overrideCoeffsValid) {
    vectorForOrder(p->overrideCoeffs, p->overrideOrder, out);
  } else {
    vectorForOrder(p->coeffs, p->polyOrder, out);
  }
  return true;
}

bool CKeloFile::GetTempCoefficients(int n, std::vector<double>& out) const {
  out.clear();
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  if (p->overrideTempCoeffsValid) {
    vectorForOrder(p->overrideTempCoeffs, p->overrideTempOrder, out);
  } else {
    vectorForOrder(p->tempCoeffs, p->tempPolyOrder, out);
  }
  return true;
}

bool CKeloFile::GetCalcPolyOrder(int n, int& order) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  order = p->polyOrder;
  return true;
}

bool CKeloFile::GetCalcTempPolyOrder(int n, int& order) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  order = p->tempPolyOrder;
  return true;
}

// Returns the fitted values even while an override is valid, which lets a caller compare the two.
// The buffer must fit the order from GetCalcPolyOrder, not the one in effect.
bool CKeloFile::GetCalcCoefficients(int n, double* out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  copyForOrder(p->coeffs, p->polyOrder, out);
  return true;
}

bool CKeloFile::GetCalcTempCoefficients(int n, double* out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  copyForOrder(p->tempCoeffs, p->tempPolyOrder, out);
  return true;
}

// `valid` is written only when the page exists, so the return value has to be checked before it is
// used.
bool CKeloFile::GetCoeffsOverridden(int n, bool& valid) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  valid = p->overrideCoeffsValid;
  return true;
}

bool CKeloFile::GetTempCoeffsOverridden(int n, bool& valid) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  valid = p->overrideTempCoeffsValid;
  return true;
}

bool CKeloFile::GetOverridePolyOrder(int n, int& order) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  order = p->overrideOrder;
  return true;
}

bool CKeloFile::GetOverrideTempPolyOrder(int n, int& order) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  order = p->overrideTempOrder;
  return true;
}

// Hands out the stored override whether or not it is in effect. True means only that the page
// exists; GetCoeffsOverridden tells whether the values are in use.
bool CKeloFile::GetOverrideCoefficients(int n, double* out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  copyForOrder(p->overrideCoeffs, p->overrideOrder, out);
  return true;
}

bool CKeloFile::GetOverrideTempCoefficients(int n, double* out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  copyForOrder(p->overrideTempCoeffs, p->overrideTempOrder, out);
  return true;
}

// Returns order and values together, so the caller needs no second call to interpret the list,
// whose length follows from the order.
bool CKeloFile::GetOverrideCoefficients(int n, int& order, std::vector<double>& out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  order = p->overrideOrder;
  vectorForOrder(p->overrideCoeffs, order, out);
  return true;
}

bool CKeloFile::GetOverrideCoefficients(int n, std::vector<double>& out) const {
  int order = 0;
  return GetOverrideCoefficients(n, order, out);
}

bool CKeloFile::GetOverrideCoefficients(int n, int& order, std::vector<double>& out, bool& valid) const {
  if (!GetOverrideCoefficients(n, order, out)) return false;
  // The page pointer needs no check here, because the call above has just succeeded for the same
  // n.
  valid = pageAt(n)->overrideCoeffsValid;
  return true;
}

bool CKeloFile::GetOverrideTempCoefficients(int n, int& order, std::vector<double>& out) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  order = p->overrideTempOrder;
  vectorForOrder(p->overrideTempCoeffs, order, out);
  return true;
}

bool CKeloFile::GetOverrideTempCoefficients(int n, std::vector<double>& out) const {
  int order = 0;
  return GetOverrideTempCoefficients(n, order, out);
}

bool CKeloFile::GetOverrideTempCoefficients(int n, int& order, std::vector<double>& out, bool& valid) const {
  if (!GetOverrideTempCoefficients(n, order, out)) return false;
  valid = pageAt(n)->overrideTempCoeffsValid;
  return true;
}

// `values` must point to at least GetNumCoeffsForOrder(order) doubles, and not into the override
// list of the page itself, which assign overwrites. With `valid` false the numbers are stored but
// the getters keep using the fitted ones, so an override can be kept while switched off.
bool CKeloFile::SetOverrideCoefficients(int n, int order, const double* values, bool valid) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  p->overrideCoeffsValid = valid;
  p->overrideOrder = order;
  p->overrideCoeffs.assign(values, values + GetNumCoeffsForOrder(order));
  return true;
}

bool CKeloFile::SetOverrideTempCoefficients(int n, int order, const double* values, bool valid) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  p->overrideTempCoeffsValid = valid;
  p->overrideTempOrder = order;
  p->overrideTempCoeffs.assign(values, values + GetNumCoeffsForOrder(order));
  return true;
}

// Compares with the fitted coefficients, not with an override that may be in effect. A missing
// page gives false, the same answer as a difference.
bool CKeloFile::EqualCoefficients(int n, int order, std::span<const double> given) const {
  const SCalPage* p = pageAt(n);
  return p && equalList(order, p->polyOrder, given, p->coeffs);
}

bool CKeloFile::EqualTempCoefficients(int n, int order, std::span<const double> given) const {
  const SCalPage* p = pageAt(n);
  return p && equalList(order, p->tempPolyOrder, given, p->tempCoeffs);
}

bool CKeloFile::GetReverseCoefficients(int n, std::vector<double>& out) const {
  const SCalPage* p = pageAt(n);
  return p && p->GetReverseCoefficients(out);
}

// The caller is not told how many values were copied, so `out` must have room for all that the
// vector form yields. Going through a local vector leaves `out` untouched when the page cannot
// supply them.
bool CKeloFile::GetReverseCoefficients(int n, double* out) const {
  std::vector<double> values;
  if (!GetReverseCoefficients(n, values)) return false;
  std::copy(values.begin(), values.end(), out);
  return true;
}

bool CKeloFile::GetLookup(int n, std::vector<double>& radiance, std::vector<double>& temperature) const {
  const SCalPage* p = pageAt(n);
  // A missing page and an empty table give the same result, false with both lists cleared. The
  // pointer form below differs: for an empty table it returns true and copies nothing.
  if (!p || p->lookupRadiance.empty()) {
    radiance.clear();
    temperature.clear();
    return false;
  }
  radiance = p->lookupRadiance;
  temperature = p->lookupTemperature;
  return true;
}

bool CKeloFile::GetLookup(int n, double* radiance, double* temperature) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  // The page was found above, so GetLookupSize cannot return -1 here, which the cast would turn
  // into a huge count. Both buffers must hold that many values.
  const size_t count = static_cast<size_t>(GetLookupSize(n));
  std::copy_n(p->lookupRadiance.begin(), count, radiance);
  std::copy_n(p->lookupTemperature.begin(), count, temperature);
  return true;
}

int CKeloFile::GetLookupSize(int n) const {
  const SCalPage* p = pageAt(n);
  // -1 stands for a missing page, while 0 means that the page exists without a usable table.
  if (!p) return -1;
  // Both columns have one length unless a damaged file said otherwise; never copy past either.
  return static_cast<int>(std::min(p->lookupRadiance.size(), p->lookupTemperature.size()));
}

bool CKeloFile::GetTPFact(int n, double& value, bool& valid) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  value = p->tpFact;
  valid = p->tpFactValid;
  return true;
}

// The value is stored even when `valid` is false, and GetTPFact returns both, so it is up to the
// caller to look at the flag.
bool CKeloFile::SetTPFact(int n, double value, bool valid) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  p->tpFact = value;
  p->tpFactValid = valid;
  return true;
}

// ---- backgrounds ----

bool CKeloFile::SetBackgroundType(int n, EBackgroundType type) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  p->backgroundType = type;
  return true;
}

bool CKeloFile::GetBackgroundType(int n, EBackgroundType& type) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  type = p->backgroundType;
  return true;
}

bool CKeloFile::SetBackgroundValue(int n, double value) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  p->backgroundValue = value;
  return true;
}

bool CKeloFile::GetBackgroundValue(int n, double& value) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  value = p->backgroundValue;
  return true;
}

bool CKeloFile::GetBackgroundValueEx(int n, double& value) const {
  const SCalPage* p = pageAt(n);
  if (!p) return false;
  // The stored value counts only while the background type is BackgroundValue; for other types the
  // result is 0.0 and still true. GetBackgroundValue returns the stored number regardless of the
  // type.
  value = p->backgroundType == BackgroundValue ? p->backgroundValue : 0.0;
  return true;
}

// Images are identified by width and height alone; the offsets take no part, so the first of
// several equal sizes wins. The pointer leads into the vector of the page and must not be kept
// across a call that adds or removes images. It is not const, which AddBackgroundFile and
// GetBackgroundFileCRC need to change the entry.
CKeloFile::SBackgroundFile* CKeloFile::findBackground(int n, unsigned width, unsigned height) const {
  SCalPage* p = pageAt(n);
  if (!p) return nullptr;
  for (SBackgroundFile& entry : p->backgroundFiles) {
    if (entry.width == width && entry.height == height) return &entry;
  }
  return nullptr;
}

bool CKeloFile::AddBackgroundFile(int n, unsigned width, unsigned height, std::shared_ptr<ITypedBuffer> data) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  // An image of the same size is replaced in place, so adding through this method does not create
  // a second entry for a size. The entry keeps its position in the list and its offsets.
  if (SBackgroundFile* entry = findBackground(n, width, height)) {
    entry->data = std::move(data);
    // The stored checksum belongs to the old pixels. Without this reset GetBackgroundFileCRC would
    // go on returning it for the new ones.
    entry->crcValid = false;
    return true;
  }
  SBackgroundFile entry;
  entry.width = width;
  entry.height = height;
  entry.data = std::move(data);
  p->backgroundFiles.push_back(std::move(entry));
  return true;
}

bool CKeloFile::RemoveBackgroundFile(int n, unsigned width, unsigned height) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  auto& list = p->backgroundFiles;
  const auto it = std::find_if(list.begin(), list.end(),
                               [&](const SBackgroundFile& e) { return e.width == width && e.height == height; });
  // Removing a size that is not there is not an error: false means only that the page is missing.
  // One entry is erased per call, the first that matches.
  if (it != list.end()) list.erase(it);
  return true;
}

bool CKeloFile::ClearBackgroundFiles(int n) {
  SCalPage* p = pageAt(n);
  if (!p) return false;
  p->backgroundFiles.clear();
  return true;
}

bool CKeloFile::HasBackgroundFile(int n, unsigned width, unsigned height) const {
  return findBackground(n, width, height) != nullptr;
}

bool CKeloFile::HasBackgroundFile(int n) const {
  const SCalPage* p = pageAt(n);
  return p && !p->backgroundFiles.empty();
}

bool CKeloFile::GetBackgroundFile(int n, unsigned width, unsigned height, std::shared_ptr<ITypedBuffer>& data) const {
  const SBackgroundFile* entry = findBackground(n, width, height);
  if (!entry) return false;
  // The caller shares the buffer with the entry and gets no copy, so changes to the pixels are
  // seen on both sides. The pointer can be empty even though the result is true, if the entry was
  // added without data.
  data = entry->data;
  return true;
}

namespace {

// The element types the typed-array conversion turns into doubles.
bool convertible(EDataType type) { return type <= Flt64 && type != UInt64; }

}  // namespace

bool CKeloFile::GetBackgroundFile(int n, unsigned width, unsigned height, double* out) const {
  const SBackgroundFile* entry = findBackground(n, width, height);
  if (!entry) return false;
  // The product is formed in 64 bits so that large dimensions cannot wrap to a small count and
  // pass the size check below.
  const uint64_t count = static_cast<uint64_t>(width) * height;
  const ITypedBuffer* image = entry->data.get();
  // An image read from a damaged file may be shorter than its size says, or of a type
  // without a conversion; either would leave `out` partly unwritten.
  if (!image || image->size() < count || !convertible(image->type())) {
    logger().WriteLine("CKeloFile::GetBackgroundFile: Background image " + std::to_string(width) + "x" +
                       std::to_string(height) + " of page " + std::to_string(n) +
                       " has no pixels of a convertible type.");
    return false;
  }
  // Reached only when the image holds enough pixels of a convertible type, so all width * height
  // values of `out` are written. On each false return above, `out` has not been touched.
  ConvertArray(STypedData{out, Flt64}, STypedData{image->data(), image->type()}, static_cast<uint32_t>(count));
  return true;
}

bool CKeloFile::GetBackgroundFile(int n, unsigned width, unsigned height, std::vector<double>& out) const {
  // Looking for the entry first avoids allocating a buffer for dimensions that the page does not
  // have.
  if (!findBackground(n, width, height)) return false;
  // The conversion goes into a local vector that is moved to `out` only on success, so a failure
  // leaves the caller's list as it was.
  std::vector<double> values(static_cast<size_t>(width) * height);
  if (!GetBackgroundFile(n, width, height, values.data())) return false;
  out = std::move(values);
  return true;
}

// Computes the checksum at the first request and keeps it in the entry, which is why this getter
// is not const. Later calls return the kept value until AddBackgroundFile replaces the image.
bool CKeloFile::GetBackgroundFileCRC(int n, unsigned width, unsigned height, unsigned& crc) {
  SBackgroundFile* entry = findBackground(n, width, height);
  if (!entry) return false;
  if (!entry->crcValid) {
    const ITypedBuffer* image = entry->data.get();
    // An entry without pixels gets the checksum 0, which is then kept like any other. The sum runs
    // over the raw bytes, so equal pixel values stored in different element types generally give
    // different results.
    entry->crc = (image && image->data()) ? CalcBlockCRC32(static_cast<const uint8_t*>(image->data()), image->sizeInBytes())
                                          : 0u;
    entry->crcValid = true;
  }
  crc = entry->crc;
  return true;
}

}  // namespace zvk
