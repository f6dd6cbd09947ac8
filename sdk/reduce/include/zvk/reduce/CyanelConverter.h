#pragma once
/// \file
/// The converter of recordings with Cyanel factory calibrations: counts to object signal,
/// radiance (factory) or temperature (factory), per preset, with a status byte per pixel.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/CyaMeasConv.h"
#include "zvk/reduce/TableConverter.h"

namespace zvk::reduce {

/// Holds one Cyanel measurement model per preset 0..3, set up by `Init` and `Update` from
/// each present preset's "CyanelFactoryCal" record and the object parameters, and converts
/// frames through one 16384-entry value and status table per preset, built on first use
/// after each set-up or push. Counts above 16383 in the array forms read the entry of
/// 16383; the one-value forms go through the model for any count. Presets 4 and above
/// (and a current preset among them) are refused: false, nothing written. Output units: 3,
/// 4, 5 (the way back 4, 5 only). Used by one thread at a time; no locks.
class CCyanelConverter : public CTableConverter {
 public:
  /// {1DB97A6E-888B-45D3-B28D-9C29582E75E2}
  static constexpr SGuid ID = {0x1DB97A6E, 0x888B, 0x45D3, {0xB2, 0x8D, 0x9C, 0x29, 0x58, 0x2E, 0x75, 0xE2}};
  static constexpr int kPresets = 4;

  /// The per-preset tables and the emissivity and distance they were built for.
  struct SObjParData {
    std::unique_ptr<float[]> ownedValues[kPresets];
    std::unique_ptr<unsigned char[]> ownedStatus[kPresets];
    float* values[kPresets] = {};
    unsigned char* status[kPresets] = {};
    bool valid[kPresets] = {};
    float emissivity = 1.0f;
    float distance = 2.0f;
    /// What each table holds values for; it moves with its table.
    CTableStamp stamps[kPresets];
  };

  CCyanelConverter();
  ~CCyanelConverter() override;

  /// Registers the class as "CyanelConverter"; false when that name is taken.
  static bool Register();
  /// Counts base with a valid Cyanel record on stream 0: appends 0, 4, 3, 5 and answers
  /// true; otherwise false.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);

  std::string name() override { return "CyanelConverter"; }
  SGuid id() override { return ID; }
  /// Saves the tables and switches every calibrated model to the record's emissivity and
  /// distance; the tables of a state released by a pop are taken back as they are when
  /// they were built for the same records, emissivity and distance. False for a null record.
  bool PushObjectParameters(CObjectParametersReduceObject* params) override;
  /// Restores the tables saved by the matching push, unrebuilt; false when none is saved.
  bool PopObjectParameters() override;

  bool SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char preset) override;
  bool OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char preset) override;
  bool SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                      unsigned char preset) override;
  /// The calibrated preset whose midpoint reference is strictly nearest `value`, starting
  /// from the current preset; the current preset for counts.
  uint8_t GuessPresetFromOutput(float value) override;

  bool needIndicies() const { return false; }
  /// Builds preset `preset`'s tables when they are not valid; false for a preset of 4 or
  /// more or an output unit other than 3, 4, 5.
  bool UpdateLUT(unsigned char preset);
  /// Reads the records into the models and invalidates every table; a table whose inputs
  /// the records left as they were is taken back unrebuilt at its next use.
  bool InitUpdateCommon(CReduceObjectArray& objs) override;

  /// The model of preset `p` (0..3).
  const CCyaMeasConv& model(int p) const { return m_models[p]; }
  bool calibrated(int p) const { return p >= 0 && p < kPresets && m_calibrated[p]; }
  /// How many preset tables have been built: for tests of the table reuse.
  uint64_t tableBuilds() const { return m_tableBuilds; }

 protected:
  /// Preset `preset`'s tables, built when they are not valid; false for a preset of 4 or more.
  /// The map forms build every preset's: false, nothing written, for a map entry of 4 or more.
  bool TableOf(uint8_t preset, const float*& values, const unsigned char*& status) override;

 private:
  bool UsablePreset(unsigned char preset, uint8_t& p) const;
  void TakeEmissivityAndDistance(float emissivity, float distance);

  // Inline, so the four models and their tables come in one allocation with the converter.
  CCyaMeasConv m_models[kPresets];
  bool m_calibrated[kPresets] = {};
  /// What the last set-up gave each calibrated model: the record's fields and the object
  /// parameters, of which a push changes the emissivity and distance only.
  CTableKey m_inputs[kPresets];
  CTableKey m_key;
  SObjParData m_state;
  TPushedStates<SObjParData> m_states;
  uint64_t m_tableBuilds = 0;
};

}  // namespace zvk::reduce
