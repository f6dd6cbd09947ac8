#pragma once
/// \file
/// What the makers' converters share: arrays converted through value and status tables,
/// one per preset, that the converter builds on demand, and the one-value base forms
/// through the raw-signal forms.

#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/reduce/Converter.h"

namespace zvk::reduce {

/// Whether two values are the same bit for bit: a NaN equals only the same NaN, and -0
/// never equals +0, as the tables built from them may differ in exactly those values.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, long double>);
  return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/// The inputs a table's values are a function of, kept as their bytes, so that two keys
/// are equal only when every input is the same bit for bit (`SameBits`). An empty key
/// stands for inputs that are not known; no table is ever taken as built for it. Clearing
/// keeps the storage, so a key rebuilt at every frame allocates nothing.
class CTableKey {
 public:
  CTableKey& Clear() {
    m_bytes.clear();
    return *this;
  }
  template <class T>
  CTableKey& Add(const T& value) {
    static_assert((std::is_arithmetic_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, long double>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    m_bytes.insert(m_bytes.end(), bytes, bytes + sizeof value);
    return *this;
  }
  CTableKey& Add(const CTableKey& part) {
    m_bytes.insert(m_bytes.end(), part.m_bytes.begin(), part.m_bytes.end());
    return *this;
  }
  /// The object parameters a maker's model may read: emissivity, distance, the reflected,
  /// atmosphere and external-optics temperatures, the optics' and the user's estimated
  /// atmospheric transmission and the humidity. Not the atmospheric transmission that the
  /// converters write back.
  CTableKey& AddObjectParameters(const CObjectParametersReduceObject& params);
  bool empty() const { return m_bytes.empty(); }
  bool operator==(const CTableKey& other) const { return m_bytes == other.m_bytes; }

 private:
  std::vector<unsigned char> m_bytes;
};

/// What one table holds values for: the key it was last built from, or nothing. Kept
/// beside its table, and moved with it between the pushed states.
class CTableStamp {
 public:
  /// Whether the table holds the values for `key`; never for an empty key.
  bool Holds(const CTableKey& key) const { return m_built && !key.empty() && m_from == key; }
  /// `Holds`; when not, the stamp is forgotten before the build, which may fail with the
  /// table half written.
  bool HoldsOrForget(const CTableKey& key) {
    if (Holds(key)) return true;
    m_built = false;
    return false;
  }
  /// After a build from the inputs `key` (an empty key stamps nothing).
  void Built(const CTableKey& key) {
    m_built = !key.empty();
    if (m_built) m_from = key;
  }

 private:
  bool m_built = false;
  CTableKey m_from;
};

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
  /// Makes every table built so far, in any pushed state, stale for good: after a failed
  /// set-up, or once a preset's model is no longer set up, so that those rebuild as they
  /// always did even when the same inputs come back.
  void ForgetEveryTable() { ++m_tableEpoch; }
  /// The key of a table into `key`: the model's inputs, then `more`, the output unit, the
  /// temperature type and how often `ForgetEveryTable` ran. Left empty when `model` is
  /// (the model was not set up).
  template <class... TMore>
  const CTableKey& TableKeyOf(CTableKey& key, const CTableKey& model, const TMore&... more) const {
    key.Clear();
    if (model.empty()) return key;
    key.Add(model);
    (key.Add(more), ...);
    return key.Add(unit).Add(tempType).Add(m_tableEpoch);
  }

  /// The tables of presets 0..presets-1 for the map forms; false refuses the conversion.
  /// By default every preset's own tables, built in turn, the first failure refusing.
  virtual bool PresetTables(const float* values[], const unsigned char* status[]);

 private:
  bool AcceptsTypes(STypedData src, STypedData dst) const;

  unsigned short m_lastIndex;
  unsigned int m_presets;
  bool m_refuseWideTypes;
  uint64_t m_tableEpoch = 0;
};

}  // namespace zvk::reduce
