// decode-frame: decodes one raw camera frame with the frame-header filter that the
// registry hands out for its pixel type, as a recording format would.
//
//   decode-frame --type NAME --size WxH [--margins L,T,R,B] [--ad-bits N] [--ad-shift S]
//                [--interlaced] [--config FILE] FRAME OUT
//
// NAME is a pixel-type name or GUID. The options fill the stream's source information,
// FILE is handed to the filter's SetConfig. OUT receives the decoded image as packed rows
// (nothing for a pixel type that decodes to no image). Standard output is the line
// "Preset<TAB>n" and then one line per frame-information entry: name, value, unit and type,
// tab-separated. Exit status: 0 done, 1 the frame or configuration was refused or a file
// failed, 2 the command line is wrong.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "zvk/File.h"
#include "zvk/Guid.h"
#include "zvk/PixelType.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Larger inputs are not camera frames or configurations.
constexpr std::streamoff kMaxInputBytes = std::streamoff{1} << 30;

struct SOptions {
  std::string type;
  uint32_t width = 0, height = 0;
  zvk::SRect margins;
  int32_t adBits = 16;
  int32_t adShift = 0;
  bool interlaced = false;
  std::string config;
  std::string frame;
  std::string out;
};

void Usage() {
  std::fputs(
      "usage: decode-frame --type NAME --size WxH [--margins L,T,R,B] [--ad-bits N] [--ad-shift S] "
      "[--interlaced] [--config FILE] FRAME OUT\n",
      stderr);
}

bool ParseSigned(std::string_view text, int32_t& value) {
  const bool negative = !text.empty() && text.front() == '-';
  uint32_t magnitude = 0;
  if (!zvk::tools::ParseNumber(negative ? text.substr(1) : text, magnitude) || magnitude > 0x7FFFFFFFu) return false;
  value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

// "WxH", each 1 to 65535.
bool ParseSize(std::string_view text, uint32_t& w, uint32_t& h) {
  const size_t x = text.find('x');
  return x != std::string_view::npos && zvk::tools::ParseNumber(text.substr(0, x), w) &&
         zvk::tools::ParseNumber(text.substr(x + 1), h) && w >= 1 && h >= 1 && w <= 0xFFFF && h <= 0xFFFF;
}

// "L,T,R,B", signed, so that the filter's own refusal of negative margins can be seen.
bool ParseMargins(std::string_view text, zvk::SRect& margins) {
  int32_t values[4];
  for (int i = 0; i < 4; ++i) {
    const size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos || !ParseSigned(text.substr(0, comma), values[i])) return false;
    text = i < 3 ? text.substr(comma + 1) : std::string_view();
  }
  margins = zvk::SRect{values[0], values[1], values[2], values[3]};
  return true;
}

bool ParseArguments(int argc, char** argv, SOptions& options) {
  std::vector<std::string_view> positional;
  bool sized = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--interlaced") {
      options.interlaced = true;
    } else if (arg == "--type" && hasValue) {
      options.type = argv[++i];
    } else if (arg == "--size" && hasValue) {
      if (!ParseSize(argv[++i], options.width, options.height)) return false;
      sized = true;
    } else if (arg == "--margins" && hasValue) {
      if (!ParseMargins(argv[++i], options.margins)) return false;
    } else if (arg == "--ad-bits" && hasValue) {
      if (!ParseSigned(argv[++i], options.adBits)) return false;
    } else if (arg == "--ad-shift" && hasValue) {
      if (!ParseSigned(argv[++i], options.adShift)) return false;
    } else if (arg == "--config" && hasValue) {
      options.config = argv[++i];
    } else if (arg.starts_with("--")) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2 || options.type.empty() || !sized) return false;
  options.frame = positional[0];
  options.out = positional[1];
  return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxInputBytes) return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  return in.read(reinterpret_cast<char*>(bytes.data()), size) || size == 0;
}

