#pragma once
/// \file
/// What the makers' converters share: arrays converted through value and status tables,
/// one per preset, that the converter builds on demand, and the one-value base forms
/// through the raw-signal forms.

#include <cstdint>
#include <deque>
#include <utility>

#include "zvk/TypedData.h"
#include "zvk/reduce/Converter.h"

namespace zvk::reduce {

/// The states saved by object-parameter pushes, and the states later pops gave up, kept so
/// that the next push takes their tables instead of allocating new ones.
template <class TState>
class TPushedStates {
 public:
  /// Keeps `current` as the state to return to, leaves `current` a new state and answers
  /// the kept one.
  TState& Save(TState& current) {
    m_saved.push_back(std::move(current));
    current = TState{};
    return m_saved.back();
  }
  /// The state the last pop gave up, null when there is none; `DropSpare` once its tables
  /// are taken.
  TState* Spare() { return m_spare.empty() ? nullptr : &m_spare.back(); }
  void DropSpare() { m_spare.pop_back(); }
  /// Returns `current` to the state the last push saved, keeping the state it leaves as a
  /// spare; false, nothing changed, when none is saved.
  bool Restore(TState& current) {
    if (m_saved.empty()) return false;
    m_spare.push_back(std::move(current));
    current = std::move(m_saved.back());
    m_saved.pop_back();
    return true;
  }

 private:
  std::deque<TState> m_saved;
  std::deque<TState> m_spare;
};

/// A converter whose output is a function of the raw count and the preset, read from the
/// records by `InitUpdateCommon` at each set-up and update. The base-unit forms read a
/// value as a count (truncated toward zero and held to 0..65535, NaN giving 0) and go
/// through `SignalToOutput` and `OutputToSignal`; the array forms map counts 0..lastIndex
/// through the tables a derived converter hands out in `TableOf` and `PresetTables`,
/// counts past the last entry reading it. Object parameters may change, tables are used
/// and the conversions run both ways. Used by one thread at a time.
class CTableConverter : public IConverter {
 public:
  /// The base `Init`, then `InitUpdateCommon`; false when either fails.
  bool Init(EUnit baseUnit, ETempType baseTempType, CReduceObjectArray& objs, EUnit unit, ETempType tempType,
            unsigned int reserved) override;
  /// The base `Update`, then `InitUpdateCommon`; false when either fails.
  bool Update(CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int reserved) override;
  /// Reads the records into the converter's models and invalidates its tables.
  virtual bool InitUpdateCommon(CReduceObjectArray& objs) = 0;

  bool canChangeObjectParameters() override { return true; }
  bool canUseLUT() override { return true; }
  bool isReversable() override { return true; }

  /// The value as a count through `SignalToOutput`.
  bool BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset) override;
  /// `OutputToSignal`, the count given as a float.
  bool OutputToBase(float value, float& out, unsigned char& status, unsigned char preset) override;
  /// Through the active preset's tables; false, nothing written, when they cannot be had.
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override;
  /// Each element through the tables of its map byte's preset; a converter with one table
  /// for every preset ignores the map. False, nothing written, for a byte naming a preset
  /// past the converter's count.
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst, unsigned char* status,
                    unsigned int n) override;
  bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                    unsigned char* status) override;
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices, unsigned int n,
                    STypedData dst, unsigned char* status) override;

 protected:
  /// The most presets a map can name.
  static constexpr unsigned int kMaxPresets = 8;

  /// `lastIndex`: the tables' last entry. `presets`: how many presets have tables of their
  /// own (0: one table serves every preset). `refuseWideTypes`: element types past 9 are
  /// refused before any table is built.
  CTableConverter(unsigned short lastIndex, unsigned int presets, bool refuseWideTypes)
      : m_lastIndex(lastIndex), m_presets(presets), m_refuseWideTypes(refuseWideTypes) {}

  /// The value and status tables of `preset` (the active preset for the forms without a
  /// map), built when they are not valid; false refuses the conversion.
  virtual bool TableOf(uint8_t preset, const float*& values, const unsigned char*& status) = 0;
  /// The tables of presets 0..presets-1 for the map forms; false refuses the conversion.
  /// By default every preset's own tables, built in turn, the first failure refusing.
  virtual bool PresetTables(const float* values[], const unsigned char* status[]);

 private:
  bool AcceptsTypes(STypedData src, STypedData dst) const;

  unsigned short m_lastIndex;
  unsigned int m_presets;
  bool m_refuseWideTypes;
};

}  // namespace zvk::reduce
