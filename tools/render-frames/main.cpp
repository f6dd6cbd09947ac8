// render-frames: opens a recording through the image pipeline, runs the per-frame step on
// the frames asked for and writes each rendered frame as an RGB PNG.
//
//   render-frames RECORDING [--frames LIST] [--unit NAME] [--palette NAME|FILE] [--out FOLDER]
//
// LIST is frame numbers and inclusive ranges joined by commas ("0-9", "3,5,8", "0-3,7");
// every frame by default. NAME is "counts", a temperature scale ("celsius", "kelvin",
// "fahrenheit", "rankine": the recording's temperature unit in that scale) or any unit's
// display name ("Radiance (Factory)"); the recording's own unit by default. The palette is
// a built-in palette's name or a palette file; grey by default. FOLDER (created when
// missing, "." by default) receives frame_<n>.png.
//
// Standard output is one line per frame with the time the frame step took (navigation to
// the rendered picture; writing the PNG is not counted) and a closing summary line.
// Exit status: 0 done; 1 the recording does not open or a frame fails; 2 the command line
// is wrong (a bad frame list, an unknown unit or palette name included); 3 the recording
// cannot be shown in the unit asked for; 4 the output folder cannot be made or written.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "zvk/File.h"
#include "zvk/Png.h"
#include "zvk/StagedFile.h"
#include "zvk/TypedBuffer.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/TemperatureScales.h"
#include "zvk/reduce/Units.h"

namespace {

using zvk::ir::CFilePlayer;
using zvk::ir::CPipeline;

constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoSuchUnit = 3;
constexpr int kUnwritable = 4;

// An inclusive run of frame numbers.
struct SFrameRun {
  uint32_t first = 0;
  uint32_t last = 0;
};

struct SOptions {
  std::string recording;
  bool allFrames = true;
  std::vector<SFrameRun> frames;
  std::string unit;
  std::string palette;
  std::string out = ".";
};

void Usage() {
  std::fputs(
      "usage: render-frames RECORDING [--frames 0-9|3,5,8] [--unit counts|celsius|kelvin|fahrenheit|NAME]\n"
      "                     [--palette NAME|FILE] [--out FOLDER]\n",
      stderr);
}

using zvk::tools::ParseNumber;

// "N" or "A-B" (A <= B) items joined by commas.
bool ParseFrames(std::string_view text, std::vector<SFrameRun>& runs) {
  if (text.empty()) return false;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    SFrameRun run;
    if (dash == std::string_view::npos) {
      if (!ParseNumber(item, run.first)) return false;
      run.last = run.first;
    } else if (!ParseNumber(item.substr(0, dash), run.first) || !ParseNumber(item.substr(dash + 1), run.last) ||
               run.last < run.first) {
      return false;
    }
    runs.push_back(run);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool ParseArguments(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--frames" || arg == "--unit" || arg == "--palette" || arg == "--out") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "render-frames: %s needs a value\n", argv[i]);
        return false;
      }
      const char* value = argv[++i];
      if (arg == "--frames") {
        options.allFrames = false;
        if (!ParseFrames(value, options.frames)) {
          std::fprintf(stderr, "render-frames: bad frame list \"%s\"\n", value);
          return false;
        }
      } else if (arg == "--unit") {
        options.unit = value;
      } else if (arg == "--palette") {
        options.palette = value;
      } else {
        options.out = value;
      }
    } else if (arg.starts_with("-") || !options.recording.empty()) {
      std::fprintf(stderr, "render-frames: unexpected argument \"%s\"\n", argv[i]);
      return false;
    } else {
      options.recording = arg;
    }
  }
  if (options.recording.empty()) std::fputs("render-frames: no recording given\n", stderr);
  if (options.out.empty()) std::fputs("render-frames: empty output folder\n", stderr);
  return !options.recording.empty() && !options.out.empty();
}

// A built-in palette by its name, else a palette file.
bool LoadPalette(const std::string& name, zvk::reduce::CPalette& palette) {
  if (zvk::reduce::LoadBuiltinPalette(palette, name.c_str())) return true;
  return zvk::fileSystem()->IsFile(name) && palette.Load(zvk::fileSystem(), name);
}

// The unit and scale a --unit text asks for; false for a text that names neither.
bool ParseUnitChoice(const std::string& text, const std::vector<zvk::EUnit>& offered, zvk::EUnit& unit,
                     zvk::ETempType& scale, bool& offeredByRecording) {
  scale = zvk::ParseTempType(text.c_str());
  if (scale != zvk::TempTypeNone) {
    // A scale alone means the recording's temperature, user calibration first.
    const auto temperature = std::find_if(offered.begin(), offered.end(), [](zvk::EUnit u) {
      return zvk::reduce::IsTemperatureUnit(u);
    });
    offeredByRecording = temperature != offered.end();
    unit = offeredByRecording ? *temperature : zvk::TEMPERATURE_FACTORY;
    return true;
  }
  unit = zvk::reduce::ParseUnit(text.c_str());
  if (unit == zvk::UNIT_ERROR) return false;
  scale = zvk::Celsius;
  offeredByRecording = std::find(offered.begin(), offered.end(), unit) != offered.end();
  return true;
}

int ChooseUnit(CPipeline& pipeline, const std::string& text) {
  std::vector<zvk::EUnit> offered;
  pipeline.GetUnits(offered);
  if (text.empty()) {
    pipeline.setUnit(pipeline.baseUnit());
    pipeline.setTemperatureType(pipeline.baseTemperatureType());
    return 0;
  }
  zvk::EUnit unit = zvk::UNIT_ERROR;
  zvk::ETempType scale = zvk::TempTypeNone;
  bool offeredByRecording = false;
  if (!ParseUnitChoice(text, offered, unit, scale, offeredByRecording)) {
    std::fprintf(stderr, "render-frames: \"%s\" is neither a unit nor a temperature scale\n", text.c_str());
    return kUsage;
  }
  if (!offeredByRecording) {
    std::fprintf(stderr, "render-frames: the recording cannot be shown in \"%s\"\n", text.c_str());
    return kNoSuchUnit;
  }
  pipeline.setUnit(unit);
  pipeline.setTemperatureType(scale);
  return 0;
}

