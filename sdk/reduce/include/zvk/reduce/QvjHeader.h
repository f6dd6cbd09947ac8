#pragma once
/// \file
/// The 128-byte camera header that QVJ cameras put in the first row of every raw frame:
/// its wire form, the decoded record and the decoders (plain C functions, no state, any
/// thread). All of them read 126 bytes (0x00-0x7D) of the header they are given, which
/// the caller provides; the QVJ filters hand them a zero-padded copy of the frame's start.

#include <cstdint>

namespace zvk::reduce {

/// Status of the decoders: 0 success, 2 the lens area is not in the layout read.
inline constexpr int kQvjOk = 0;
inline constexpr int kQvjOtherLayout = 2;

/// The header as it is stored: little-endian fields at fixed offsets.
struct SQVJRawHeader {
  uint8_t bytes[128];
};

#pragma pack(push, 1)
/// The decoded header (byte-packed, fields in this order).
struct SQVJHeader {
  uint8_t headerId;
  uint32_t clockHz;
  uint8_t year;
  uint16_t dayOfYear;
  uint8_t hour, minute, second;
  uint16_t millisecond, microsecond;
  uint8_t irigLocked, preset, trigger, recordStart, videoNucOn, gigENucOn, cameraLinkNucOn, flagInFov, statusBit13;
  float chassisTemp, airGapTemp, internalTemp;  // degrees Celsius
  float fpaTemp;                                 // kelvin
  uint32_t frameCounter;
  double integrationTime;  // milliseconds
  float halfStepValue;
  uint16_t filterId;
  uint16_t fpaControl[5];
  uint16_t saturationThreshold;
  uint32_t saturatedPixels;
  uint8_t saturationFlag;
  double frameRate;  // frames per second
  float digitalGain, digitalOffset;
  uint8_t detectorType, roicType, cameraType, cameraSubType;
  float analogOffset;  // volts
  float mainBoardTemp, powerBoardTemp, digitizerBoardTemp, lensTemp;  // degrees Celsius
  float analogIn1, analogIn2, analogIn3;  // volts
  uint32_t lockinPhase, lockinPeriod;
  uint16_t lockinValue;
  uint8_t digitalIn, digitalOut;
  uint16_t adResolution, cameraSerial, lensId;
  uint8_t fpaGain, skimmingEnabled;
  float skimmingVoltage;  // volts
};
#pragma pack(pop)

/// The IRIG time words of a header.
struct SQVJIrigTime {
  uint8_t year;
  uint16_t dayOfYear;
  uint8_t hour, minute, second;
  uint16_t millisecond, microsecond;
};

/// The Krel lens area (format bytes 0 and 1); fields a lens kind does not carry are 0.
struct SKrelLensInfo {
  uint16_t kind;
  float focalLength;  // millimetres
  int32_t fovEncoderPos, focusEncoderPos;
  float analogTemp, boardTemp, extTemp1, extTemp2, extTemp3;  // degrees Celsius
  uint16_t auxWord;
  uint8_t expander;
};

/// The Wexa lens area (format byte 2).
struct SWexaLensInfo {
  uint8_t kind;
  uint16_t focusEncoderPos;
  float lensTemp;  // degrees Celsius; 0 for kind 1
};

}  // namespace zvk::reduce

extern "C" {
/// Copies bytes 0x00-0x7D; 0x7E-0x7F of `out` keep their content. 0.
int qvjDecodeHeaderRaw(zvk::reduce::SQVJRawHeader* out, const zvk::reduce::SQVJRawHeader* in);
/// Decodes every field of the record. 0.
int qvjDecodeHeader(zvk::reduce::SQVJHeader* out, const zvk::reduce::SQVJRawHeader* in);
/// The same record as qvjDecodeHeader. 0.
int qvjHeaderFromRawHeader(zvk::reduce::SQVJHeader* out, const zvk::reduce::SQVJRawHeader* in);
/// The time words at header offset 0x02 (8 bytes): the time and the IRIG-locked flag. 0.
int qvjDecodeIRIG(const uint8_t* timeWords, zvk::reduce::SQVJIrigTime* out, uint8_t* irigLocked);
/// The Krel lens area; 2 for another layout (format 0 with a kind whose low bits are not 1
/// fills the record all the same).
int qvjDecodeKrelHeader(zvk::reduce::SKrelLensInfo* out, const zvk::reduce::SQVJRawHeader* in);
/// The Wexa lens area; 2 for another layout or kind.
int qvjDecodeWexaHeader(zvk::reduce::SWexaLensInfo* out, const zvk::reduce::SQVJRawHeader* in);
}
