/*
 * Supplies recordings and a unit converter whose results a test can work out by hand. The fake
 * recording is both the file and its single stream: it computes pixels on request from a
 * replaceable function, and its public fields decide what is reported and which calls fail. The
 * converter multiplies by a constant, and becomes available once EnsureRegistered has run and the
 * source record names the matching camera. WriteFits covers the tests that need a real file on
 * disk.
 */
#pragma once
// Fixtures of the facade tests:
// - CFakeRecording, an in-memory recording whose presets, superframes, abated frames,
//   records and stored settings a test sets field by field, and which counts the writes
//   of its workspace record;
// - CScaledConverter, a reversible converter that shows counts as object signal (x 2) or
//   factory radiance (x 3), times the emissivity of pushed object parameters; it offers
//   its units only to recordings of the camera "FacadeTest";
// - a scratch folder and a FITS writer for real recordings.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/FsTestSupport.h"
#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {

inline constexpr const char* kConvertingCamera = "FacadeTest";

/// A recording held in memory. Pixel (x, y) of frame f is `pixel(f, x, y)`; frames are
/// grouped into superframes of `superframeLength` frames from frame 0.
class CFakeRecording : public IImagerFile, public IImagerFileStream {
 public:
  uint32_t w = 4;
  uint32_t h = 3;
  // Only UInt16 and Flt32 can be filled; with another type the frame reads fail.
  EDataType type = UInt16;
  // One entry per frame, so the length is also the number of frames. The default is six frames of
  // preset 0.
  std::vector<uint8_t> presets = std::vector<uint8_t>(6, 0);
  // Reported as it stands and not derived from `presets`, so a test that uses further presets sets
  // both.
  std::array<bool, 8> available{true, false, false, false, false, false, false, false};
  EUnit base = COUNTS;
  ETempType baseTemp = Celsius;
  int32_t adBits = 16;
  SGuid pixelType = pixelUInt16;
  std::string camera = "Unknown Camera";
  bool abated = false;
  bool superframing = false;
  // With 0, GetSubframeNumbers fails, while GetSuperframe succeeds with no preset marked valid.
  uint32_t superframeLength = 2;
  /// Presets of an abated frame; its map takes them by column in turn.
  std::vector<uint8_t> abatedPresets{0, 2};
  bool hasRecords = true;
  bool hasSourceInfo = true;
  bool presetListFails = false;
  bool failReads = false;
  bool hasWorkspace = false;
  std::string workspace;
  // Independent of `updateSucceeds`, so a test can have a recording that offers updates and then
  // fails to store them.
  bool canUpdate = true;
  bool updateSucceeds = true;
  unsigned updates = 0;
  /// Further records for GetReduceObjects (FOV, corrections, object parameters).
  std::function<void(reduce::CReduceObjectArray&)> addRecords;
  // With w = 4, frame 2 at (1, 1) gives 200 + 4 + 1 = 205. The lambda holds `this`, so a copied
  // recording would still use the width of the one it was copied from.
  std::function<double(uint32_t, uint32_t, uint32_t)> pixel = [this](uint32_t f, uint32_t x, uint32_t y) {
    return 100.0 * f + y * w + x;
  };

  const char* GetName() override { return "Fake"; }
  std::string GetFilename(int) override { return {}; }
  // Opening by path is refused; a test hands the object itself to the facade.
  bool Open(IFileSystem*, const std::string&, unsigned) override { return false; }
  uint16_t streamOffset() override { return 0; }
  void setStreamOffset(uint16_t) override {}
  void Close() override {}
  // The returned pointer is this same object, so it is valid only as long as the recording lives.
  IImagerFileStream* stream(uint16_t index) override { return index == 0 ? this : nullptr; }

  bool GetReduceObjects(reduce::CReduceObjectArray& records) override {
    if (!hasRecords) return false;
    if (hasSourceInfo) {
      // Built anew on each call, so a field changed between calls shows in the next records, and a
      // caller that edits its record does not alter the recording.
      auto info = std::make_shared<reduce::CSourceInfoReduceObject>();
      info->dataType = type;
      info->imageWidth = static_cast<uint16_t>(w);
      info->imageHeight = static_cast<uint16_t>(h);
      info->adBits = adBits;
      info->pixelType = pixelType;
      info->baseUnit = base;
      info->baseTempType = baseTemp;
      info->camera = camera;
      for (int p = 0; p < 8; ++p) info->presets[p].available = available[p];
      records.Add(info);
    }
    if (hasWorkspace) {
      auto record = std::make_shared<reduce::CWorkspaceReduceObject>();
      record->xml = workspace;
      records.Add(record);
    }
    if (addRecords) addRecords(records);
    return true;
  }
  bool CanUpdateReduceObject(SGuid id) override {
    return canUpdate && id == reduce::CWorkspaceReduceObject::classTypeID();
  }
  // A null record or one of another class fails the cast and is refused. Success also sets
  // `hasWorkspace`, so the stored text comes back from the next GetReduceObjects; a refused write
  // leaves text and counter alone.
  bool UpdateReduceObject(std::shared_ptr<IReduceObject> record) override {
    auto stored = std::dynamic_pointer_cast<reduce::CWorkspaceReduceObject>(record);
    if (!stored || !updateSucceeds) return false;
    ++updates;
    workspace = stored->xml;
    hasWorkspace = true;
    return true;
  }

