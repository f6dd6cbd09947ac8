#pragma once
// Fixtures of the single-image tests: a scratch folder, ImageMagick runs that turn known
// raw samples into image files, and JPEG-LS files encoded by CharLS.

#include <charls/charls.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/File.h"

namespace zvk::file::test {

class CScratchDir {
 public:
  CScratchDir() : m_path(fileSystem()->CreateTempDirectory()) {}
  ~CScratchDir() {
    if (!m_path.empty()) fileSystem()->RemoveDir(m_path, true);
  }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline void WriteBytes(const std::string& path, const void* data, size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs ImageMagick's convert on raw samples: `format` is "gray" or "rgb", `depth` 8 or
/// 16 (16-bit samples are given in host order and written little-endian), `extra` goes
/// before the output name (for instance "-compress none").
inline bool Convert(const CScratchDir& dir, const std::string& format, int depth, unsigned w, unsigned h,
                    const void* samples, size_t bytes, const std::string& out, const std::string& extra = "") {
  const std::string raw = dir / "input.raw";
  WriteBytes(raw, samples, bytes);
  const std::string command = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth " +
                              std::to_string(depth) + " -endian LSB " + format + ":'" + raw + "' " + extra + " '" +
                              out + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

/// One JPEG-LS image of one component encoded by CharLS, or empty when it refuses.
inline std::vector<uint8_t> EncodeJpegLs(const std::vector<uint16_t>& samples, unsigned w, unsigned h, int bits) {
  charls_jpegls_encoder* encoder = charls_jpegls_encoder_create();
  charls_frame_info info{w, h, bits, 1};
  std::vector<uint8_t> out;
  size_t size = 0;
  if (charls_jpegls_encoder_set_frame_info(encoder, &info) == charls::jpegls_errc::success &&
      charls_jpegls_encoder_get_estimated_destination_size(encoder, &size) == charls::jpegls_errc::success) {
    out.resize(size);
    size_t written = 0;
    if (charls_jpegls_encoder_set_destination_buffer(encoder, out.data(), out.size()) ==
            charls::jpegls_errc::success &&
        charls_jpegls_encoder_encode_from_buffer(encoder, samples.data(), samples.size() * 2, 0) ==
            charls::jpegls_errc::success &&
        charls_jpegls_encoder_get_bytes_written(encoder, &written) == charls::jpegls_errc::success) {
      out.resize(written);
    } else {
      out.clear();
    }
  }
  charls_jpegls_encoder_destroy(encoder);
  return out;
}

/// Samples that differ in both bytes, so a missed or doubled byte swap shows.
inline std::vector<uint16_t> Ramp16(unsigned w, unsigned h) {
  std::vector<uint16_t> samples(size_t{w} * h);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(0x0102 + i * 0x1311);
  return samples;
}

}  // namespace zvk::file::test
