#pragma once
/// \file
/// The converter of recordings with Brackwell factory calibrations: counts to radiance
/// (factory) or temperature (factory), per preset, with a status byte per pixel.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/BkwConv.h"
#include "zvk/reduce/TableConverter.h"

namespace zvk::reduce {

/// Holds one Brackwell model per preset 0..3, set up by `Init` and `Update` from each
/// preset's "BrackwellFactoryCal" record (or the all-presets one) and the object
/// parameters, and converts frames through one 16384-entry value and status table per
/// preset, built on first use after each set-up or push. A preset is usable when the source
/// information lists it and it has a valid record; presets 4 and above never are, and an
/// active preset among them is refused (false, nothing written). Output units 4 and 5.
/// Used by one thread at a time; no locks.
class CBrackwellConverter : public CTableConverter {
 public:
  /// {3805B300-1834-4F64-BC35-1F7ED090AF1F}
  static constexpr SGuid ID = {0x3805B300, 0x1834, 0x4F64, {0xBC, 0x35, 0x1F, 0x7E, 0xD0, 0x90, 0xAF, 0x1F}};
  static constexpr int kPresets = 4;
  static constexpr int kTableSize = 16384;

  /// The conversion state of one set of object parameters.
  struct SObjParData {
    std::unique_ptr<float[]> lutBuffers[kPresets];
    std::unique_ptr<unsigned char[]> statusBuffers[kPresets];
    float* luts[kPresets] = {};
    unsigned char* statusLuts[kPresets] = {};
    bool lutBuilt[kPresets] = {};
    CBkwConv models[kPresets];
    /// What each table holds values for; it moves with its table.
    CTableStamp stamps[kPresets];
    /// The record fields each model was set from; empty for a preset the last set-up gave
    /// no record, or whose model a push did not reach.
    CTableKey calibrations[kPresets];
    /// The object parameters the models were given.
    CTableKey objectParameters;
  };

  CBrackwellConverter();
  ~CBrackwellConverter() override;

  /// Registers the class as "BrackwellConverter"; false when that name is taken.
  static bool Register();
  /// Counts base, a valid Brackwell record on stream 0 and an available preset with a
  /// record: appends 0, 4, 5 and answers true; otherwise false, nothing appended.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);

  std::string name() override { return "BrackwellConverter"; }
  SGuid id() override { return ID; }
  /// False also when a preset in use has no usable model.
  bool Update(CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int reserved) override;
  /// Saves the state and gives every usable model the new parameters; tables unbuilt, but
  /// those of a state released by a pop are taken back as they are when they were built
  /// for the same records and parameters. False for a null record.
  bool PushObjectParameters(CObjectParametersReduceObject* params) override;
  /// Restores the state saved by the matching push, tables unrebuilt; false when none.
  bool PopObjectParameters() override;

  bool SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char preset) override;
  /// The model's counts held to 0..65535.
  bool OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char preset) override;
  /// From the table when it is built or the range spans more than 8192 counts (both ends
  /// below 16383), else through the model. False for `last` below `first`.
  bool SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                      unsigned char preset) override;
  /// The usable preset whose calibrated range centre is strictly nearest `value` (degrees
  /// Celsius for temperatures), starting from the active preset, which is returned unread
  /// for counts output or when it is 4 or more.
  uint8_t GuessPresetFromOutput(float value) override;

  bool needIndicies() const { return false; }
  /// Builds the preset's tables unless built; false for a preset of 4 or more or an output
  /// unit other than 4, 5.
  bool UpdateLUT(unsigned char preset);
  /// Reads the records into the models and marks every table unbuilt; a table whose inputs
  /// the records left as they were is taken back unrebuilt at its next use.
  bool InitUpdateCommon(CReduceObjectArray& objs) override;

  const CBkwConv& model(int p) const { return m_state.models[p]; }
  bool presetUsable(int p) const { return p >= 0 && p < kPresets && m_usable[p]; }
  bool lutBuilt(int p) const { return p >= 0 && p < kPresets && m_state.lutBuilt[p]; }
  /// How many preset tables have been built: for tests of the table reuse.
  uint64_t tableBuilds() const { return m_tableBuilds; }

 protected:
  /// Preset `preset`'s tables, built when they are not valid; false for a preset of 4 or more.
  /// The map forms build every preset's: false, nothing written, for a map entry of 4 or more.
  bool TableOf(uint8_t preset, const float*& values, const unsigned char*& status) override;

 private:
  bool UsablePreset(unsigned char preset, uint8_t& p) const;

  bool m_usable[kPresets] = {};
  CTableKey m_key;
  SObjParData m_state;
  TPushedStates<SObjParData> m_states;
  uint64_t m_tableBuilds = 0;
};

}  // namespace zvk::reduce
