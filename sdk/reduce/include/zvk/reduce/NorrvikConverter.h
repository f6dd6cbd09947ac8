#pragma once
/// \file
/// The converter of recordings with a Norrvik factory calibration: counts to radiance
/// (factory), object signal or temperature (factory), with a status byte per pixel.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/MeasConv.h"
#include "zvk/reduce/TableConverter.h"

namespace zvk::reduce {

/// Holds one measurement model, set up by `Init` and `Update` from the preset-0
/// "NorrvikFactoryCal" record and the object parameters, and converts frames through one
/// 65536-entry value and status table that serves every preset, built on first use after
/// a set-up or push. A table whose model parameters and output unit have not changed since
/// it was built is taken again without rebuilding. Output units: Counts, Radiance
/// (Factory), Object Signal, Temperature (Factory). Used by one thread at a time; no locks.
class CNorrvikConverter : public CTableConverter {
 public:
  /// {E81693AB-B4B6-4EC4-85C0-E89D1C35061E}
  static constexpr SGuid ID = {0xE81693AB, 0xB4B6, 0x4EC4, {0x85, 0xC0, 0xE8, 0x9D, 0x1C, 0x35, 0x06, 0x1E}};
  static constexpr uint32_t kTableSize = 65536;

  /// What a table was built from: the model is a function of its three parameter records.
  struct STableKey {
    SAdjustParams adj;
    SObjectParams obj;
    SCalibParams cal;
    uint32_t unit = 0;
    uint32_t tempType = 0;
  };

  /// The tables with the model they belong to. Moving transfers the tables.
  struct SObjParData {
    std::unique_ptr<float[]> lut;
    std::unique_ptr<uint8_t[]> statusLut;
    bool lutValid = false;
    CMeasConv conv;
    /// Whether the tables hold values, and what they were built from.
    bool built = false;
    STableKey builtFrom;
  };

  CNorrvikConverter();
  ~CNorrvikConverter() override;

  /// Registers the class as "NorrvikConverter"; false when that name is taken.
  static bool Register();
  /// Counts base with a valid Norrvik factory calibration on stream 0: appends Counts,
  /// Radiance (Factory), Object Signal and Temperature (Factory) and answers true.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);
  static bool needIndicies() { return false; }

  std::string name() override { return "NorrvikConverter"; }
  SGuid id() override { return ID; }
  /// Saves the current state, reusing the tables of a state released by a pop, and gives
  /// the current model the record's emissivity and distance. False for a null record.
  bool PushObjectParameters(CObjectParametersReduceObject* params) override;
  /// Restores the state saved by the matching push; false when none is saved.
  bool PopObjectParameters() override;

  bool SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char preset) override;
  /// The model's counts of the value; `status` 0.
  bool OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char preset) override;
  /// Copies from the table when it is valid (built first for more than 32768 counts),
  /// otherwise computes the range directly.
  bool SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                      unsigned char preset) override;

  /// Builds the tables when they are not valid; false for an output unit without a table.
  bool UpdateLUT();
  /// Reads the records into the model and invalidates the table; false without a valid
  /// calibration record, leaving the model as it was.
  bool InitUpdateCommon(CReduceObjectArray& objs) override;

  const CMeasConv& model() const { return m_current.conv; }
  bool lutValid() const { return m_current.lutValid; }
  /// How many tables have been allocated and computed: for tests of the table reuse.
  uint64_t tableAllocations() const { return m_tableAllocations; }
  uint64_t tableBuilds() const { return m_tableBuilds; }

 protected:
  /// The one table, whatever the preset.
  bool TableOf(uint8_t preset, const float*& values, const unsigned char*& status) override;

 private:
  bool UsablePreset(unsigned char preset) const;
  STableKey CurrentKey() const;
  bool Range(unsigned short first, unsigned short last, float* values, unsigned char* status) const;

  SObjParData m_current;
  TPushedStates<SObjParData> m_states;
  uint64_t m_tableAllocations = 0;
  uint64_t m_tableBuilds = 0;
};

}  // namespace zvk::reduce
