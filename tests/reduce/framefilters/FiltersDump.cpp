// The raw-frame loops and the filters as a filter program for filters_ref.py: the frame
// comes on standard input, the decoded bytes go to standard output; exit 1 when the call
// refuses.
//   adjust gray|rgb|yuy2 W H L T R B SHIFT MASK INTERLACED FLIPH FLIPV
//   yuy2 REVERSE | uyvy
//   batch: many such calls in one process, which under the sanitizers costs a tenth of a
//   second to start. Each request on standard input is a little-endian u32 argument count,
//   each argument as u32 length and bytes, and the frame as u64 length and bytes; each
//   answer is the call's i32 exit status, u64 length and bytes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zvk/PixelType.h"
#include "zvk/reduce/AdjustFrameData.h"
#include "zvk/reduce/YUVToRGB.h"

namespace {

std::vector<uint8_t> ReadAll() {
  std::vector<uint8_t> bytes;
  std::vector<char> chunk(1 << 20);
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), stdin)) > 0) bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  return bytes;
}

bool ReadExactly(void* to, size_t n) { return std::fread(to, 1, n, stdin) == n; }

// One call: the arguments after the program name, the frame; the exit status and output.
int Call(const std::vector<std::string>& args, const std::vector<uint8_t>& frame, std::vector<uint8_t>& out) {
  if (args.empty()) return 3;
  const std::string& mode = args[0];
  if (mode == "adjust" && args.size() == 13) {
    const std::string& kind = args[1];
    const zvk::SGuid type = kind == "gray" ? pixelGrayscale : kind == "rgb" ? pixelRGB : pixelYUV;
    auto arg = [&](size_t i) { return std::atoi(args[i].c_str()); };
    const int w = arg(2), h = arg(3);
    const zvk::SRect margins{arg(4), arg(5), arg(6), arg(7)};
    out.assign(size_t(w) * h * (kind == "gray" ? 2 : 3), 0);
    if (!zvk::reduce::AdjustFrameData(out, frame, w, h, type, margins, arg(8), arg(9), args[10][0] == '1',
                                      args[11][0] == '1', args[12][0] == '1'))
      return 1;
    return 0;
  }
  if ((mode == "yuy2" && args.size() == 2) || mode == "uyvy") {
    out.assign(frame.size() / 2 * 3, 0);
    const auto pixels = static_cast<int32_t>(frame.size() / 2);
    if (mode == "yuy2") {
      zvk::YUVToRGB(out.data(), frame.data(), pixels, args[1][0] == '1');
    } else {
      zvk::UYVYToRGB(out.data(), frame.data(), pixels);
    }
    return 0;
  }
  return 3;
}

int Batch() {
  uint32_t count = 0;
  while (ReadExactly(&count, 4)) {
    if (count > 64) return 3;
    std::vector<std::string> args(count);
    for (std::string& a : args) {
      uint32_t length = 0;
      if (!ReadExactly(&length, 4) || length > 4096) return 3;
      a.resize(length);
      if (!ReadExactly(a.data(), length)) return 3;
    }
    uint64_t length = 0;
    if (!ReadExactly(&length, 8) || length > (uint64_t{1} << 30)) return 3;
    std::vector<uint8_t> frame(length);
    if (!ReadExactly(frame.data(), frame.size())) return 3;
    std::vector<uint8_t> out;
    const int32_t rc = Call(args, frame, out);
    if (rc != 0) out.clear();
    const uint64_t size = out.size();
    if (std::fwrite(&rc, 4, 1, stdout) != 1 || std::fwrite(&size, 8, 1, stdout) != 1 ||
        std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
      return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 3;
  if (std::string(argv[1]) == "batch") return Batch();
  std::vector<uint8_t> out;
  const int rc = Call(std::vector<std::string>(argv + 1, argv + argc), ReadAll(), out);
  if (rc != 0) return rc;
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 2;
}