  EDataType dataType() override { return type; }
  EUnit baseUnit() override { return base; }
  ETempType baseTempType() override { return baseTemp; }
  unsigned width() override { return w; }
  unsigned height() override { return h; }
  unsigned numFrames() override { return static_cast<unsigned>(presets.size()); }
  int GetPreset(unsigned frame) override { return frame < presets.size() ? presets[frame] : -1; }
  bool IsAbated() override { return abated; }
  bool IsSuperframing() override { return superframing; }
  bool GetAvailablePresets(Span<bool> flags) override {
    if (presetListFails) return false;
    // The index test guards the eight-entry array, so a longer span gets false in its tail.
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = i < 8 && available[i];
    return true;
  }
  bool GetAbatedPresets(Span<bool> flags) override {
    for (bool& f : flags) f = false;
    for (uint8_t p : abatedPresets)
      if (p < flags.size()) flags[p] = true;
    // The answer depends on the list alone: a preset too large for the span is dropped without
    // turning the result to false.
    return !abatedPresets.empty();
  }
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, reduce::CReduceObjectArray&) override {
    // `preset` is assigned only after the pixels are written, so a failed read leaves the caller's
    // value unchanged.
    if (failReads || frame >= presets.size() || !Fill(dst, frame)) return false;
    preset = presets[frame];
    return true;
  }
  bool GetAbatedFrame(TypedImageView dst, unsigned frame, TypedImageView map, reduce::CReduceObjectArray&) override {
    // Fill runs before the map is checked, so a call without a map can return false with the image
    // already written.
    if (failReads || frame >= presets.size() || !Fill(dst, frame) || map.data == nullptr || abatedPresets.empty())
      return false;
    auto* out = static_cast<uint8_t*>(map.data);
    // The map is written as w x h adjacent bytes. With presets {0, 2} and four columns, each row
    // reads 0, 2, 0, 2.
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) out[y * w + x] = abatedPresets[x % abatedPresets.size()];
    return true;
  }
  bool GetSuperframe(Span<TypedImageView> views, unsigned frame, Span<bool> valid,
                     reduce::CReduceObjectArray&) override {
    if (failReads || views.size() < 8 || valid.size() < 8 || frame >= presets.size()) return false;
    for (bool& v : valid) v = false;
    // Counting starts at the requested frame, not at the start of its group, and stops at the end
    // of the recording. Each frame goes to the view of its preset: with presets {0, 1, 0, 1} and
    // length 2, frame 2 fills view 0 and frame 3 view 1. If a preset repeats, the later frame
    // replaces the earlier.
    for (unsigned f = frame; f < frame + superframeLength && f < presets.size(); ++f) {
      if (presets[f] >= 8 || !Fill(views[presets[f]], f)) return false;
      valid[presets[f]] = true;
    }
    return true;
  }
  bool GetSubframeNumbers(unsigned frame, Span<unsigned> numbers, uint8_t& count, bool backwards) override {
    if (frame >= presets.size() || superframeLength == 0) return false;
    // Integer division finds the start of the group. With length 3 and frame 4 it is 3, so
    // forwards gives 4, 5 and backwards gives 3, 4. Both include the frame itself and are in
    // rising order.
    const unsigned first = frame / superframeLength * superframeLength;
    const unsigned start = backwards ? first : frame;
    const unsigned end = backwards ? frame + 1 : std::min<unsigned>(first + superframeLength, numFrames());
    count = 0;
    for (unsigned f = start; f < end && count < numbers.size(); ++f) numbers[count++] = f;
    return true;
  }

 private:
  bool Fill(TypedImageView dst, unsigned frame) {
    // The view must match in type and size exactly; nothing is scaled or converted.
    if (dst.data == nullptr || dst.type != type || dst.width != w || dst.height != h) return false;
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const double v = pixel(frame, x, y);
        // The stride counts bytes, so the row address is formed on a byte pointer before the cast
        // to the pixel type.
        void* row = static_cast<uint8_t*>(dst.data) + y * dst.rowStride;
        if (type == UInt16) static_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
        if (type == Flt32) static_cast<float*>(row)[x] = static_cast<float>(v);
      }
    }
    return type == UInt16 || type == Flt32;
  }
};

/// The reversible test converter (see the file comment).
class CScaledConverter : public reduce::IConverter {
 public:
  static constexpr SGuid ID = {0x5A1E7C0D, 0x3B2A, 0x4C19, {0x8D, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}};

