#pragma once
/// \file
/// `CConvertContext`: the per-reader conversion of raw frames into the chosen unit
/// (correction, superframe merge, unit conversion), and the merge kernels.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

class CReduceObjectArray;
class CCorrectionCfgReduceObject;
class CCorrectionReduceObject;
class CObjectParametersReduceObject;

/// True for the temperature units 2 and 5.
bool IsTemperatureUnit(EUnit unit);

/// The conversion context of one frame reader. Bind it to the recording's record array
/// (`setReduceObjs`; the owner keeps the array alive), choose the output with `SetUnit`,
/// then per frame call `Update` with the presets the frame holds, followed by
/// `ApplyNUC` and `Convert` for a single frame, or `Abate` and the preset-map `Convert`
/// for a superframe.
///
/// Correction tables are checked against the frame: a record whose tables do not hold
/// exactly the `n` pixels of the call is not applied (the frame passes uncorrected and the
/// call fails, logged), and bad-pixel map entries that name no pixel are not followed.
///
/// No lock is taken, not even the array's; one thread at a time. Failures are `false`.
class CConvertContext {
 public:
  CConvertContext();
  ~CConvertContext();
  CConvertContext(const CConvertContext&) = delete;
  CConvertContext& operator=(const CConvertContext&) = delete;

  void setReduceObjs(CReduceObjectArray* objs) { m_reduceObjs = objs; }
  CReduceObjectArray* reduceObjs() const { return m_reduceObjs; }
  std::shared_ptr<IConverter> converter() const { return m_converter; }

  /// Chooses the output unit and scale. The base unit (and, for temperatures, the base
  /// scale) needs no converter; any other is looked up in the converter registry and
  /// initialised. On failure the previous converter, unit and scale stay in place.
  bool SetUnit(EUnit unit, ETempType tempType);
  /// Per-frame refresh: takes `count` (at most 8) preset flags, fetches the merge and
  /// correction configurations (created when missing) and the correction of each preset,
  /// picks the lowest enabled preset as active and updates the converter. False without
  /// array or source information, for `count` above 8 or with no preset enabled.
  bool Update(bool* presets, uint8_t count, uint32_t passThrough);

  /// True when the configuration applies something and an enabled preset has tables.
  bool needToApplyNUC();
  /// Corrects the active preset's `n` pixels from `src` into `dst` and sets `result` to
  /// `dst`; with nothing to apply, `result` = `src` and nothing is copied.
  bool ApplyNUC(STypedData src, STypedData dst, uint32_t n, STypedData& result);
  /// The same, copying `src` into `dst` when nothing applies.
  bool ApplyNUC(STypedData src, STypedData dst, uint32_t n);
  /// Merges a superframe: `frames` is indexed by preset; `out` is uint16 or float and
  /// every enabled preset's frame has its type. Writes `n` values and `n` preset bytes.
  bool Abate(const STypedData* frames, uint32_t n, STypedData out, uint8_t* presetMap);

  /// Corrects and converts a single frame: the values, statuses, log lines and result of
  /// `ApplyNUC(src, corrected, n, result)` followed by `Convert(result, dst, status, n)`.
  /// Without a converter or with one that converts element by element
  /// (`IConverter::convertsElementwise`), with the arrays apart and a pair the correction
  /// serves, it is one pass over the frame, each range converted while its corrected values
  /// are in cache; otherwise it makes the two calls.
  ///
  /// `corrected.type` is the element type the correction stores. With `corrected.data`
  /// null the corrected frame is not kept: only `dst` and `status` are written (a frame
  /// that needs the two calls is then corrected into a buffer of the call's own, and a
  /// pair the correction refuses fails with nothing written).
  ///
  /// `converted`, when given, receives the conversion's own result apart from the
  /// correction's (false where the conversion was refused or never ran); `holder`, the
  /// frame that holds the corrected values: `corrected` where the correction wrote them,
  /// `src` where nothing was corrected (as `result` of ApplyNUC), and null data where they
  /// were not kept.
  bool CorrectAndConvert(STypedData src, STypedData corrected, STypedData dst, uint8_t* status,
                         uint32_t n, bool* converted = nullptr, STypedData* holder = nullptr);

  /// Where `CorrectAndConvertBands` cut the frame: band k is pixels [k x bandPixels,
  /// min(n, (k + 1) x bandPixels)).
  using TBandHook = void (*)(const void* context, size_t band, size_t begin, size_t end);
  /// What `CorrectAndConvertBands` did, as `CorrectAndConvert` (or `Convert`) reports it.
  struct SBandedResult {
    bool ok = false;         ///< the call's result
    bool converted = false;  ///< the conversion's own result
    STypedData holder;       ///< the frame that holds the corrected values
  };
  /// `CorrectAndConvert(src, corrected, dst, status, n, ...)` with `correct`, else
  /// `Convert(src, dst, status, n)`, made in `bands` bands of pixels: each band is corrected
  /// and converted, then `hook(context, band, begin, end)` runs on the same thread while the
  /// band's values are in its cache; bands run side by side on the scheduler's threads.
  /// `before`, when given, runs on that thread right before the band is corrected (to bring
  /// the band's source values in).
  /// Only where those calls would make one pass over arrays apart with no converter or an
  /// element-wise one: otherwise false, with nothing done, logged or called, and the caller
  /// makes the plain calls. The values, statuses, log lines and `result` are theirs.
  bool CorrectAndConvertBands(STypedData src, STypedData corrected, STypedData dst, uint8_t* status, uint32_t n,
                              bool correct, size_t bandPixels, size_t bands, TBandHook hook, const void* context,
                              SBandedResult& result, TBandHook before = nullptr);

