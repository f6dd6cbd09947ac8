// Correct-and-convert of a single frame in one pass: each range of pixels is corrected and,
// while its corrected values are still in cache, converted, so that the corrected frame is
// not written out and read back between two passes over the whole frame.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "zvk/ConvertArray.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "../common/Parallel.h"
#include "../nuc/ApplyNUCMembers.h"
#include "../nuc/ApplyNUCPixels.h"

namespace zvk::reduce {

namespace {

// Pixels corrected and converted at a time: their corrected values (8 bytes each at most)
// stay in the first-level cache until the conversion reads them.
constexpr size_t kBlockPixels = 2048;
constexpr size_t kWidestElement = 8;

struct SSpan {
  const void* data;
  size_t bytes;
};

bool AnyOverlap(const SSpan* spans, size_t count) {
  for (size_t a = 0; a < count; ++a)
    for (size_t b = a + 1; b < count; ++b)
      if (spans[a].data != nullptr && spans[b].data != nullptr &&
          Overlaps(spans[a].data, spans[a].bytes, spans[b].data, spans[b].bytes))
        return true;
  return false;
}

uint8_t* At(void* data, size_t index, size_t width) { return static_cast<uint8_t*>(data) + index * width; }

// The arrays of one correct-and-convert pass and how each range of it is made.
struct SPass {
  const float* gains;
  const short* offsets;
  const unsigned int* map;
  bool correct;
  bool clamp;
  double clampMin, clampMax;
  STypedData src, corrected, dst;
  uint8_t* status;
  uint32_t n;
  IConverter* converter;
  size_t srcWidth, correctedWidth, dstWidth;
  // Without a converter the conversion of equal types is a plain copy, so a corrected frame
  // that is not kept can be corrected straight into the destination.
  bool intoDst;
};

// Pixels [begin, end) of the pass on the calling thread; the count of map entries that
// named no pixel. `refused` is set when the converter refused a block.
unsigned int RunRange(const SPass& p, size_t begin, size_t end, bool& refused) {
  if (!p.correct) {
    const STypedData from{At(p.src.data, begin, p.srcWidth), p.src.type};
    const STypedData to{At(p.dst.data, begin, p.dstWidth), p.dst.type};
    uint8_t* st = p.status != nullptr ? p.status + begin : nullptr;
    if (p.converter != nullptr) {
      if (!p.converter->BaseToOutput(from, to, st, static_cast<unsigned int>(end - begin))) refused = true;
    } else {
      ConvertArray(to, from, static_cast<uint32_t>(end - begin));
      if (st != nullptr) std::memset(st, 0, end - begin);
    }
    return 0;
  }
  alignas(64) unsigned char scratch[kBlockPixels * kWidestElement];
  unsigned int count = 0;
  for (size_t first = begin; first < end; first += kBlockPixels) {
    const size_t last = std::min(end, first + kBlockPixels);
    const size_t pixels = last - first;
    void* keep = p.intoDst ? At(p.dst.data, first, p.dstWidth)
                           : (p.corrected.data != nullptr ? At(p.corrected.data, first, p.correctedWidth) : scratch);
    count += nuc::ApplyNUCPixels({keep, p.corrected.type}, p.src, first, last, p.n, p.gains, p.offsets, p.map, p.clamp,
                                 p.clampMin, p.clampMax);
    if (p.converter != nullptr) {
      if (!p.converter->BaseToOutput({keep, p.corrected.type}, {At(p.dst.data, first, p.dstWidth), p.dst.type},
                                     p.status != nullptr ? p.status + first : nullptr,
                                     static_cast<unsigned int>(pixels)))
        refused = true;
      continue;
    }
    if (!p.intoDst)
      ConvertArray({At(p.dst.data, first, p.dstWidth), p.dst.type}, {keep, p.corrected.type},
                   static_cast<uint32_t>(pixels));
    if (p.status != nullptr) std::memset(p.status + first, 0, pixels);
  }
  return count;
}

SPass PassOf(const float* gains, const short* offsets, const unsigned int* map, const CCorrectionCfgReduceObject* cfg,
             STypedData src, STypedData corrected, STypedData dst, uint8_t* status, uint32_t n,
             IConverter* converter) {
  SPass p{};
  p.gains = gains, p.offsets = offsets, p.map = map;
  p.correct = cfg != nullptr;
  if (cfg != nullptr) p.clamp = cfg->clamp, p.clampMin = cfg->clampMin, p.clampMax = cfg->clampMax;
  p.src = src, p.corrected = corrected, p.dst = dst, p.status = status, p.n = n, p.converter = converter;
  p.srcWidth = DataTypeWidth(src.type);
  p.correctedWidth = DataTypeWidth(corrected.type);
  p.dstWidth = DataTypeWidth(dst.type);
  p.intoDst = p.correct && converter == nullptr && corrected.data == nullptr && corrected.type == dst.type;
  return p;
}

}  // namespace

unsigned int CConvertContext::CorrectAndConvertRanges(const STables& t, STypedData src, STypedData corrected,
                                                      STypedData dst, uint8_t* status, uint32_t n,
                                                      bool& converted) const {
  const SPass pass = PassOf(t.gains, t.offsets, t.map, m_correctionCfg.get(), src, corrected, dst, status, n,
                            m_converter.get());
  std::atomic<unsigned int> outside{0};
  std::atomic<bool> refused{false};
  ForEachRange(n, [&](size_t begin, size_t end) {
    bool refusedHere = false;
    const unsigned int count = RunRange(pass, begin, end, refusedHere);
    if (refusedHere) refused.store(true, std::memory_order_relaxed);
    if (count != 0) outside.fetch_add(count, std::memory_order_relaxed);
  });
  converted = !refused.load(std::memory_order_relaxed);
  return outside.load(std::memory_order_relaxed);
}

bool CConvertContext::CorrectAndConvertBands(STypedData src, STypedData corrected, STypedData dst, uint8_t* status,
                                             uint32_t n, bool correct, size_t bandPixels, size_t bands,
                                             TBandHook hook, const void* context, SBandedResult& result,
                                             TBandHook before) {
  if (hook == nullptr || bandPixels == 0 || bands == 0 || (bands - 1) * bandPixels >= n || bands * bandPixels < n)
    return false;
  if (src.data == nullptr || dst.data == nullptr || CountProcessesNothing(n)) return false;
  if (m_converter && !m_converter->convertsElementwise()) return false;
  if (!m_converter && !correct) return false;
  const size_t srcBytes = size_t{n} * DataTypeWidth(src.type);
  const size_t correctedBytes = size_t{n} * DataTypeWidth(corrected.type);
  const size_t dstBytes = size_t{n} * DataTypeWidth(dst.type);
  const SSpan spans[] = {{src.data, srcBytes},
                         {correct ? corrected.data : nullptr, correctedBytes},
                         {dst.data, dstBytes},
                         {status, n}};
  if (AnyOverlap(spans, std::size(spans))) return false;
  STables t;
  bool fits = true;
  if (correct) {
    // Decided before the tables are looked up, which logs a misfit: a refusal here must
    // leave the log to the plain calls.
    if (!m_correctionCfg || !nuc::Serves(corrected.type, src.type)) return false;
    fits = TablesOf(m_activePreset, n, t);
  }
  // With nothing to correct the conversion reads the source, as CorrectAndConvert does.
  const bool correcting = correct && t.apply;
  const SPass pass = PassOf(t.gains, t.offsets, t.map, correcting ? m_correctionCfg.get() : nullptr, src,
                            correcting ? corrected : STypedData{}, dst, status, n, m_converter.get());
  std::atomic<unsigned int> outside{0};
  std::atomic<bool> refused{false};
  auto runBand = [&](size_t k) {
    const size_t begin = k * bandPixels, end = std::min<size_t>(n, begin + bandPixels);
    if (before != nullptr) before(context, k, begin, end);
    bool refusedHere = false;
    const unsigned int count = RunRange(pass, begin, end, refusedHere);
    if (refusedHere) refused.store(true, std::memory_order_relaxed);
    if (count != 0) outside.fetch_add(count, std::memory_order_relaxed);
    hook(context, k, begin, end);
  };
  if (bands == 1) {
    runBand(0);
  } else {
    ForEachRangeParallel(bands, 1, [&](size_t first, size_t last) {
      for (size_t k = first; k != last; ++k) runBand(k);
    });
  }
  result.converted = !refused.load(std::memory_order_relaxed);
  if (!correcting) {
    result.holder = src;
    result.ok = fits && result.converted;
    return true;
  }
  result.holder = corrected;
  const unsigned int missed = outside.load(std::memory_order_relaxed);
  LogMapEntriesOutside(missed);
  result.ok = missed == 0 && result.converted;
  return true;
}

bool CConvertContext::CorrectAndConvert(STypedData src, STypedData corrected, STypedData dst, uint8_t* status,
                                        uint32_t n, bool* convertedOut, STypedData* correctedOut) {
  bool ignoredConverted = false;
  STypedData ignoredCorrected;
  bool& convertedOk = convertedOut != nullptr ? *convertedOut : ignoredConverted;
  STypedData& holder = correctedOut != nullptr ? *correctedOut : ignoredCorrected;
  convertedOk = false;
  holder = src;
  if (!m_correctionCfg) return false;
  STables t;
  const bool fits = TablesOf(m_activePreset, n, t);
  if (!t.apply) {
    // Nothing to correct: the conversion reads the source, as after the reference ApplyNUC.
    convertedOk = Convert(src, dst, status, n);
    return fits && convertedOk;
  }
  const bool served = nuc::Serves(corrected.type, src.type);
  const size_t srcBytes = size_t{n} * DataTypeWidth(src.type);
  const size_t correctedBytes = size_t{n} * DataTypeWidth(corrected.type);
  const size_t dstBytes = size_t{n} * DataTypeWidth(dst.type);
  const SSpan spans[] = {{src.data, srcBytes}, {corrected.data, correctedBytes}, {dst.data, dstBytes}, {status, n}};
  // A converter joins the pass only when it converts each element on its own; the others
  // see the whole corrected frame in one call, as after the reference ApplyNUC.
  const bool onePass = (!m_converter || m_converter->convertsElementwise()) && served && src.data != nullptr &&
                       dst.data != nullptr && !CountProcessesNothing(n) && !AnyOverlap(spans, std::size(spans));
  if (onePass) {
    holder = corrected;
    const unsigned int outside = CorrectAndConvertRanges(t, src, corrected, dst, status, n, convertedOk);
    LogMapEntriesOutside(outside);
    return outside == 0 && convertedOk;
  }
  std::unique_ptr<unsigned char[]> own;
  if (corrected.data == nullptr) {
    if (!served || src.data == nullptr || CountProcessesNothing(n)) {
      // The correction would write nothing, and there is no frame of the caller's to convert.
      logger().WriteLine(Format("CConvertContext::CorrectAndConvert: no correction of {} pixels from type {} to {}",
                                n, static_cast<uint32_t>(src.type), static_cast<uint32_t>(corrected.type)));
      return false;
    }
    own.reset(new (std::nothrow) unsigned char[correctedBytes]);
    if (!own) {
      logger().WriteLine(Format("CConvertContext::CorrectAndConvert: no memory for {} corrected pixels", n));
      return false;
    }
    corrected.data = own.get();
  }
  STypedData result;
  const bool correctedOk = ApplyNUC(src, corrected, n, result);
  holder = own ? STypedData{nullptr, corrected.type} : result;
  convertedOk = Convert(result, dst, status, n);
  return correctedOk && convertedOk;
}

}  // namespace zvk::reduce
