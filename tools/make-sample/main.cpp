// make-sample: writes the synthetic recording the program opens by default: a warm object
// moving over a cooler, slightly uneven background.
//
//   make-sample OUTPUT [--frames N] [--format FITS|ATS|PTW|SEQ-IDG|SEQ-AFF-ZQM|SEQ-AIDI|SEQ-VFF|SFMOV]
//               [--streams 2] [--visible] [--calibrated] [--presets P] [--start YYYY:DDD:HH:MM:SS.ffffff]
//
// Options come in any order. OUTPUT is the file to write; N is the number of 640 x 512
// frames, 100 by default, 1 to 10000. Without --format the format follows OUTPUT's suffix
// (.fts, .fits or .fit FITS, .ats ATS, .ptw PTW, .seq SEQ-IDG, .sfmov SFMOV; ATS with
// --calibrated); another suffix is refused. --start stamps the first frame with that UTC
// time (year 1970 to 2099) and each next one 1/30 s later, in every format that stores
// frame times (FITS does not); without it each format has a fixed start of its own;
// --streams 2 writes two streams (ATS only); --visible makes the second one a visible
// picture of twice the infrared size, the scene in colour (ATS only); --calibrated writes an ATS recording of a
// 60 °C object, its rim falling to the background over 40 pixels, over a background running
// from 18 to 24 °C (with a flat 20 °C patch around (120, 100)) with 0.05 K of noise, whose
// records carry a factory and a user calibration, so that it opens in temperatures; P (SFMOV only, 1 to 8, 1 by default)
// makes a "-PS<p>" set of P presets fed in turn. The scene is the same on every run: the
// noise comes from a fixed-seed generator. Exit status: 0 written; 1 the file cannot be
// written; 2 the command line is wrong.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "CommandLine.h"
#include "zvk/Ascii.h"
#include "zvk/Path.h"
#include "SEQSamples.h"
#include "SFMOVSample.h"
#include "Sample.h"
#include "SeqVffSample.h"

namespace {

using zvk::tools::sample::SOptions;

int Usage() {
  std::fprintf(stderr,
               "usage: make-sample OUTPUT [--frames N] [--format FITS|ATS|PTW|SEQ-IDG|SEQ-AFF-ZQM|SEQ-AIDI|SEQ-VFF|SFMOV]\n"
               "       [--streams 2] [--visible] [--calibrated] [--presets P] [--start YYYY:DDD:HH:MM:SS.ffffff]\n"
               "       (N from 1 to %u, 100 by default; P from 1 to 8, SFMOV only; without --format\n"
               "       the format follows OUTPUT's suffix: .fts .fits .fit .ats .ptw .seq .sfmov)\n",
               zvk::tools::sample::kMaxFrames);
  return 2;
}

// The format a name's suffix stands for; empty for a suffix of no written format.
std::string FormatOfSuffix(const std::string& output) {
  const std::string suffix = zvk::path::GetExtension(output);
  static const struct {
    const char* suffix;
    const char* format;
  } kSuffixes[] = {{".fts", "FITS"}, {".fits", "FITS"}, {".fit", "FITS"},  {".ats", "ATS"},
                   {".ptw", "PTW"},  {".seq", "SEQ-IDG"}, {".sfmov", "SFMOV"}};
  for (const auto& s : kSuffixes)
    if (zvk::ascii_case_equals(suffix, s.suffix)) return s.format;
  return {};
}

// Says why the command line is refused; false, for the usage that follows.
bool Refuse(const std::string& why) {
  std::fprintf(stderr, "make-sample: %s\n", why.c_str());
  return false;
}

// A UTC time with its year, as the playback bar shows it: each field within its range.
bool ParseStart(const char* text, SOptions& options) {
  const zvk::CDateTime t = zvk::CDateTime::ParseIrig(text);
  if (t.clock() != zvk::CDateTime::System || t.year() < 1970 || t.year() > 2099 || t.dayInYear() < 1 ||
      t.dayInYear() > zvk::CDateTime::NumDaysInYear(t.year()) || t.hour() > 23 || t.minute() > 59 ||
      t.second() > 59 || t.millisecond() > 999)
    return false;
  zvk::CDateTime start = t;
  start.setTimeZoneType(zvk::CDateTime::Utc);
  options.start = start;
  return true;
}

bool Parse(int argc, char** argv, SOptions& options) {
  bool formatGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames") {
      if (!hasValue || !zvk::tools::ParseNumber(argv[++i], options.frames)) return false;
    } else if (arg == "--format") {
      if (!hasValue) return false;
      options.format = argv[++i];
      formatGiven = true;
    } else if (arg == "--streams") {
      if (!hasValue || !zvk::tools::ParseNumber(argv[++i], options.streams)) return false;
    } else if (arg == "--start") {
      if (!hasValue || !ParseStart(argv[++i], options)) return false;
    } else if (arg == "--presets") {
      if (!hasValue || !zvk::tools::ParseNumber(argv[++i], options.presets)) return false;
    } else if (arg == "--calibrated") {
      options.calibrated = true;
    } else if (arg == "--visible") {
      options.visible = true;
      options.streams = 2;
    } else if (arg.starts_with("--") || !options.output.empty()) {
      return false;
    } else {
      options.output = arg;
    }
  }
  if (options.calibrated && !formatGiven) options.format = "ATS";
  if (!formatGiven && !options.calibrated && !options.output.empty()) {
    options.format = FormatOfSuffix(options.output);
    if (options.format.empty()) {
      std::fprintf(stderr, "make-sample: the suffix of \"%s\" names no format; give --format\n", options.output.c_str());
      return false;
    }
  }
  if (options.start && options.format == "FITS") {
    std::fprintf(stderr, "make-sample: FITS stores no frame times, so --start does not apply\n");
    return false;
  }
  if (options.output.empty() || options.frames == 0 || options.frames > zvk::tools::sample::kMaxFrames) return false;
  if (options.streams < 1 || options.streams > 2) return false;
  if (options.presets < 1 || options.presets > 8) return false;
  // Options that each stand alone but not together: the user is told which.
  if (options.visible && options.calibrated)
    return Refuse("--visible and --calibrated cannot go together");
  if (options.streams == 2 && options.format != "ATS")
    return Refuse(std::string(options.visible ? "--visible" : "--streams 2") + " writes ATS only, not " + options.format);
  if (options.calibrated && options.format != "ATS")
    return Refuse("--calibrated writes ATS only, not " + options.format);
  if (options.presets > 1 && options.format != "SFMOV")
    return Refuse("--presets applies to SFMOV only, not " + options.format);
  return true;
}