  bool needToConvert() const { return static_cast<bool>(m_converter); }
  bool Convert(STypedData src, STypedData dst, uint8_t* status, uint32_t n);
  bool Convert(STypedData src, const uint8_t* presetMap, STypedData dst, uint8_t* status, uint32_t n);
  bool Convert(STypedData src, const uint32_t* indices, uint32_t count, STypedData dst, uint8_t* status);
  bool Convert(STypedData src, const uint8_t* presetMap, const uint32_t* indices, uint32_t count, STypedData dst,
               uint8_t* status);
  /// One value from the base unit to the output unit; preset 255 is the active one.
  bool Convert(float in, float& out, uint8_t& status, uint8_t preset);
  /// One value from the output unit back to the base unit.
  bool ConvertBack(float in, float& out, uint8_t& status, uint8_t preset);

  /// The units the bound recording can be shown in; false without an array.
  bool GetUnits(std::vector<EUnit>& units);
  EUnit unit() const { return m_unit; }
  ETempType tempType() const { return m_tempType; }
  EIsothermUnit isoUnit() const;
  /// The source information's base unit; `UNIT_ERROR` without array or record.
  EUnit baseUnit() const;
  /// The source information's base scale; `TempTypeNone` without array or record.
  ETempType baseTempType() const;

  bool canChangeObjectParameters();
  bool PushObjectParameters(CObjectParametersReduceObject* params);
  bool PopObjectParameters();
  /// The converter's guess; the active preset without a converter.
  uint8_t GuessPresetFromOutput(float value);
  bool isReversable();
  /// True since the first `Update` that saw two or more presets.
  bool isSuperframe() const { return m_superframe; }
  uint8_t activePreset() const { return m_activePreset; }

  /// Puts the eight scene values of `override` into the recording's object parameters,
  /// first saving the recording's own values into `saved` (only while they are its own).
  static void OverrideObjectParameters(CReduceObjectArray& objs, CObjectParametersReduceObject& override,
                                       CObjectParametersReduceObject& saved);
  /// Puts the values saved by `OverrideObjectParameters` back, when overridden.
  static void RestoreObjectParameters(CReduceObjectArray& objs, CObjectParametersReduceObject& saved);

 private:
  struct STables {
    const float* gains = nullptr;
    const short* offsets = nullptr;
    const uint32_t* map = nullptr;
    // A correction runs (possibly only clamping) even when no table is selected.
    bool apply = false;
  };
  // The tables of `preset` as the configuration selects them; false when its record does
  // not fit `n` pixels (logged), with no tables given then.
  bool TablesOf(uint8_t preset, uint32_t n, STables& tables) const;
  // The one pass of CorrectAndConvert over arrays apart, without a converter or with one
  // that converts element by element; the count of map entries that named no pixel.
  // `converted` is false when the converter refused a range.
  unsigned int CorrectAndConvertRanges(const STables& tables, STypedData src, STypedData corrected,
                                       STypedData dst, uint8_t* status, uint32_t n, bool& converted) const;
  // Logs `count` bad-pixel map entries that named no pixel; nothing for none.
  static void LogMapEntriesOutside(unsigned int count);

  std::shared_ptr<IConverter> m_converter;
  std::shared_ptr<CAbateCfgReduceObject> m_abateCfg;
  std::shared_ptr<CCorrectionCfgReduceObject> m_correctionCfg;
  std::shared_ptr<CCorrectionReduceObject> m_corrections[8];
  EUnit m_unit = COUNTS;
  ETempType m_tempType = Celsius;
  CReduceObjectArray* m_reduceObjs = nullptr;
  bool m_presetEnabled[8] = {};
  uint8_t m_activePreset = 0;
  uint8_t m_numPresets = 0;
  bool m_superframe = false;
};

/// The merge kernel: per pixel, the first qualifying preset of `presetOrder` among the
/// `enabled` ones (mode 0: from the first, value at most its high threshold, else the last
/// candidate; mode 1: from the last, value at least its low threshold, else the first).
/// `frames`, `gains`, `offsets` and `maps` are indexed by preset. Order entries above 7
/// are skipped and map entries of `n` or more are not followed. False, with nothing
/// written, when no enabled preset is in the order.
template <class T>
bool Abate(T** frames, uint32_t n, T* out, uint8_t* presetMap, const bool* enabled, const uint8_t* presetOrder,
           const uint16_t* lowThresholds, const uint16_t* highThresholds, EAbateMode mode, float** gains,
           short** offsets, uint32_t** maps, bool clamp, double minimum, double maximum);

extern template bool Abate<uint16_t>(uint16_t**, uint32_t, uint16_t*, uint8_t*, const bool*, const uint8_t*,
                                     const uint16_t*, const uint16_t*, EAbateMode, float**, short**, uint32_t**, bool,
                                     double, double);
extern template bool Abate<float>(float**, uint32_t, float*, uint8_t*, const bool*, const uint8_t*, const uint16_t*,
                                  const uint16_t*, EAbateMode, float**, short**, uint32_t**, bool, double, double);

/// The merge for untyped frames: uint16 (3) or float (8); any other type is false.
bool Abate(EDataType type, void** frames, uint32_t n, void* out, uint8_t* presetMap, bool* enabled,
           uint8_t* presetOrder, uint16_t* lowThresholds, uint16_t* highThresholds, EAbateMode mode, float** gains,
           short** offsets, uint32_t** maps, bool clamp, double minimum, double maximum);

}  // namespace zvk::reduce
