// facade-dump: opens a recording through the imager-file facade, steps through its
// frames and prints the statistics of rectangular ROIs for each, and renders one frame
// into a PNG file.
//
//   facade-dump [--roi x,y,w,h]... [--png FILE] [--png-frame N] [--unit NAME [--scale NAME]]
//               RECORDING
//   facade-dump --times RECORDING
//
// Standard output is one header line and then one tab-separated line per frame and ROI:
// frame, ROI number (1 for the first --roi), pixel count, mean, minimum, maximum and
// standard deviation, in the output unit. With --times it is one line per frame, in frame
// order: the frame's time as the playback bar shows an absolute time, with its year
// (YYYY:DDD:HH:MM:SS.mmmuuu), or DDD:HH:MM:SS.mmmuuu for a clock without a year; a frame
// without a time prints "-". Exit status: 0 done, 1 the recording or the PNG
// failed, 2 the command line is wrong.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "zvk/File.h"
#include "zvk/Png.h"
#include "zvk/StagedFile.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/TemperatureScales.h"

namespace {

using zvk::file::CImagerFile;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct SRect {
  uint32_t x = 0, y = 0, w = 0, h = 0;
};

struct SOptions {
  std::vector<SRect> rois;
  std::string png;
  uint32_t pngFrame = 0;
  std::string unit;
  std::string scale;
  std::string recording;
  bool times = false;
};

void Usage() {
  std::fputs(
      "usage: facade-dump [--roi x,y,w,h]... [--png FILE] [--png-frame N] [--unit NAME [--scale NAME]] "
      "RECORDING\n"
      "       facade-dump --times RECORDING\n",
      stderr);
}

using zvk::tools::ParseNumber;

// "x,y,w,h" with a width and height of at least 1.
bool ParseRect(std::string_view text, SRect& rect) {
  uint32_t* fields[4] = {&rect.x, &rect.y, &rect.w, &rect.h};
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !ParseNumber(text.substr(0, comma), *fields[i])) return false;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  return rect.w > 0 && rect.h > 0;
}

// The value after option `argv[i]`, moving `i` onto it; null when there is none.
const char* Value(int argc, char** argv, int& i) { return i + 1 < argc ? argv[++i] : nullptr; }

bool ParseArguments(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = nullptr;
    if (arg == "--roi" || arg == "--png" || arg == "--png-frame" || arg == "--unit" || arg == "--scale") {
      value = Value(argc, argv, i);
      if (value == nullptr) return false;
    }
    SRect rect;
    if (arg == "--roi") {
      if (!ParseRect(value, rect)) return false;
      options.rois.push_back(rect);
    } else if (arg == "--png") {
      options.png = value;
    } else if (arg == "--png-frame") {
      if (!ParseNumber(value, options.pngFrame)) return false;
    } else if (arg == "--unit") {
      options.unit = value;
    } else if (arg == "--scale") {
      options.scale = value;
    } else if (arg == "--times") {
      options.times = true;
    } else if (arg.starts_with("-") || !options.recording.empty()) {
      return false;
    } else {
      options.recording = arg;
    }
  }
  if (options.times && (!options.rois.empty() || !options.png.empty() || !options.unit.empty())) return false;
  return !options.recording.empty() && (options.scale.empty() || !options.unit.empty());
}

// The ROIs go into the facade's list (after any the recording stored), and into `added`
// in command-line order; each must lie inside the frame.
bool AddRois(CImagerFile& file, const std::vector<SRect>& rects, std::vector<zvk::reduce::TRoiPtr>& added) {
  for (const SRect& r : rects) {
    if (uint64_t{r.x} + r.w > file.width() || uint64_t{r.y} + r.h > file.height()) {
      std::fprintf(stderr, "facade-dump: ROI %u,%u,%u,%u does not fit a %ux%u frame\n", r.x, r.y, r.w, r.h,
                   file.width(), file.height());
      return false;
    }
    const zvk::reduce::SRectF bounds{double(r.y), double(r.x), double(r.y) + r.h, double(r.x) + r.w};
    added.push_back(zvk::reduce::CreateRectRoi(file.rois().NewName(zvk::reduce::ERoiType::Rect), bounds));
    file.rois().add(added.back());
  }
  return true;
}

bool ChooseUnit(CImagerFile& file, const SOptions& options) {
  if (options.unit.empty()) return true;
  const zvk::EUnit unit = zvk::reduce::ParseUnit(options.unit.c_str());
  const zvk::ETempType scale =
      options.scale.empty() ? zvk::Celsius : zvk::ParseTempType(options.scale.c_str());
  if (unit != zvk::UNIT_ERROR && file.SetUnit(unit, scale)) return true;
  std::fprintf(stderr, "facade-dump: the recording cannot be shown in \"%s\"\n", options.unit.c_str());
  return false;
}

