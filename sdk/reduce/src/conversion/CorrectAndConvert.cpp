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

}  // namespace

unsigned int CConvertContext::CorrectAndConvertRanges(const STables& t, STypedData src, STypedData corrected,
                                                      STypedData dst, uint8_t* status, uint32_t n,
                                                      bool& converted) const {
  const CCorrectionCfgReduceObject& cfg = *m_correctionCfg;
  const size_t correctedWidth = DataTypeWidth(corrected.type);
  const size_t dstWidth = DataTypeWidth(dst.type);
  IConverter* converter = m_converter.get();
  // Without a converter the conversion of equal types is a plain copy, so a corrected frame
  // that is not kept can be corrected straight into the destination.
  const bool intoDst = converter == nullptr && corrected.data == nullptr && corrected.type == dst.type;
  std::atomic<unsigned int> outside{0};
  std::atomic<bool> refused{false};
  ForEachRange(n, [&](size_t begin, size_t end) {
    alignas(64) unsigned char scratch[kBlockPixels * kWidestElement];
    unsigned int count = 0;
    for (size_t first = begin; first < end; first += kBlockPixels) {
      const size_t last = std::min(end, first + kBlockPixels);
      const size_t pixels = last - first;
      void* keep = intoDst ? At(dst.data, first, dstWidth)
                           : (corrected.data != nullptr ? At(corrected.data, first, correctedWidth) : scratch);
      count += nuc::ApplyNUCPixels({keep, corrected.type}, src, first, last, n, t.gains, t.offsets, t.map, cfg.clamp,
                                   cfg.clampMin, cfg.clampMax);
      if (converter != nullptr) {
        if (!converter->BaseToOutput({keep, corrected.type}, {At(dst.data, first, dstWidth), dst.type},
                                     status != nullptr ? status + first : nullptr, static_cast<unsigned int>(pixels)))
          refused.store(true, std::memory_order_relaxed);
        continue;
      }
      if (!intoDst)
        ConvertArray({At(dst.data, first, dstWidth), dst.type}, {keep, corrected.type}, static_cast<uint32_t>(pixels));
      if (status != nullptr) std::memset(status + first, 0, pixels);
    }
    if (count != 0) outside.fetch_add(count, std::memory_order_relaxed);
  });
  converted = !refused.load(std::memory_order_relaxed);
  return outside.load(std::memory_order_relaxed);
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
    if (outside != 0)
      logger().WriteLine(Format("CConvertContext::ApplyNUC: {} bad-pixel map entries name no pixel; those pixels "
                                "were corrected in place",
                                outside));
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