  static bool SupportedUnits(std::vector<EUnit>& units, EUnit baseUnit, reduce::CReduceObjectArray& objs) {
    const auto info = objs.GetSourceInfo(false);
    // Without a source record, or for another camera, no unit is added, so the converter stays out
    // of tests that do not ask for it.
    if (baseUnit != COUNTS || !info || info->camera != kConvertingCamera) return false;
    units.push_back(OBJECT_SIGNAL);
    units.push_back(RADIANCE_FACTORY);
    return true;
  }
  /// Registers the converter once per test program.
  static void EnsureRegistered() {
    // A static local is initialised once, so every test may call this without registering the
    // converter again.
    static const bool registered =
        reduce::CConverterFactory::Register<CScaledConverter>("FacadeTestConverter", ID, &SupportedUnits);
    (void)registered;
  }

  std::string name() override { return "FacadeTestConverter"; }
  SGuid id() override { return ID; }
  bool isReversable() override { return true; }
  bool canChangeObjectParameters() override { return true; }
  bool PushObjectParameters(reduce::CObjectParametersReduceObject* parameters) override {
    // There is no stack: a push replaces the value before it, null means 1, and a pop returns to
    // 1, not to an earlier push.
    m_emissivity = parameters ? parameters->emissivity : 1.0f;
    return true;
  }
  bool PopObjectParameters() override {
    m_emissivity = 1.0f;
    return true;
  }
  uint8_t GuessPresetFromOutput(float) override { return activePreset; }
  bool BaseToOutput(float value, float& out, unsigned char& status, unsigned char) override {
    // With emissivity 0.5, a count of 100 becomes 100 x 2 x 0.5 = 100 as object signal and 100 x 3
    // x 0.5 = 150 as radiance. OutputToBase divides by the same factor, so emissivity must not be
    // 0 there.
    out = value * Factor();
    status = 0;
    return true;
  }
  bool OutputToBase(float value, float& out, unsigned char& status, unsigned char) override {
    out = value / Factor();
    status = 0;
    return true;
  }
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override {
    return Convert(src, nullptr, n, dst, status);
  }
  bool BaseToOutput(STypedData src, const unsigned char*, STypedData dst, unsigned char* status,
                    unsigned int n) override {
    // The preset array is ignored because the factor is the same for every preset.
    return Convert(src, nullptr, n, dst, status);
  }
  bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                    unsigned char* status) override {
    return Convert(src, indices, n, dst, status);
  }
  bool BaseToOutput(STypedData src, const unsigned char*, const unsigned int* indices, unsigned int n,
                    STypedData dst, unsigned char* status) override {
    return Convert(src, indices, n, dst, status);
  }

 private:
  float Factor() const { return (unit == OBJECT_SIGNAL ? 2.0f : 3.0f) * m_emissivity; }
  bool Convert(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst, unsigned char* status) {
    if (dst.type != Flt32 || src.data == nullptr || dst.data == nullptr) return false;
    // The source length is not passed in, so the span is given the largest one; the caller must
    // ensure that each index read exists.
    const TypedDataSpan in{src.type, src.data, UINT32_MAX};
    for (unsigned i = 0; i < n; ++i) {
      // Output is packed even with indices: {5, 2} puts source value 5 into slot 0 and source
      // value 2 into slot 1.
      static_cast<float*>(dst.data)[i] = static_cast<float>(in.getAt(indices ? indices[i] : i)) * Factor();
      if (status) status[i] = 0;
    }
    return true;
  }
  float m_emissivity = 1.0f;
};

using zvk::test::CScratchDir;

/// Writes a uint16 FITS recording of `frames` frames with our writer; pixel (x, y) of
/// frame f holds 1000 f + 10 y + x.
inline bool WriteFits(const std::string& path, uint32_t width, uint32_t height, uint32_t frames) {
  reduce::CReduceObjectArray records;
  // `true` creates the missing record, which the writer then receives through `records` with the
  // type and size.
  auto info = records.GetSourceInfo(true);
  info->dataType = UInt16;
  info->pixelType = pixelUInt16;
  info->imageWidth = static_cast<uint16_t>(width);
  info->imageHeight = static_cast<uint16_t>(height);
  CFITSImagerFile writer;
  if (!writer.Create(fileSystem(), path, records, 0)) return false;
  std::vector<uint16_t> pixels(size_t{width} * height);
  for (uint32_t f = 0; f < frames; ++f) {
    // Values stay distinct while the width is at most 10 and the height at most 100, and they wrap
    // in 16 bits once they pass 65535.
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) pixels[y * width + x] = static_cast<uint16_t>(1000 * f + 10 * y + x);
    const TypedImageView view{UInt16, pixels.data(), width, height, 1, width * 2u, uint64_t{width} * height * 2};
    if (!writer.PutFrame(view, 0, records)) return false;
  }
  // Closed before returning, so that a test can open the finished file at once.
  writer.Close();
  return true;
}

}  // namespace zvk::file::test
