#pragma once
/// \file
/// The converter of recordings with a user calibration ("Kelo" record): counts or user
/// radiance to user radiance or user temperature, per preset 0..7, calibration page n
/// serving preset n.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/reduce/TableConverter.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {

class CKeloReduceObject;

/// Set up by `Init` and `Update` from the calibration pages of the present presets and the
/// object parameters; converts single values through the scalar models, and arrays through
/// per-preset value tables of 65,536 entries or, while some present preset has a per-pixel
/// background image, through the per-pixel chain. Every status byte it writes is 0. Used by
/// one thread at a time; no locks.
class CUserConverter : public CTableConverter {
 public:
  /// {10A4C062-25D2-4EEF-A11C-BA8F7CA00B35}
  static constexpr SGuid ID = {0x10A4C062, 0x25D2, 0x4EEF, {0xA1, 0x1C, 0xBA, 0x8F, 0x7C, 0xA0, 0x0B, 0x35}};
  static constexpr int kPresets = 8;
  static constexpr int kTable = 65536;

  /// The value and status tables of one set of object parameters, with the scale and
  /// emissivity to restore when it becomes current again. Moved, never copied.
  struct SObjParData {
    std::unique_ptr<float[]> ownedValues[kPresets];
    std::unique_ptr<unsigned char[]> ownedStatus[kPresets];
    float* values[kPresets] = {};
    unsigned char* status[kPresets] = {};
    bool ready[kPresets] = {};
    double scale = 1.0;
    double emissivity = 1.0;
    /// What each table holds values for: the preset's inputs generation (0: nothing) and
    /// the scale and emissivity it was built with. It moves with its table.
    struct SBuilt {
      uint64_t generation = 0;
      double scale = 1.0;
      double emissivity = 1.0;
    } built[kPresets];
  };

  CUserConverter();
  ~CUserConverter() override;

