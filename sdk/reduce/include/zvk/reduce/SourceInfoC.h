#pragma once
/// \file
/// Flat C form of the source-information record. Handles come from
/// `zvkreduceSourceInfo_Alloc` or `zvkreduceReduceObjects_GetSourceInfo` and are released
/// with `zvkreduceSourceInfo_Free`. A null handle, or one holding no record, reads as a
/// record of zeros (false, 0, empty texts); a preset slot number is taken from the low 8
/// bits of `index`, and one of 8 or above reads the same way. Texts are `zvkStrDup`
/// copies owned by the caller. Nothing throws. `SRect` and `SGuid` come back by value;
/// both are trivially copyable, standard-layout records, returned as a C struct of the
/// same fields would be.

#include <cstdint>

#include "zvk/DateTime.h"
#include "zvk/Guid.h"
#include "zvk/Values.h"
#include "zvk/reduce/ReduceObjectsC.h"

extern "C" {
/// A new record from the record registry; the handle holds no record when the registry
/// made none.
zvkreduceSourceInfoHandle zvkreduceSourceInfo_Alloc(void);
/// Drops the handle's reference and deletes the handle; null is ignored.
void zvkreduceSourceInfo_Free(zvkreduceSourceInfoHandle handle);

int zvkreduceSourceInfo_adBits(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_camera(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_presetSequencing(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_superframing(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_abated(zvkreduceSourceInfoHandle handle);
uint8_t zvkreduceSourceInfo_numPresets(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_presetAvailable(zvkreduceSourceInfoHandle handle, int index);
double zvkreduceSourceInfo_presetIntTime(zvkreduceSourceInfoHandle handle, int index);
bool zvkreduceSourceInfo_presetIntTimeValid(zvkreduceSourceInfoHandle handle, int index);
float zvkreduceSourceInfo_presetFrameRate(zvkreduceSourceInfoHandle handle, int index);
bool zvkreduceSourceInfo_presetFrameRateValid(zvkreduceSourceInfoHandle handle, int index);
uint32_t zvkreduceSourceInfo_presetNumFrames(zvkreduceSourceInfoHandle handle, int index);
bool zvkreduceSourceInfo_presetCalibrated(zvkreduceSourceInfoHandle handle, int index);
double zvkreduceSourceInfo_presetMinTemp(zvkreduceSourceInfoHandle handle, int index);
double zvkreduceSourceInfo_presetMaxTemp(zvkreduceSourceInfoHandle handle, int index);
int zvkreduceSourceInfo_dataType(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_imageWidth(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_imageHeight(zvkreduceSourceInfoHandle handle);
zvk::SRect zvkreduceSourceInfo_offset(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_interlaced(zvkreduceSourceInfoHandle handle);
zvk::SGuid zvkreduceSourceInfo_pixelType(zvkreduceSourceInfoHandle handle);
int zvkreduceSourceInfo_adBitShift(zvkreduceSourceInfoHandle handle);
int zvkreduceSourceInfo_baseUnit(zvkreduceSourceInfoHandle handle);
int zvkreduceSourceInfo_baseTempType(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_frameWidth(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_frameHeight(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_packetWidth(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_packetHeight(zvkreduceSourceInfoHandle handle);
uint16_t zvkreduceSourceInfo_numFramesPerPacket(zvkreduceSourceInfoHandle handle);
zvk::SDateTime zvkreduceSourceInfo_time(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_timeValid(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_cameraModel(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_cameraPartNumber(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_cameraSerial(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_lens(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_lensPartNumber(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_lensSerial(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_filter(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_filterPartNumber(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_filterSerial(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_lensFilter(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_lensFilterPartNumber(zvkreduceSourceInfoHandle handle);
char* zvkreduceSourceInfo_lensFilterSerial(zvkreduceSourceInfoHandle handle);
/// The `classification` text (the name's spelling is the interface's own).
char* zvkreduceSourceInfo_classifacation(zvkreduceSourceInfoHandle handle);
double zvkreduceSourceInfo_bandpassStart(zvkreduceSourceInfoHandle handle);
double zvkreduceSourceInfo_bandpassEnd(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_bandpassValid(zvkreduceSourceInfoHandle handle);
double zvkreduceSourceInfo_iHFov(zvkreduceSourceInfoHandle handle);
double zvkreduceSourceInfo_iVFov(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_fovValid(zvkreduceSourceInfoHandle handle);
bool zvkreduceSourceInfo_gpsValid(zvkreduceSourceInfoHandle handle);
/// The latitude, negated when it is above 0 and the reference letter is 's' or 'S'.
double zvkreduceSourceInfo_gpsLatitude(zvkreduceSourceInfoHandle handle);
/// The longitude, negated when it is above 0 and the reference letter is 'w' or 'W'.
double zvkreduceSourceInfo_gpsLongitude(zvkreduceSourceInfoHandle handle);
}