// A GUID text names the type directly; anything else is a registry name.
zvk::SGuid ParseType(const std::string& text) {
  const zvk::SGuid byGuid = zvk::CGUID::Parse(text.c_str());
  return byGuid != zvk::SGuid{} ? byGuid : zvk::ParsePixelType(text);
}

// The image bytes in place of `path` only once they are all written.
bool WriteImage(const zvk::TypedImage& image, const std::string& path) {
  zvk::CStagedFile staged;
  std::unique_ptr<zvk::IFile> out =
      staged.Open(zvk::fileSystem(), path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
  if (!out) return false;
  const uint64_t bytes = image.empty() ? 0 : image.rowStride * image.height;
  for (uint64_t done = 0; done < bytes;) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(bytes - done, 1u << 30));
    if (!out->WriteBytes(static_cast<const uint8_t*>(image.data) + done, n)) {
      staged.Discard(std::move(out));
      return false;
    }
    done += n;
  }
  return staged.Commit(std::move(out));
}

void PrintFrameInfo(zvk::reduce::CReduceObjectArray& records, uint8_t preset) {
  std::printf("Preset\t%u\n", preset);
  const auto info = records.GetFrameInfoForStream(0, preset, false);
  if (!info) return;
  for (uint32_t i = 0; i < info->NumEntries(); ++i) {
    const auto entry = info->GetAt(i);
    std::printf("%s\t%s\t%s\t%s\n", entry.name.c_str(), entry.value.c_str(), entry.unit.c_str(), entry.type.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseArguments(argc, argv, options)) {
    Usage();
    return kUsage;
  }
  // The registry's first use registers the filters' own pixel types, which names may name.
  zvk::reduce::CFilterFactory* filters = zvk::reduce::filterFactory();
  const zvk::SGuid type = ParseType(options.type);
  const std::shared_ptr<zvk::reduce::IFilter> filter = filters->CreateForPixelType(type);
  if (!filter) {
    std::fprintf(stderr, "decode-frame: no filter decodes the pixel type \"%s\"\n", options.type.c_str());
    return kFailed;
  }
  std::vector<uint8_t> frame, config;
  if (!ReadFile(options.frame, frame) || (!options.config.empty() && !ReadFile(options.config, config))) {
    std::fprintf(stderr, "decode-frame: cannot read the frame or the configuration\n");
    return kFailed;
  }
  if (!options.config.empty() && !filter->SetConfig(type, config)) {
    std::fprintf(stderr, "decode-frame: the %s filter refuses the configuration\n", filter->GetName());
    return kFailed;
  }

  zvk::reduce::CReduceObjectArray records;
  const auto source = records.GetSourceInfoForStream(0, true);
  const auto width = static_cast<uint16_t>(options.width);
  const auto height = static_cast<uint16_t>(options.height);
  source->pixelType = type;
  source->dataType = zvk::PixelTypeToDataType(type);
  source->imageWidth = source->frameWidth = width;
  source->imageHeight = source->frameHeight = height;
  source->offset = options.margins;
  source->adBits = options.adBits;
  source->adBitShift = options.adShift;
  source->interlaced = options.interlaced;

  zvk::TypedImage image;
  uint8_t preset = 0;
  bool ok = false;
  if (source->dataType == zvk::InvalidDataType) {
    // A header type names no pixels: only the records are decoded.
    ok = filter->ParseReduceObjects(frame, type, width, height, 0, records, preset);
  } else if (image.Allocate(source->dataType, width, height)) {
    ok = filter->ParseFrame(frame, type, width, height, 0,
                            zvk::TypedImageView{image.type, image.data, image.width, image.height, image.depth,
                                                image.rowStride, image.planeStride},
                            records, preset);
  }
  if (!ok) {
    std::fprintf(stderr, "decode-frame: the %s filter refuses the frame\n", filter->GetName());
    return kFailed;
  }
  if (!WriteImage(image, options.out)) {
    std::fprintf(stderr, "decode-frame: cannot write %s\n", options.out.c_str());
    return kFailed;
  }
  PrintFrameInfo(records, preset);
  return 0;
}
