// make-sample: writes the synthetic recording the program opens by default: a warm object
// moving over a cooler, slightly uneven background.
//
//   make-sample OUTPUT [--frames N] [--format FITS|ATS|PTW|SEQ-IDG|SEQ-AFF-ZQM|SEQ-AIDI|SEQ-VFF|SFMOV]
//               [--streams 2] [--visible] [--calibrated] [--presets P] [--start YYYY:DDD:HH:MM:SS.ffffff]
//
// Options come in any order. OUTPUT is the file to write; N is the number of 640 x 512
// frames, 100 by default, 1 to 10000. Without --format the format follows OUTPUT's suffix
// (.fts, .fits or .fit FITS, .ats ATS, .ptw PTW, .seq SEQ-IDG, .sfmov SFMOV), with
// --calibrated too; another suffix is refused. --start stamps the first frame with that UTC
// time (year 1970 to 2099) and each next one 1/30 s later, in every format that stores
// frame times (FITS does not); without it each format has a fixed start of its own;
// --streams 2 writes two streams (ATS only); --visible makes the second one a visible
// picture of twice the infrared size, the scene in colour (ATS only); --calibrated writes an ATS recording of a
// 60 °C object, its rim falling to the background over 40 pixels, over a background running
// from 18 to 24 °C (with a flat 20 °C patch around (120, 100)) with 0.05 K of noise, whose
// records carry a factory and a user calibration, so that it opens in temperatures; P (SFMOV only, 1 to 8, 1 by default)
// makes a "-PS<p>" set of P presets fed in turn. The scene is the same on every run: the
// noise comes from a fixed-seed generator. --help (or -h) anywhere prints the usage on standard
// output and writes nothing. Exit status: 0 written, or the usage asked for; 1 the file cannot
// be written; 2 the command line is wrong, with a line saying which option or value. Each file
// written is reported on a line of its own under the name it was written to.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "zvk/Ascii.h"
#include "zvk/Path.h"
#include "SEQSamples.h"
#include "SFMOVSample.h"
#include "Sample.h"
#include "SeqVffSample.h"

namespace {

using zvk::tools::sample::SOptions;

// The usage on `stream`; `status` is handed back, for the exit.
int Usage(std::FILE* stream = stderr, int status = 2) {
  std::fprintf(stream,
               "usage: make-sample OUTPUT [--frames N] [--format FITS|ATS|PTW|SEQ-IDG|SEQ-AFF-ZQM|SEQ-AIDI|SEQ-VFF|SFMOV]\n"
               "       [--streams 2] [--visible] [--calibrated] [--presets P] [--start YYYY:DDD:HH:MM:SS.ffffff]\n"
               "       (N from 1 to %u, 100 by default; P from 1 to 8, SFMOV only; without --format\n"
               "       the format follows OUTPUT's suffix: .fts .fits .fit .ats .ptw .seq .sfmov)\n",
               zvk::tools::sample::kMaxFrames);
  return status;
}

// Whether the user asks for the usage: before anything else is read, so that it is never taken
// for OUTPUT or refused as an option.
bool AsksForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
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

// A whole number within [low, high] for `option`; the refusal names the option, its range and what was given.
bool ParseBounded(std::string_view option, const char* text, uint32_t low, uint32_t high, uint32_t& value) {
  uint32_t parsed = 0;
  if (zvk::tools::ParseNumber(text, parsed) && parsed >= low && parsed <= high) {
    value = parsed;
    return true;
  }
  return Refuse(std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not \"" + text + "\"");
}

// Each option that takes a value, with what it takes; false once the user has been told what is wrong.
bool ParseValue(std::string_view option, const char* text, SOptions& options, bool& formatGiven) {
  namespace s = zvk::tools::sample;
  if (option == "--frames") return ParseBounded(option, text, 1, s::kMaxFrames, options.frames);
  if (option == "--streams") return ParseBounded(option, text, 1, 2, options.streams);
  if (option == "--presets") return ParseBounded(option, text, 1, 8, options.presets);
  if (option == "--format") {
    options.format = text;
    formatGiven = true;
    return true;
  }
  if (!ParseStart(text, options))
    return Refuse(std::string("--start takes a UTC time YYYY:DDD:HH:MM:SS.ffffff from 1970 to 2099, not \"") + text +
                  "\"");
  return true;
}

bool Parse(int argc, char** argv, SOptions& options) {
  bool formatGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--frames" || arg == "--format" || arg == "--streams" || arg == "--start" || arg == "--presets") {
      if (i + 1 >= argc) return Refuse(std::string(arg) + " needs a value");
      if (!ParseValue(arg, argv[++i], options, formatGiven)) return false;
    } else if (arg == "--calibrated") {
      options.calibrated = true;
    } else if (arg == "--visible") {
      options.visible = true;
      options.streams = 2;
    } else if (arg.starts_with("--")) {
      return Refuse("unknown option " + std::string(arg));
    } else if (!options.output.empty()) {
      return Refuse("one OUTPUT only, not both \"" + options.output + "\" and \"" + std::string(arg) + "\"");
    } else {
      options.output = arg;
    }
  }
  if (options.output.empty()) return Refuse("no OUTPUT given");
  // The suffix names the format for every kind of recording, the calibrated one too, so that a
  // name is never given another format's data.
  if (!formatGiven) {
    options.format = FormatOfSuffix(options.output);
    if (options.format.empty())
      return Refuse("the suffix of \"" + options.output + "\" names no format; give --format");
  }
  if (options.start && options.format == "FITS") return Refuse("FITS stores no frame times, so --start does not apply");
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