// The rendered frame as an RGB PNG, in place of `path` only once it is complete.
bool WritePng(const CImagerFile& file, const std::string& path) {
  const std::shared_ptr<zvk::ITypedBuffer> rgb = file.scaled();
  if (!rgb || rgb->type() != zvk::RGB24 || rgb->size() != file.numPixels()) return false;
  zvk::CStagedFile staged;
  std::unique_ptr<zvk::IFile> out =
      staged.Open(zvk::fileSystem(), path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
  if (!out) return false;
  if (!zvk::SavePNG(rgb->typedImage(file.width(), file.height()), out.get(), zvk::CPropertyArray())) {
    staged.Discard(std::move(out));
    return false;
  }
  return staged.Commit(std::move(out));
}

void PrintStats(const std::vector<zvk::reduce::TRoiPtr>& rois, uint32_t frame) {
  for (size_t i = 0; i < rois.size(); ++i) {
    const zvk::reduce::CStats& s = rois[i]->stats;
    std::printf("%u\t%zu\t%u\t%.17g\t%.17g\t%.17g\t%.17g\n", frame, i + 1, s.numPixels, s.mean, s.minValue,
                s.maxValue, s.standardDeviation);
  }
}

// Reads every frame (whole superframes of a superframing recording) in order.
int DumpFrames(CImagerFile& file, const SOptions& options, const std::vector<zvk::reduce::TRoiPtr>& rois) {
  const bool superframes = file.isSuperframing();
  const int32_t filter = superframes ? -2 : -1;
  // Only the rendered picture reads the other ROIs' statistics (the whole image's range);
  // without one, only the ROIs printed are measured.
  const bool allRois = !options.png.empty();
  const auto firstAdded = static_cast<uint32_t>(file.rois().size() - rois.size());
  uint32_t frame = 0;
  bool atEnd = false;
  bool pngWritten = options.png.empty();
  std::printf("frame\troi\tcount\tmean\tmin\tmax\tstddev\n");
  for (bool found = file.FirstFrame(filter, frame, atEnd, 0); found;
       found = file.NextFrame(frame, filter, frame, atEnd, 0)) {
    if (!(superframes ? file.GetSuperframe(frame, allRois) : file.GetFrame(frame, allRois))) {
      std::fprintf(stderr, "facade-dump: frame %u cannot be read\n", frame);
      return kFailed;
    }
    if (!allRois) file.UpdateRois(firstAdded);
    PrintStats(rois, frame);
    if (!pngWritten && frame == options.pngFrame) {
      if (!WritePng(file, options.png)) {
        std::fprintf(stderr, "facade-dump: cannot write %s\n", options.png.c_str());
        return kFailed;
      }
      pngWritten = true;
    }
  }
  if (!pngWritten) {
    std::fprintf(stderr, "facade-dump: the recording has no frame %u to render\n", options.pngFrame);
    return kFailed;
  }
  return 0;
}

// Every frame's time from its frame information, in frame order.
int DumpTimes(CImagerFile& file) {
  for (uint32_t frame = 0; frame < file.numFrames(); ++frame) {
    uint8_t preset = 0;
    if (!file.GetReduceObjectsForFrame(frame, preset)) {
      std::fprintf(stderr, "facade-dump: the records of frame %u cannot be read\n", frame);
      return kFailed;
    }
    const auto info = file.reduceObjects().GetFrameInfoForStream(0, preset, false);
    if (!info) {
      std::puts("-");
      continue;
    }
    const bool withYear = info->time.clock() == zvk::CDateTime::System;
    std::puts(info->time.ToIrigString(true, withYear).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseArguments(argc, argv, options)) {
    Usage();
    return kUsage;
  }
  CImagerFile file;
  if (!file.Open(zvk::fileSystem(), options.recording, 2)) {
    std::fprintf(stderr, "facade-dump: cannot open %s\n", options.recording.c_str());
    return kFailed;
  }
  if (options.times) return DumpTimes(file);
  std::vector<zvk::reduce::TRoiPtr> rois;
  if (!AddRois(file, options.rois, rois)) return kUsage;
  if (!ChooseUnit(file, options)) return kFailed;
  if (!options.png.empty()) file.setScaledFormat(zvk::RGB24);
  return DumpFrames(file, options, rois);
}
