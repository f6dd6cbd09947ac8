// Writes the raw format's fuzz seeds (length-prefixed ".info" container plus frames) into
// the folder named on the command line; see testdata/files/raw/README.md.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../RawTestSupport.h"

namespace {

using namespace zvk;
using namespace zvk::file;

// The length prefix has the host's byte order, which is the little-endian form the container calls
// for on a little-endian machine.
void WriteSeed(const std::string& path, const std::unique_ptr<reduce::CReduceObjectArray>& records,
               const std::vector<uint8_t>& frames) {
  auto info = test::InfoStream(records);
  const uint32_t n = static_cast<uint32_t>(info->GetSize());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&n), 4);
  out.write(reinterpret_cast<const char*>(info->data()), n);
  out.write(reinterpret_cast<const char*>(frames.data()), static_cast<std::streamsize>(frames.size()));
}

// Each frame takes 4 * 3 * 2 = 24 bytes. Presets cycle 0, 1, 2 while the counter follows the
// frame's index, so neighbouring frames differ in their headers.
std::vector<uint8_t> Frames(unsigned count) {
  std::vector<uint8_t> bytes;
  for (unsigned i = 0; i < count; ++i) {
    std::vector<uint8_t> f = test::MakeFrame(4, 2, static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i), 7);
    bytes.insert(bytes.end(), f.begin(), f.end());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  const std::string dir = argv[1];
  WriteSeed(dir + "/frames_4x2.bin", test::MakeRecords(4, 2), Frames(5));
  // Six frames at two per packet make three full packets of 48 bytes.
  WriteSeed(dir + "/packets_4x2.bin", test::MakeRecords(4, 2, 2), Frames(6));
  auto zero = test::MakeRecords(4, 2);
  // Only the description is altered; the frame bytes behind it keep their real size.
  zero->GetSourceInfo(false)->frameWidth = 0;
  WriteSeed(dir + "/zero_frame_size.bin", zero, Frames(2));
  auto huge = test::MakeRecords(4, 2);
  // Declares frames of 65535 x 65535 while a single 24-byte frame follows, so sizes taken from the
  // description far exceed the data.
  huge->GetSourceInfo(false)->frameWidth = 65535;
  huge->GetSourceInfo(false)->frameHeight = 65535;
  WriteSeed(dir + "/huge_frame_size.bin", huge, Frames(1));
  std::vector<uint8_t> truncated = Frames(3);
  // Leaves 72 - 5 = 67 bytes: one whole 48-byte packet, then 19 bytes that end inside the next
  // packet's first frame.
  truncated.resize(truncated.size() - 5);
  WriteSeed(dir + "/truncated_frames.bin", test::MakeRecords(4, 2, 2), truncated);
  std::printf("seeds written to %s\n", dir.c_str());
  return 0;
}