int WriteSFMOV(const SOptions& options, std::vector<std::string>& written) {
  namespace s = zvk::tools::sample;
  s::CNoise noise;
  return WriteSFMOVSample(
      options.output, options.frames, options.presets, s::kWidth, s::kHeight,
      [&](uint16_t* pixels, uint32_t frame) { s::RenderCounts(pixels, frame, options.frames, 0, noise); }, written,
      options.start);
}

// One line per file written, with its own frames: a preset of a set holds every P-th frame.
void Report(const SOptions& options, const std::vector<std::string>& written) {
  namespace s = zvk::tools::sample;
  const auto files = static_cast<uint32_t>(written.size());
  for (uint32_t f = 0; f < files; ++f) {
    const uint32_t frames = options.frames / files + (f < options.frames % files ? 1 : 0);
    const std::string set = files > 1 ? ", preset " + std::to_string(f) + " of " + std::to_string(files) : std::string();
    std::printf("%s: %u frame%s of %u x %u (%s%s)\n", written[f].c_str(), frames, frames == 1 ? "" : "s", s::kWidth,
                s::kHeight, options.format.c_str(), set.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) return Usage(stdout, 0);
  SOptions options;
  if (!Parse(argc, argv, options)) return Usage();
  namespace s = zvk::tools::sample;
  int status = 2;
  std::vector<std::string> written{options.output};
  // One line per format.
  if (options.format == "FITS") status = s::WriteFITS(options);
  if (options.format == "ATS") status = s::WriteATS(options, written);
  if (options.format == "PTW") status = s::WritePTW(options);
  if (options.format == "SEQ-IDG") status = WriteSeq(&WriteSEQIDGSample, options);
  if (options.format == "SEQ-AFF-ZQM") status = WriteSeq(&WriteSEQZQMSample, options);
  if (options.format == "SEQ-AIDI") status = WriteSeq(&WriteSEQAIDISample, options);
  if (options.format == "SEQ-VFF") status = s::WriteSEQVFF(options);
  if (options.format == "SFMOV") status = WriteSFMOV(options, written);
  if (status == 2) {
    Refuse("no format is called \"" + options.format + "\"");
    return Usage();
  }
  if (status == 0) Report(options, written);
  return status;
}