  /// Registers the class as "UserConverter"; false when that name is taken.
  static bool Register();
  /// Counts or user-radiance base with a valid calibration record that has coefficients:
  /// appends 0, 1, 2 (counts) or 1, 2 (radiance) and answers true; otherwise false.
  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray& objs);

  std::string name() override { return "UserConverter"; }
  SGuid id() override { return ID; }
  bool canUseLUT() override { return !m_needIndicies; }
  /// Saves the tables, scale and emissivity and takes the record's; the tables of a state
  /// released by a pop are taken back as they are when nothing they were built from has
  /// changed since. False for null.
  bool PushObjectParameters(CObjectParametersReduceObject* params) override;
  /// Restores exactly what the matching push saved; false when nothing is saved.
  bool PopObjectParameters() override;

  bool SignalToOutput(unsigned short signal, float& value, unsigned char& status, unsigned char preset) override;
  /// The count is truncated toward zero and held to 0..65535 (NaN gives 0); false for a
  /// polynomial order below −2, which has no inverse.
  bool OutputToSignal(float value, unsigned short& signal, unsigned char& status, unsigned char preset) override;
  /// False, nothing written, for a negative order while a per-pixel background is in use.
  bool SignalToOutput(unsigned short first, unsigned short last, float* values, unsigned char* status,
                      unsigned char preset) override;
  /// A counts base is truncated toward zero and held to 0..65535 (NaN gives 0).
  bool BaseToOutput(float value, float& out, unsigned char& status, unsigned char preset) override;
  bool OutputToBase(float value, float& out, unsigned char& status, unsigned char preset) override;
  /// The array forms without a map use the active preset and return false, nothing
  /// written, when it is not valid; a type code above 9 is refused likewise.
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override;
  /// A map byte naming a preset without a table refuses the table path (nothing written);
  /// the per-pixel path gives NaN for a byte of 8 or more.
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, STypedData dst, unsigned char* status,
                    unsigned int n) override;
  bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                    unsigned char* status) override;
  bool BaseToOutput(STypedData src, const unsigned char* presetMap, const unsigned int* indices, unsigned int n,
                    STypedData dst, unsigned char* status) override;
  /// The preset among 0..3 with a page whose range midpoint is strictly nearest; the
  /// active preset when none of them has a page.
  uint8_t GuessPresetFromOutput(float value) override;

  bool needIndicies() const { return m_needIndicies; }
  /// Builds preset `preset`'s tables when they are not ready; false for a preset above 7.
  bool UpdateLUT(unsigned char preset);
  /// Reads the calibration pages of the present presets and the object parameters.
  bool InitUpdateCommon(CReduceObjectArray& objs) override;

  // For tests and benchmarks: what the set-up decided and how much work it did.
  bool useLookup() const { return m_useLookup; }
  bool useTempPoly() const { return m_useTempPoly; }
  bool presetValid(int p) const { return p >= 0 && p < kPresets && m_presetValid[p]; }
  double radianceScale() const { return m_scale; }
  double emissivity() const { return m_emissivity; }
  const SCommonParams& common() const { return m_common; }
  const SRadianceParams& radianceRecord(int p) const { return m_radiance[p]; }
  const STemperatureParams& temperatureRecord(int p) const { return m_temperature[p]; }
  /// Background images read from the file.
  uint64_t backgroundReads() const { return m_backgroundReads; }
  /// Value tables allocated.
  uint64_t tableAllocations() const { return m_tableAllocations; }
  /// Value tables filled.
  uint64_t tableBuilds() const { return m_tableBuilds; }
  /// Reverse fits run (counts and temperature).
  uint64_t reverseFits() const { return m_reverseFits; }

 protected:
  /// Preset `preset`'s tables, built when they are not ready.
  bool TableOf(uint8_t preset, const float*& values, const unsigned char*& status) override;
  /// The tables of every enabled preset, built when not ready; none for the others.
  bool PresetTables(const float* values[], const unsigned char* status[]) override;

 private:
  enum class EModel { Lookup, Polynomial, Band };

  bool UsablePreset(unsigned char preset, uint8_t& p) const;
  EModel Model() const;
  void LoadBackground(CKeloReduceObject& record, int p, unsigned width, unsigned height);
  void RebuildRecords(int p);
  float CountsToRadiance(int p, unsigned short counts) const;
  float RadianceToTemperature(int p, float radiance) const;
  bool TemperatureToRadiance(int p, double temperature, double& radiance) const;
  bool RadianceToCounts(int p, double radiance, double& counts) const;
  /// The temperature of n radiance values in place with the converter-wide model.
  void TemperatureInPlace(int p, STypedData values, unsigned int n) const;
  /// Radiance to temperature of listed source values into a compact destination.
  void TemperatureOfList(int p, STypedData src, const unsigned int* indices, unsigned int n, STypedData dst) const;
  bool PerPixelFrame(int p, STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                     unsigned char* status);
  /// Whether the frame positions that a per-pixel conversion reads lie inside the image
  /// size of the last set-up, which the background images cover.
  bool OffsetsCover(const unsigned int* indices, unsigned int n) const;
  void TakeObjectParameters(CObjectParametersReduceObject& params);

  std::shared_ptr<CKeloReduceObject> m_record;
  double m_scale = 1.0;
  double m_emissivity = 1.0;
  int32_t m_order[kPresets] = {};
  std::vector<double> m_coeffs[kPresets];
  std::vector<double> m_reverse[kPresets];
  bool m_reverseValid[kPresets] = {};
  std::vector<double> m_background[kPresets];
  bool m_backgroundLoaded[kPresets] = {};
  bool m_backgroundZeroFilled[kPresets] = {};
  uint32_t m_backgroundCrc[kPresets] = {};
  double m_backgroundValue[kPresets] = {};
  int32_t m_tempOrder[kPresets] = {};
  std::vector<double> m_tempCoeffs[kPresets];
  std::vector<double> m_reverseTemp[kPresets];
  bool m_reverseTempValid[kPresets] = {};
  std::vector<double> m_lookupRadiance[kPresets];
  std::vector<double> m_lookupTemperature[kPresets];
  double m_bandUpper = 0.0;
  double m_bandLower = 0.0;
  size_t m_pixels = 0;  ///< image width × height of the last set-up
  bool m_needIndicies = false;
  bool m_useLookup = false;
  bool m_useTempPoly = false;
  SRadianceParams m_radiance[kPresets];
  STemperatureParams m_temperature[kPresets];
  SCommonParams m_common;
  /// The output unit of the last set-up, which the tables hold.
  EUnit m_setUpUnit = UNIT_ERROR;
  /// Per preset, counts the set-ups that changed what its table is built from, apart from
  /// the scale and emissivity that the pushes change.
  uint64_t m_generation[kPresets] = {1, 1, 1, 1, 1, 1, 1, 1};
  bool m_pagePresent[kPresets] = {};
  double m_minTemperature[kPresets] = {};
  double m_maxTemperature[kPresets] = {};
  double m_minRadiance[kPresets] = {};
  double m_maxRadiance[kPresets] = {};
  double m_minCounts[kPresets] = {};
  double m_maxCounts[kPresets] = {};
  bool m_presetValid[kPresets] = {};
  SObjParData m_state;
  TPushedStates<SObjParData> m_states;
  uint64_t m_backgroundReads = 0;
  uint64_t m_tableAllocations = 0;
  uint64_t m_tableBuilds = 0;
  uint64_t m_reverseFits = 0;
};

}  // namespace zvk::reduce
