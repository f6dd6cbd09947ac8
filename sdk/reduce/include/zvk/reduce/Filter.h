#pragma once
/// \file
/// `IFilter`: the contract of a frame-header filter, which knows the layout of the camera
/// header embedded in the raw frames of a set of pixel types.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "zvk/DateTime.h"
#include "zvk/Guid.h"
#include "zvk/TypedData.h"

namespace zvk::reduce {

class CReduceObjectArray;

/// A frame-header filter: exposes the pixel part of a raw frame, decodes preset, time and
/// frame counter, turns the header into records of the frame and copies raw header and
/// frame bytes. Every operation takes the stream's pixel type; a filter answers false (or
/// leaves its outputs unset) for a pixel type it does not decode. Filters are created by
/// the filter registry and used by one thread at a time.
class IFilter {
 public:
  IFilter() = default;
  virtual ~IFilter() = default;
  IFilter(const IFilter&) = delete;
  IFilter& operator=(const IFilter&) = delete;

  /// Counters `CountPresets` expects: one per preset number 0 to 7.
  static constexpr uint8_t kPresetCounters = 8;

  /// The filter's display name.
  virtual const char* GetName() = 0;
  /// Frames of `pixelType` hold pixels the filter can expose.
  virtual bool HasPixels(SGuid pixelType) = 0;
  /// Sets `pixels` to the pixel part of `frame`.
  virtual bool GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                         TypedImageView& pixels) = 0;
  /// Decodes the header into `records` (per `stream` and preset) and the frame's preset.
  /// The base sets `preset` to 0 and returns false.
  virtual bool ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                          uint16_t stream, TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset);
  /// The records of the header without pixels: the base hands `ParseFrame` an empty view
  /// (element type invalid, no data, every size 0), so a filter decoding its header only
  /// in `ParseFrame` serves this too.
  virtual bool ParseReduceObjects(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                                  uint16_t stream, CReduceObjectArray& records, uint8_t& preset);
  /// The frame's preset. The base sets `preset` to 0 and returns false.
  virtual bool ParsePreset(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                           uint8_t& preset);
  /// The frame's time from its header.
  virtual bool ParseTime(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                         CDateTime& time) = 0;
  /// The frame counter. The base sets `counter` to 0 and returns false.
  virtual bool ParseFrameCounter(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                                 uint64_t& counter);
  /// Preset, frame counter and time in one call.
  virtual bool ParseBasicInfo(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                              uint8_t& preset, uint64_t& counter, CDateTime& time) = 0;
  /// Stores subframe `index` of a buffer of `count` subframes. The base copies the first
  /// min(frame size, destination size) bytes and returns true.
  virtual bool StoreFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                          uint16_t count, uint16_t index, std::span<uint8_t> destination);
  /// Whether a subframe of the buffer has trigger field `field` set, and the first such
  /// subframe. The base sets `triggered` false and `index` 0 and returns true.
  virtual bool CheckForTrigger(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                               uint16_t count, uint8_t field, bool& triggered, uint16_t& index);
  /// `ParseTime` can succeed. Base: false.
  virtual bool HasTime(SGuid pixelType);
  /// `ParseFrameCounter` can succeed. Base: false.
  virtual bool HasFrameCounter(SGuid pixelType);
  /// The largest counter value before the counter wraps. Base: 0xFFFF.
  virtual uint64_t FrameCounterMaxValue(SGuid pixelType);
  /// The names of the trigger fields. The base empties `fields` and returns false.
  virtual bool GetTriggerFields(SGuid pixelType, std::vector<std::string>& fields);
  /// Adds 1 to `counts[preset]` for the frame's preset, on stream 0 only; false when the
  /// preset cannot be parsed, or (logged) when the header names a preset above 7, which is
  /// then not counted. `counts` holds `kPresetCounters` counters, one per preset 0 to 7.
  virtual bool CountPresets(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                            uint16_t stream, uint32_t* counts);
  /// Frames of `pixelType` carry a header that `GetHeaderInfo`/`ExtractHeader` handle. Base: false.
  virtual bool HasHeader(SGuid pixelType);
  /// `pixelType` is such a header type. Base: false.
  virtual bool IsHeader(SGuid pixelType);
  /// The header's own type and byte size; `value` is the frame size in bytes. The base
  /// sets the empty GUID and 0 and returns false.
  virtual bool GetHeaderInfo(SGuid pixelType, uint16_t width, uint16_t height, uint32_t value, SGuid& headerType,
                             uint32_t& headerSize);
  /// Copies the frame's header into `header`. Base: false.
  virtual bool ExtractHeader(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                             std::span<uint8_t> header);
  /// The byte size of the filter's configuration. The base sets 0 and returns false.
  virtual bool GetConfigSize(SGuid pixelType, uint32_t& size);
  /// Takes configuration bytes (user-defined header layouts). Base: false.
  virtual bool SetConfig(SGuid pixelType, std::span<const uint8_t> config);
  /// Copies the configuration bytes out. Base: false.
  virtual bool GetConfig(SGuid pixelType, std::span<uint8_t> config);
  /// Frames of `pixelType` differ in size from frame to frame. Base: false.
  virtual bool HasVariableFrameSize(SGuid pixelType);
  /// The frame bytes of `pixelType` are compressed. Base: false.
  virtual bool IsCompressed(SGuid pixelType);
};

}  // namespace zvk::reduce
