// The sample as an SFMOV movie, written the way the program writes movies: records that
// describe it, then one frame after another with its frame information.

#include "SFMOVSample.h"

#include "Sample.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "zvk/File.h"
#include "zvk/Path.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

// Describes the source and its presets in records, creates the movie from them, deals the frames
// out to the presets in turn and finally reports the paths. The frame information object is shared
// with the record set, so its time, number and preset must be set before each PutFrame. At least
// one preset is needed, since the frame number is taken modulo their count.
int WriteSFMOVSample(const std::string& output, uint32_t frames, uint32_t presets, uint32_t width, uint32_t height,
                     const std::function<void(uint16_t*, uint32_t)>& render, std::vector<std::string>& written,
                     const std::optional<zvk::CDateTime>& start) {
  using namespace zvk;
  using namespace zvk::reduce;
  constexpr float kFrameRate = 30.0f;
  CReduceObjectArray records;
  auto source = std::make_shared<CSourceInfoReduceObject>();
  source->dataType = UInt16;
  source->imageWidth = static_cast<uint16_t>(width);
  source->imageHeight = static_cast<uint16_t>(height);
  source->camera = "Velmora sample";
  source->presetSequencing = presets > 1;
  source->numPresets = static_cast<uint8_t>(presets);
  // Every slot is set, not just those in use: with 2 presets, slots 0 and 1 become available and
  // the rest are marked unavailable.
  for (uint32_t p = 0; p < CSourceInfoReduceObject::kMaxPresets; ++p) {
    source->presets[p].available = p < presets;
    source->presets[p].frameRate = kFrameRate;
    source->presets[p].frameRateValid = p < presets;
  }
  records.Add(source);
  auto info = std::make_shared<CFrameInfoReduceObject>();
  info->preset = 0xFF;
  records.Add(info);

  file::CSFMOVImagerFile movie;
  if (!movie.Create(fileSystem(), output, records, 0)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", output.c_str());
    return 1;
  }
  const CDateTime ownStart = CDateTime::ParseIrig("001:12:00:00.000000");
  std::vector<uint16_t> pixels(size_t{width} * height);
  const TypedImageView view{UInt16, pixels.data(), width, height, 1, uint64_t{width} * 2, 0};
  for (uint32_t frame = 0; frame < frames; ++frame) {
    render(pixels.data(), frame);
    const auto preset = static_cast<uint8_t>(frame % presets);
    // Without a given start, the time is worked out from the frame number rather than summed, so
    // rounding does not build up: frame 1 falls at 33333 microseconds, frame 30 at exactly
    // 1000000. The product needs 64 bits from frame 4295 on.
    info->time = start ? CDateTime::FromTimestampFiletime(start->asFiletime() + tools::sample::FrameTicks(frame), CDateTime::Utc,
                                                          std::nullopt)
                       : ownStart + std::chrono::microseconds(int64_t{frame} * 1000000 / static_cast<int64_t>(kFrameRate));
    info->frame = frame;
    info->preset = preset;
    if (!movie.PutFrame(view, preset, records)) {
      std::fprintf(stderr, "make-sample: writing %s failed at frame %u\n", output.c_str(), frame);
      return 1;
    }
  }
  // A set names each preset's movie apart from OUTPUT: the paths come from the writer.
  written.clear();
  // The caller's list is replaced only at this point, so a failure above leaves it as it was.
  for (uint32_t p = 0; p < presets; ++p) written.push_back(movie.GetFilename(static_cast<int>(p)));
  movie.Close();
  return 0;
}
