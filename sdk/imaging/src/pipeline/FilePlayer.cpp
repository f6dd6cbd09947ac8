// The file player's life cycle, the facts it answers for the infrared stream, and the
// frame and superframe reads.

#include "zvk/imaging/FilePlayer.h"

#include <cmath>
#include <utility>

#include "zvk/PixelType.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {

using file::IImagerFile;
using file::IImagerFileStream;
using reduce::CFusionReduceObject;

namespace {

// The frame buffers keep 16-bit extents; a larger stream would be read past their end.
constexpr unsigned kMaxExtent = 0xFFFF;

bool ExtentsFit(IImagerFileStream* s) {
  return s->width() != 0 && s->height() != 0 && s->width() <= kMaxExtent && s->height() <= kMaxExtent;
}

// A stream writes a whole frame of its own type and size into the view it is given, so a
// view of any other shape must never reach it.
bool ViewFits(const TypedImageView& view, IImagerFileStream* s, EDataType type) {
  return view.data != nullptr && view.type == type && view.width == s->width() && view.height == s->height();
}

uint32_t FrameKind(IImagerFileStream* s) {
  if (s->IsSuperframing()) return FrameSuperframe;
  return s->IsAbated() ? FrameAbated : FramePlain;
}

void ConfigureCorrection(reduce::CCorrectionCfgReduceObject& cfg, const reduce::CSourceInfoReduceObject& info) {
  cfg.applyNUC = true;
  cfg.applyBP = true;
  // Counts of a 16-bit detector cannot leave its converter's range; a bit depth that
  // names no range leaves the values unclamped.
  if (IsPixelBaseType(info.pixelType, pixelUInt16) && info.baseUnit == COUNTS && info.adBits > 0) {
    cfg.clamp = true;
    cfg.clampMin = 0.0;
    cfg.clampMax = std::pow(2.0, static_cast<double>(info.adBits)) - 1.0;
  } else {
    cfg.clamp = false;
  }
}

}  // namespace

bool IsVisibleDataType(EDataType type) { return type == UInt8 || (type >= RGB24 && type <= RGBA64); }

CFilePlayer::CFilePlayer(SImageData* imageData) : m_imageData(imageData) {}

CFilePlayer::~CFilePlayer() { Close(); }

// ---- Opening and closing ---------------------------------------------------------------

bool CFilePlayer::Open(IFileSystem* fs, const std::string& path, uint32_t flags) {
  m_fileName = path;
  return Attach(file::imagerFileFactory()->OpenImagerFile(fs, path, flags));
}

bool CFilePlayer::Open(std::unique_ptr<IFile>&& file, uint32_t flags) {
  return Attach(file::imagerFileFactory()->OpenImagerFile(std::move(file), flags));
}

bool CFilePlayer::OpenDual(IFileSystem* fs, const std::string& firstPath, const std::string& secondPath,
                           uint32_t flags) {
  m_streamIndex = 0;
  m_visibleStreamIndex = 0;
  std::shared_ptr<IImagerFile> first = file::imagerFileFactory()->OpenImagerFile(fs, firstPath, flags);
  std::shared_ptr<IImagerFile> second = file::imagerFileFactory()->OpenImagerFile(fs, secondPath, flags);
  IImagerFileStream* firstStream = first ? first->stream(0) : nullptr;
  IImagerFileStream* secondStream = second ? second->stream(0) : nullptr;
  if (firstStream == nullptr || secondStream == nullptr) {
    Close();
    return false;
  }
  const bool firstIsVisible =
      IsVisibleDataType(firstStream->dataType()) && !IsVisibleDataType(secondStream->dataType());
  std::shared_ptr<IImagerFile> infrared = firstIsVisible ? second : first;
  std::shared_ptr<IImagerFile> visible = firstIsVisible ? first : second;
  m_fileName = firstPath;
  if (!Attach(std::move(infrared))) return false;
  if (!m_imageData->reduceObjects.GetSourceInfo(false)) {
    Close();
    return false;
  }
  visible->setStreamOffset(1);
  if (!AllocVisible(visible->stream(0))) {
    Close();
    return false;
  }
  MarkFusionSupported();
  m_visibleFile = std::move(visible);
  m_visibleStreamIndex = 0;
  m_visibleTimesKnown = false;
  return true;
}

