// Copying a frame range of one recording into a new one, by preset and decimation, with
// progress and abort. The target of the path form is written through a staging file
// system and the target of the stream form through a lent stream, so a failed or refused
// copy never leaves a partial recording behind or takes the caller's stream.

#include <array>
#include <cstdlib>

#include "StagedTarget.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"

namespace zvk::file {

namespace {

constexpr uint32_t kLastFrame = 0xFFFFFFFF;
// A frame above this is a broken stream, not a picture: refuse it rather than allocate.
constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 31;

/// The one frame buffer of a copy, freed however the copy ends.
struct SFrameBuffer {
  void* data = nullptr;
  ~SFrameBuffer() { std::free(data); }
};

bool AllocateFrame(IImagerFileStream* stream, SFrameBuffer& buffer, TypedImageView& view) {
  const EDataType type = stream->dataType();
  const uint64_t width = stream->width();
  const uint64_t height = stream->height();
  const uint64_t rowBytes = width * DataTypeWidth(type);
  if (width == 0 || height == 0 || rowBytes > kMaxFrameBytes / height) {
    logger().WriteLine(Format("Extract: the source frame size {} x {} cannot be copied", width, height));
    return false;
  }
  buffer.data = std::malloc(rowBytes * height);
  if (buffer.data == nullptr) {
    logger().WriteLine(Format("Extract: no memory for a {} x {} frame", width, height));
    return false;
  }
  view = {type, buffer.data, width, height, 1, rowBytes, rowBytes * height};
  return true;
}

unsigned CreationFlags(const IImagerFile::SExtractOptions& options) {
  unsigned flags = kCreateByCopy;
  if (options.startFrame == options.endFrame) flags |= kCreateOneFrame;
  if (options.preset != -1) flags |= kCreateOnePreset;
  return flags;
}

std::string TargetFormatName(IImagerFile* src, const IImagerFile::SExtractOptions& options) {
  if (!options.preferredFormat.empty()) return options.preferredFormat;
  const char* name = src->GetName();
  return name != nullptr ? name : "";
}

}  // namespace

bool IImagerFile::Extract(IImagerFile* src, IImagerFile* dst, CReduceObjectArray& records,
                          SExtractOptions& options) {
  if (src == nullptr || dst == nullptr) return false;
  IImagerFileStream* in = src->stream(0);
  IImagerFileStream* out = dst->stream(0);
  if (in == nullptr || out == nullptr) return false;
  std::array<uint32_t, 256> counters{};
  if (options.decimation == 0) options.decimation = 1;
  // A source of no frames has no last frame: "up to the last" then copies nothing.
  const bool toLast = options.endFrame == kLastFrame;
  if (toLast) options.endFrame = in->numFrames() - 1;
  options.startTime = CDateTime::Now();
  SFrameBuffer buffer;
  TypedImageView view;
  if (!AllocateFrame(in, buffer, view)) return false;
  const uint32_t first = options.startFrame;
  const uint32_t last = options.endFrame;
  const bool empty = first > last || (toLast && in->numFrames() == 0);
  for (uint64_t f = first; !empty && f <= last; ++f) {
    if (options.abort.load()) break;
    uint8_t preset = 0;
    if (!in->GetFrame(view, static_cast<unsigned>(f), preset, records)) return false;
    if (options.preset == -1 || options.preset == preset) {
      if (++counters[preset] >= options.decimation) {
        counters[preset] = 0;
        if (!out->PutFrame(view, preset, records)) return false;
      }
    }
    if (options.progress && options.progress(static_cast<unsigned>(f - first + 1),
                                             static_cast<unsigned>(uint64_t{last} - first + 1))) {
      break;
    }
  }
  options.endTime = CDateTime::Now();
  options.finished = true;
  return true;
}

bool IImagerFile::Extract(IImagerFile* src, IImagerFile* dst, SExtractOptions& options) {
  if (src == nullptr) return false;
  CReduceObjectArray records;
  if (!src->GetReduceObjects(records)) return false;
  return Extract(src, dst, records, options);
}

bool IImagerFile::Extract(IImagerFile* src, IFileSystem* fs, std::string path, SExtractOptions& options) {
  if (src == nullptr || fs == nullptr) return false;
  if ((src->GetFlags() & kFileOwnExtraction) != 0) return src->Extract(fs, std::move(path), options);
  CReduceObjectArray records;
  if (!src->GetReduceObjects(records)) return false;
  const std::string name = TargetFormatName(src, options);
  const unsigned flags = CreationFlags(options);
  priv::CStagingFileSystem staging(fs);
  bool ok = false;
  {
    std::shared_ptr<IImagerFile> target =
        imagerFileFactory()->CreateImagerFile(&staging, path, records, flags, name.c_str());
    if (!target) return false;
    ok = Extract(src, target.get(), records, options);
    // Only a complete recording is closed; a broken one is dropped as it stands and its
    // staged files thrown away below, as are those of a target that could not finish them.
    if (ok) {
      target->Close();
      ok = priv::TargetCompleted(*target, path);
      if (!ok) options.finished = false;
    }
  }
  if (ok && !staging.Commit()) {
    options.finished = false;
    return false;
  }
  return ok;
}

bool IImagerFile::Extract(IImagerFile* src, IFile* file, SExtractOptions& options) {
  if (src == nullptr || file == nullptr) return false;
  if ((src->GetFlags() & kFileOwnExtraction) != 0) return src->Extract(file, options);
  CReduceObjectArray records;
  if (!src->GetReduceObjects(records)) return false;
  const std::string name = TargetFormatName(src, options);
  const unsigned flags = CreationFlags(options) | kCreateOnStream;
  const int64_t startSize = file->GetSize();
  const int64_t startPosition = file->GetPosition();
  // The target owns what it is given, so it gets a stand-in: dropping or closing that
  // never ends the caller's stream.
  std::shared_ptr<IImagerFile> target = imagerFileFactory()->CreateImagerFile(
      std::make_unique<priv::CLentFile>(file), records, flags, name.c_str());
  if (!target) return false;
  bool ok = Extract(src, target.get(), records, options);
  target->ReleaseFile();
  if (ok && !priv::TargetCompleted(*target, "in the caller's stream")) {
    options.finished = false;
    ok = false;
  }
  target.reset();
  if (!ok && file->canWrite()) {
    // Nothing of a failed copy stays in the caller's stream beyond what it held before.
    file->SetSize(startSize);
    file->Seek(startPosition, 1);
  }
  return ok;
}

}  // namespace zvk::file
