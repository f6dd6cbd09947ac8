#pragma once
// The private state of the imager-file facade, shared by its translation units.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zvk/TypedBuffer.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/imaging/Scaler.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/Stats.h"

namespace zvk::file {

/// An isotherm band held in the base unit across a unit change.
struct SIsothermData {
  uint8_t minPreset = 0;
  uint8_t maxPreset = 0;
  float minBase = 0.0f;
  float maxBase = 0.0f;
};

struct CImagerFile::SData {
  using TBuffer = std::shared_ptr<ITypedBuffer>;

  TBuffer original;
  TBuffer nucBuffer;
  // `adjusted` and `final` only ever share another field's buffer.
  TBuffer adjusted;
  TBuffer convertedBuffer;
  TBuffer final;
  std::array<TBuffer, 8> subframe;
  bool subframeValid[8] = {};
  TBuffer subframeMap;
  TBuffer status;
  uint8_t preset = 0;
  EDataType scaledFormat = InvalidDataType;
  TBuffer scaled;
  std::shared_ptr<IImagerFile> file;
  reduce::CConvertContext convertContext;
  reduce::CReduceObjectArray reduceObjects;
  std::vector<EUnit> supportedUnits;
  reduce::CObjectParametersReduceObject savedObjectParameters;
  std::shared_ptr<reduce::CObjectParametersReduceObject> objectParametersOverride;
  std::shared_ptr<reduce::CObjectParametersReduceObject> imageObjectParameters;
  bool objectParametersOverridden = false;
  EUnit unit = UNIT_ERROR;
  ETempType tempType = TempTypeNone;
  bool unitChosen = false;
  bool isSuperframe = false;
  int32_t frameNumber = -1;
  TAllocator allocator = &AllocTypedBuffer;
  TAllocatorC allocatorC;
  reduce::CRoiList rois;
  uint32_t presetSequence[8] = {};
  uint32_t presetSequenceCount = 0;
  reduce::CScaler scaler;
  std::map<reduce::TRoiPtr, SIsothermData> isothermCapture;
  // UpdateRois' lists of the ROIs measured in one pass, kept so that a frame allocates none.
  std::vector<reduce::SStatsRegion> statsRegions;
  std::vector<reduce::TRoiPtr> regionRois;
  reduce::CPalette palette;
  EUnit workspaceUnit = UNIT_ERROR;
  ETempType workspaceTempType = TempTypeNone;
  std::string storedSettings;

  SData() : scaler(&convertContext) { convertContext.setReduceObjs(&reduceObjects); }

  IImagerFileStream* stream() const { return file ? file->stream(0) : nullptr; }
  uint32_t pixels() const;

  /// A new buffer through the allocators in their order of precedence.
  TBuffer Allocate(EDataType type, uint32_t count) const;
  /// Keeps `field` when type and count already match, else replaces it.
  bool AllocInto(TBuffer& field, EDataType type, uint32_t count) const;

  /// Applies the stored view settings of `text` (the workspace record's); unreadable
  /// text is ignored.
  void ApplyStoredSettings(const std::string& text);
};

/// A width x height view of a facade buffer; an empty view without one.
TypedImageView ViewOf(const std::shared_ptr<ITypedBuffer>& buffer, uint32_t width, uint32_t height);

/// A tracked isotherm: an Isotherm ROI that follows values.
bool IsTrackedIsotherm(const reduce::TRoiPtr& roi);

}  // namespace zvk::file