bool CFilePlayer::Attach(std::shared_ptr<IImagerFile> recording) {
  Close();
  m_lastReadFrame = kNoFrame;
  m_lastReadVisibleFrame = kNoFrame;
  m_visibleTimesKnown = false;
  m_file = std::move(recording);
  m_streamIndex = 0;
  SImageData& d = *m_imageData;
  // The records of an earlier recording would answer for this one (source information,
  // corrections) where both have a record of the same kind.
  d.reduceObjects.Reset();
  IImagerFileStream* s = stream();
  if (s == nullptr || !m_file->GetReduceObjects(d.reduceObjects)) {
    Close();
    return false;
  }
  const auto cfg = d.reduceObjects.GetCorrectionCfg(true);
  const auto info = d.reduceObjects.GetSourceInfo(false);
  if (!cfg || !info || !ExtentsFit(s)) {
    Close();
    return false;
  }
  ConfigureCorrection(*cfg, *info);
  if (!d.AllocBuffers(static_cast<uint16_t>(s->width()), static_cast<uint16_t>(s->height()), s->dataType(),
                      FrameKind(s))) {
    Close();
    return false;
  }
  bool available[8] = {};
  if (!s->GetAvailablePresets(std::span<bool>(available, 8))) {
    Close();
    return false;
  }
  m_numAvailablePresets = 0;
  for (uint32_t p = 0; p < 8; ++p)
    if (available[p]) m_availablePresets[m_numAvailablePresets++] = p;
  m_numFramesAtAttach = s->numFrames();
  // Without a frame there are no play bounds: the last frame number would wrap around.
  if (m_numAvailablePresets == 0 || m_numFramesAtAttach == 0) {
    Close();
    return false;
  }
  // A second stream that cannot be used leaves the recording an infrared-only one.
  if (m_file->numStreams() > 1 && AllocVisible(m_file->stream(1))) {
    m_visibleFile = m_file;
    m_visibleStreamIndex = 1;
    MarkFusionSupported();
  }
  return true;
}

bool CFilePlayer::AllocVisible(IImagerFileStream* source) {
  if (source == nullptr || !ExtentsFit(source)) return false;
  return m_imageData->visible.Allocate(source->dataType(), source->width(), source->height());
}

void CFilePlayer::MarkFusionSupported() {
  if (const auto info = m_imageData->reduceObjects.GetSourceInfo(false)) info->kfxFusionSupported = true;
  if (const auto fusion = m_imageData->reduceObjects.GetObjectByTypeForStream<CFusionReduceObject>(0, 0, true))
    fusion->valid = true;
}

void CFilePlayer::Close() {
  // The rows still to read come from the recording about to go.
  m_imageData->SettleRead();
  m_file.reset();
  m_visibleFile.reset();
}

IImagerFileStream* CFilePlayer::stream() const { return m_file ? m_file->stream(m_streamIndex) : nullptr; }

IImagerFileStream* CFilePlayer::visibleStream() const {
  return m_visibleFile ? m_visibleFile->stream(m_visibleStreamIndex) : nullptr;
}

// ---- Facts of the recording ------------------------------------------------------------

uint16_t CFilePlayer::width() const { return m_imageData->width; }
uint16_t CFilePlayer::height() const { return m_imageData->height; }
EDataType CFilePlayer::dataType() const { return m_imageData->dataType; }

uint32_t CFilePlayer::numFrames() const {
  IImagerFileStream* s = stream();
  return s != nullptr ? s->numFrames() : 0;
}

EUnit CFilePlayer::baseUnit() const {
  IImagerFileStream* s = stream();
  return s != nullptr ? s->baseUnit() : UNIT_ERROR;
}

ETempType CFilePlayer::baseTempType() const {
  IImagerFileStream* s = stream();
  return s != nullptr ? s->baseTempType() : Celsius;
}

bool CFilePlayer::isAbated() const {
  IImagerFileStream* s = stream();
  return s != nullptr && s->IsAbated();
}

bool CFilePlayer::isSuperframing() const {
  IImagerFileStream* s = stream();
  return s != nullptr && s->IsSuperframing();
}

int CFilePlayer::GetPreset(uint32_t frame) const {
  IImagerFileStream* s = stream();
  return s != nullptr ? s->GetPreset(frame) : -1;
}

