#pragma once
/// \file
/// The converter of recordings with Lorvane factory calibrations: digital levels to
/// temperature (factory), per preset, with a status byte per pixel.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/OmbrantConv.h"
#include "zvk/reduce/TableConverter.h"

namespace zvk::reduce {

/// Holds one Ombrant model per preset 0..7, set up by `Init` and `Update` from each listed
/// preset's valid "LorvaneFactoryCal" record and the object parameters, and converts frames
/// through one 65536-entry value and status table per preset, built on first use after
/// each set-up or push. Output units: Counts and Temperature (Factory). Used by one thread
/// at a time; no locks.
class CLorvaneConverter : public CTableConverter {
 public:
  /// {621CF47D-1EAE-4D68-A3E5-379F1AD76F62}
  static constexpr SGuid ID = {0x621CF47D, 0x1EAE, 0x4D68, {0xA3, 0xE5, 0x37, 0x9F, 0x1A, 0xD7, 0x6F, 0x62}};
  static constexpr int kPresets = 8;
  static constexpr uint32_t kTableSize = 65536;

  /// One set of per-preset tables with the models they belong to. Moving transfers the
  /// tables.
  struct SObjParData {
    std::unique_ptr<float[]> valueTables[kPresets];
    std::unique_ptr<uint8_t[]> statusTables[kPresets];
    bool tableValid[kPresets] = {};
    COmbrantConv models[kPresets];
    /// What each table holds values for; it moves with its table.
    CTableStamp stamps[kPresets];
    /// The calibration fields each model was set from; empty for a preset the last set-up
    /// did not enable.
    CTableKey calibrations[kPresets];
    /// The object parameters the models were given.
    CTableKey objectParameters;
  };

  CLorvaneConverter();
  ~CLorvaneConverter() override;

  /// Registers the class as "LorvaneConverter"; false when that name is taken.
  static bool Register();
  /// Counts base with a valid Lorvane factory calibration on stream 0: appends Counts and
  /// Temperature (Factory) and answers true; otherwise false.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);
  static bool needIndicies() { return false; }

  std::string name() override { return "LorvaneConverter"; }
  SGuid id() override { return ID; }
  /// Saves the current tables and models, then gives every enabled preset's model the
  /// record's object parameters, reusing the tables of a state released by a pop (as they
  /// are, when they were built for the same calibrations and parameters). False for a
  /// null record.
  bool PushObjectParameters(CObjectParametersReduceObject* params) override;
  /// Restores the tables and models saved by the matching push, unrebuilt; false when none
  /// is saved.
  bool PopObjectParameters() override;

  bool SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char preset) override;
  /// The level truncated toward zero and held to 0..65535 (NaN gives 0).
  bool OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char preset) override;
  bool SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                      unsigned char preset) override;
  /// The enabled preset whose calibrated midpoint is strictly nearest `value`, starting
  /// from the active preset; the active preset for counts.
  uint8_t GuessPresetFromOutput(float value) override;

  /// Builds preset `preset`'s tables when they are not valid; false for a preset of 8 or
  /// more, an output unit other than Temperature (Factory) or an unusable model.
  bool UpdateLUT(unsigned char preset);
  /// Reads the records into the models and invalidates every table; a table whose inputs
  /// the records left as they were is taken back unrebuilt at its next use.
  bool InitUpdateCommon(CReduceObjectArray& objs) override;

  const COmbrantConv& model(int p) const { return m_current.models[p]; }
  bool enabled(int p) const { return p >= 0 && p < kPresets && m_presetEnabled[p]; }
  /// How many tables have been allocated and built: for tests of the table reuse.
  uint64_t tableAllocations() const { return m_tableAllocations; }
  uint64_t tableBuilds() const { return m_tableBuilds; }

 protected:
  /// Preset `preset`'s tables, built when they are not valid.
  bool TableOf(uint8_t preset, const float*& values, const unsigned char*& status) override;
  /// Every enabled preset's tables are built; a map byte naming a preset without tables
  /// converts with the highest preset that has some; false, nothing written, for a byte
  /// of 8 or more.
  bool PresetTables(const float* values[], const unsigned char* status[]) override;

 private:
  bool UsablePreset(unsigned char preset, uint8_t& p) const;

  bool m_presetEnabled[kPresets] = {};
  SObjParData m_current;
  TPushedStates<SObjParData> m_states;
  CTableKey m_key;
  uint64_t m_tableAllocations = 0;
  uint64_t m_tableBuilds = 0;
};

}  // namespace zvk::reduce