// The frame numbers to render, in the order asked; all of them must exist.
bool SelectFrames(const SOptions& options, uint32_t numFrames, std::vector<uint32_t>& frames) {
  if (options.allFrames) {
    for (uint32_t f = 0; f < numFrames; ++f) frames.push_back(f);
    return true;
  }
  for (const SFrameRun& run : options.frames) {
    if (run.last >= numFrames) {
      std::fprintf(stderr, "render-frames: frame %u is past the end of a recording of %u frames\n", run.last,
                   numFrames);
      return false;
    }
    for (uint64_t f = run.first; f <= run.last; ++f) frames.push_back(static_cast<uint32_t>(f));
  }
  return true;
}

bool PrepareFolder(const std::string& folder) {
  zvk::IFileSystem* fs = zvk::fileSystem();
  if (fs->IsDirectory(folder) || fs->MakeDir(folder, true)) return true;
  std::fprintf(stderr, "render-frames: cannot make the output folder %s\n", folder.c_str());
  return false;
}

// The picture as an RGB PNG, in place of `path` only once it is complete.
bool WritePng(const zvk::TypedImage& rgb, const std::string& path) {
  zvk::CStagedFile staged;
  std::unique_ptr<zvk::IFile> out =
      staged.Open(zvk::fileSystem(), path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
  if (!out) return false;
  if (!zvk::SavePNG(rgb.view(), out.get(), zvk::CPropertyArray())) {
    staged.Discard(std::move(out));
    return false;
  }
  return staged.Commit(std::move(out));
}

// One frame step in the owner's order; false, naming the stage, where the owner would stop.
bool Step(CPipeline& pipeline, uint32_t wanted, uint32_t& frame, zvk::TypedImage& rgb, const char*& failed) {
  const bool superframes = pipeline.filePlayer().isSuperframing();
  const int selector = superframes ? -2 : -1;
  failed = "navigation";
  if (!pipeline.NearestFrame(wanted, selector, frame, 0, pipeline.numFrames() - 1, CFilePlayer::kNoStepLimit,
                             nullptr))
    return false;
  failed = "read";
  if (!(superframes ? pipeline.GetSuperframe(frame) : pipeline.GetFrame(frame))) return false;
  failed = "reduction";
  if (!pipeline.Reduce()) return false;
  pipeline.UpdateSegmentation();
  pipeline.UpdateStats();
  pipeline.UpdateScaledRanges();
  failed = "scale";
  if (!pipeline.UpdateScale()) return false;
  pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
  const zvk::SSize size = pipeline.renderedSize();
  if (rgb.width != static_cast<uint64_t>(size.width) || rgb.height != static_cast<uint64_t>(size.height)) {
    failed = "picture allocation";
    if (!rgb.Allocate(zvk::RGB24, size.width, size.height)) return false;
  }
  failed = "rendering";
  return pipeline.RenderImage(rgb.view());
}

int RenderFrames(CPipeline& pipeline, const std::vector<uint32_t>& frames, const std::string& folder) {
  using Clock = std::chrono::steady_clock;
  zvk::TypedImage rgb;
  double total = 0, fastest = 0, slowest = 0;
  for (const uint32_t wanted : frames) {
    uint32_t frame = wanted;
    const char* failed = "";
    const Clock::time_point start = Clock::now();
    const bool stepped = Step(pipeline, wanted, frame, rgb, failed);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!stepped) {
      std::fprintf(stderr, "render-frames: frame %u failed in the %s\n", wanted, failed);
      return kFailed;
    }
    const std::string path = folder + "/frame_" + std::to_string(frame) + ".png";
    if (!WritePng(rgb, path)) {
      std::fprintf(stderr, "render-frames: cannot write %s\n", path.c_str());
      return kUnwritable;
    }
    std::printf("frame %u\t%.3f ms\t%s\n", frame, ms, path.c_str());
    fastest = total == 0 ? ms : std::min(fastest, ms);
    slowest = std::max(slowest, ms);
    total += ms;
  }
  std::printf("%zu frames of %ux%u in %.3f ms: mean %.3f ms, fastest %.3f ms, slowest %.3f ms\n", frames.size(),
              pipeline.width(), pipeline.height(), total, total / static_cast<double>(frames.size()), fastest,
              slowest);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseArguments(argc, argv, options)) {
    Usage();
    return kUsage;
  }
  zvk::reduce::CPalette palette;
  if (!options.palette.empty() && !LoadPalette(options.palette, palette)) {
    std::fprintf(stderr, "render-frames: \"%s\" is neither a built-in palette nor a palette file\n",
                 options.palette.c_str());
    return kUsage;
  }
  CPipeline pipeline;
  if (!pipeline.Open(options.recording)) {
    std::fprintf(stderr, "render-frames: cannot open %s\n", options.recording.c_str());
    return kFailed;
  }
  if (const int status = ChooseUnit(pipeline, options.unit); status != 0) return status;
  std::vector<uint32_t> frames;
  if (!SelectFrames(options, pipeline.numFrames(), frames)) return kUsage;
  if (!PrepareFolder(options.out)) return kUnwritable;
  if (!options.palette.empty()) pipeline.SetPalette(&palette);
  return RenderFrames(pipeline, frames, options.out);
}