int CFilePlayer::initialPreset() const {
  IImagerFileStream* s = stream();
  return s != nullptr ? s->GetInitialPreset() : -1;
}

int CFilePlayer::firstAvailablePreset() const {
  IImagerFileStream* s = stream();
  return s != nullptr ? s->GetFirstAvailablePreset() : -1;
}

bool CFilePlayer::GetAbatedPresets(std::span<bool> flags) const {
  IImagerFileStream* s = stream();
  return s != nullptr && s->GetAbatedPresets(flags);
}

bool CFilePlayer::GetReduceObjectsForFrame(uint32_t frame, uint8_t& preset) {
  IImagerFileStream* s = stream();
  return s != nullptr && s->GetReduceObjectsForFrame(frame, preset, m_imageData->reduceObjects);
}

bool CFilePlayer::GetAvailablePresets(std::span<bool> out) {
  const auto info = m_imageData->reduceObjects.GetSourceInfo(false);
  if (!info) return false;
  for (size_t i = 0; i < out.size(); ++i) out[i] = i < 8 && info->presets[i].available;
  return true;
}

// ---- Reading -----------------------------------------------------------------------------

bool CFilePlayer::GetFrame(uint32_t n) {
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  SImageData& d = *m_imageData;
  if (!ViewFits(d.original.view(), s, s->dataType())) return false;
  // The rows still to come of the frame before land in the buffer this read fills.
  d.SettleRead();
  d.readFailed = false;
  if (s->IsAbated()) {
    if (!ViewFits(d.presetMap.view(), s, UInt8) ||
        !s->GetAbatedFrame(d.original.view(), n, d.presetMap.view(), d.reduceObjects))
      return false;
    d.preset = 0;
    d.isAbated = true;
    d.isSuperframe = false;
    d.frameNumber = n;
    if (!s->GetAbatedPresets(std::span<bool>(d.subframeValid, 8))) return false;
  } else {
    uint8_t preset = 0;
    // The rows may be left for the reducer to read band by band, each right before it is
    // corrected; the records, the visible frame and the override are read now.
    if (!s->GetFrameDeferred(d.original.view(), n, preset, d.reduceObjects, d.pendingRead)) return false;
    d.preset = preset;
    // A preset outside 0..7 marks no subframe at all.
    for (uint32_t p = 0; p < 8; ++p) d.subframeValid[p] = p == preset;
    d.isAbated = false;
    d.isSuperframe = false;
    d.frameNumber = n;
  }
  m_irFrameTime = s->GetTime(n);
  if (m_visibleFile && !ReadVisible(n)) return false;
  m_lastReadFrame = n;
  return true;
}

bool CFilePlayer::ReadVisible(uint32_t n) {
  IImagerFileStream* v = visibleStream();
  if (v == nullptr) return false;
  const uint32_t visibleFrames = v->numFrames();
  SImageData& d = *m_imageData;
  if (visibleFrames == 0 || !ViewFits(d.visible.view(), v, v->dataType())) return false;
  uint32_t chosen = 0;
  if (m_visibleFile == m_file) {
    chosen = ChooseVisibleFrame(n, visibleFrames);
  } else {
    // The frame of the same number; a shorter visible recording keeps showing its last frame.
    chosen = n < visibleFrames ? n : visibleFrames - 1;
  }
  uint8_t ignoredPreset = 0;
  if (!v->GetFrame(d.visible.view(), chosen, ignoredPreset, d.reduceObjects)) return false;
  d.visibleFrameNumber = chosen;
  m_lastReadVisibleFrame = chosen;
  return true;
}

bool CFilePlayer::GetSuperframe(uint32_t n) {
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  SImageData& d = *m_imageData;
  d.SettleRead();
  d.readFailed = false;
  TypedImageView views[8];
  for (uint32_t p = 0; p < 8; ++p) {
    views[p] = d.subframes[p].view();
    if (!ViewFits(views[p], s, s->dataType())) return false;
  }
  d.preset = static_cast<uint8_t>(s->GetPreset(n));
  if (!s->GetSuperframe(std::span<TypedImageView>(views, 8), n, std::span<bool>(d.subframeValid, 8),
                        d.reduceObjects))
    return false;
  d.isSuperframe = true;
  d.frameNumber = n;
  m_lastReadFrame = n;
  return true;
}

}  // namespace zvk::ir