// The SEQ writers that take the output, size and a frame renderer.
using TSeqWriter = int (*)(const std::string&, uint32_t, uint32_t, uint32_t, const std::function<void(uint16_t*, uint32_t)>&,
                           const std::optional<zvk::CDateTime>&);

int WriteSeq(TSeqWriter writer, const SOptions& options) {
  namespace s = zvk::tools::sample;
  s::CNoise noise;
  return writer(
      options.output, options.frames, s::kWidth, s::kHeight,
      [&](uint16_t* pixels, uint32_t frame) { s::RenderCounts(pixels, frame, options.frames, 0, noise); }, options.start);
}

int WriteSFMOV(const SOptions& options) {
  namespace s = zvk::tools::sample;
  s::CNoise noise;
  return WriteSFMOVSample(
      options.output, options.frames, options.presets, s::kWidth, s::kHeight,
      [&](uint16_t* pixels, uint32_t frame) { s::RenderCounts(pixels, frame, options.frames, 0, noise); }, options.start);
}

}  // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!Parse(argc, argv, options)) return Usage();
  namespace s = zvk::tools::sample;
  int status = 2;
  // One line per format.
  if (options.format == "FITS") status = s::WriteFITS(options);
  if (options.format == "ATS") status = s::WriteATS(options);
  if (options.format == "PTW") status = s::WritePTW(options);
  if (options.format == "SEQ-IDG") status = WriteSeq(&WriteSEQIDGSample, options);
  if (options.format == "SEQ-AFF-ZQM") status = WriteSeq(&WriteSEQZQMSample, options);
  if (options.format == "SEQ-AIDI") status = WriteSeq(&WriteSEQAIDISample, options);
  if (options.format == "SEQ-VFF") status = s::WriteSEQVFF(options);
  if (options.format == "SFMOV") status = WriteSFMOV(options);
  if (status == 2) return Usage();
  if (status == 0)
    std::printf("%s: %u frames of %u x %u (%s)\n", options.output.c_str(), options.frames, s::kWidth, s::kHeight,
                options.format.c_str());
  return status;
}
