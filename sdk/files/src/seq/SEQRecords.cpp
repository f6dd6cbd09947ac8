// The record filling the SEQ readers share.

#include "SEQRecords.h"

#include "zvk/PixelType.h"

namespace zvk::file::seq {

// Moves values that a SEQ reader has already decoded into the shared records, without touching a
// file or checking the values. The three source-information functions set separate fields of one
// record, so a caller may run them in any order and must set the camera name and time itself. The
// object parameters and the Norrvik calibration go to records of their own. Nothing is kept
// between calls.
void DescribeCountsStream(reduce::CSourceInfoReduceObject& info, int32_t adBits, uint32_t width,
                          uint32_t height) {
  info.valid = true;
  info.adBits = adBits;
  info.dataType = UInt16;
  info.pixelType = pixelUInt16;
  info.adBitShift = 0;
  info.baseUnit = COUNTS;
  info.interlaced = false;
  info.offset = SRect();
  // The record holds 16-bit extents, so a larger value would lose its high bits: 65537 would
  // become 1. Callers must pass extents that fit.
  info.imageWidth = info.frameWidth = info.packetWidth = static_cast<uint16_t>(width);
  info.imageHeight = info.frameHeight = info.packetHeight = static_cast<uint16_t>(height);
  info.numFramesPerPacket = 0;
}

void SetCameraTexts(reduce::CSourceInfoReduceObject& info, const SCameraTexts& texts) {
  info.cameraModel = texts.model;
  info.cameraPartNumber = texts.modelPartNumber;
  info.cameraSerial = texts.serial;
  info.lens = texts.lens;
  info.lensPartNumber = texts.lensPartNumber;
  info.lensSerial = texts.lensSerial;
  info.filter = texts.filter;
  info.filterPartNumber = texts.filterPartNumber;
  info.filterSerial = texts.filterSerial;
  // The source has no lens-filter texts, so these are cleared to keep a reused record from showing
  // those of an earlier recording.
  info.lensFilter.clear();
  info.lensFilterPartNumber.clear();
  info.lensFilterSerial.clear();
}

void SetSinglePreset(reduce::CSourceInfoReduceObject& info, uint32_t frames, double minTemp, double maxTemp) {
  info.presetSequencing = false;
  info.superframing = false;
  reduce::CSourceInfoReduceObject::SPresetInfo& first = info.presets[0];
  first.Default();
  first.available = true;
  first.calibrated = true;
  first.numFrames = frames;
  first.minTemp = minTemp;
  first.maxTemp = maxTemp;
  // Resetting these presets removes ranges and availability left by an earlier use of the record.
  for (int p = 1; p < 4; ++p) info.presets[p].Default();
}

void SetObjectParameters(reduce::CObjectParametersReduceObject& params, const SObjectValues& values) {
  params.valid = true;
  params.emissivity = values.emissivity;
  params.distance = values.distance;
  params.reflectedTemp = values.reflectedTemp;
  params.atmosphereTemp = values.atmosphereTemp;
  params.relativeHumidity = values.relativeHumidity;
  params.estAtmosphericTransmission = values.estAtmosphericTransmission;
  params.extOpticsTemp = values.extOpticsTemp;
  params.extOpticsTransmission = values.extOpticsTransmission;
  params.source = true;
  params.editableFlags = 255;
}

void SetNorrvikCal(reduce::CNorrvikFactoryCalReduceObject& cal, const SNorrvikValues& v) {
  cal.valid = true;
  cal.preset = 0;
  cal.nonLinCoeff = v.nonLinCoeff;
  cal.nonLinRef = v.nonLinRef;
  cal.offset = v.offset;
  cal.gain = v.gain;
  cal.nonLinear = v.nonLinear;
  cal.minCounts = v.minCounts;
  cal.maxCounts = v.maxCounts;
  // The order of these pointers is the order of `SNorrvikValues::constants`: index 0 lands in R
  // and index 7 in atmX. Reordering one side alone would silently mix up the constants.
  float* constants[8] = {&cal.R,        &cal.B,        &cal.F,        &cal.atmAlpha1,
                         &cal.atmAlpha2, &cal.atmBeta1, &cal.atmBeta2, &cal.atmX};
  for (int i = 0; i < 8; ++i) *constants[i] = v.constants[i];
  cal.hardUpperLimit = cal.softUpperLimit = cal.extraValue1 = v.upper;
  cal.softLowerLimit = cal.hardLowerLimit = cal.extraValue2 = v.lower;
}

}  // namespace zvk::file::seq
