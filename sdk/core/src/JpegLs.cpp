// JPEG-LS through CharLS's C decoder, which reports every failure as an error code and
// never throws, so a corrupt stream cannot unwind through our frames.

#include "zvk/JpegLs.h"

#include <charls/charls.h>

#include <memory>

namespace zvk {

namespace {

constexpr charls_jpegls_errc kOk = charls::jpegls_errc::success;

struct SDecoderDeleter {
  void operator()(charls_jpegls_decoder* decoder) const { charls_jpegls_decoder_destroy(decoder); }
};
using DecoderPtr = std::unique_ptr<charls_jpegls_decoder, SDecoderDeleter>;

// A decoder positioned after the frame header, with the header it declares.
DecoderPtr OpenDecoder(std::span<const uint8_t> bytes, SJpegLsHeader& header) {
  if (bytes.empty()) return {};
  DecoderPtr decoder(charls_jpegls_decoder_create());
  if (!decoder) return {};
  if (charls_jpegls_decoder_set_source_buffer(decoder.get(), bytes.data(), bytes.size()) != kOk) return {};
  // Camera streams may open with a SPIFF header; reading it first lets CharLS step over it.
  charls_spiff_header spiff{};
  int32_t found = 0;
  if (charls_jpegls_decoder_read_spiff_header(decoder.get(), &spiff, &found) != kOk) return {};
  if (charls_jpegls_decoder_read_header(decoder.get()) != kOk) return {};
  charls_frame_info info{};
  if (charls_jpegls_decoder_get_frame_info(decoder.get(), &info) != kOk) return {};
  header.width = info.width;
  header.height = info.height;
  header.bitsPerSample = info.bits_per_sample;
  header.components = info.component_count;
  return decoder;
}

// Whether the stream holds the end-of-image marker FF D9. Inside JPEG-LS scan data a byte
// after FF has its top bit clear, so the pair marks the end of the image and nothing else;
// a stream cut short lacks it. Debian's CharLS 2.4.1 spins for seconds on some cut scans
// before it fails, so such a stream is refused before it is decoded.
bool HasEndOfImage(std::span<const uint8_t> bytes) {
  for (size_t i = bytes.size(); i >= 2; --i) {
    if (bytes[i - 2] == 0xFF && bytes[i - 1] == 0xD9) return true;
  }
  return false;
}

}  // namespace

bool ReadJpegLsHeader(std::span<const uint8_t> bytes, SJpegLsHeader& header) {
  SJpegLsHeader read;
  if (!OpenDecoder(bytes, read)) return false;
  header = read;
  return true;
}

bool DecodeJpegLs(std::span<const uint8_t> bytes, const SJpegLsHeader& expected, void* dst, size_t capacity) {
  SJpegLsHeader header;
  DecoderPtr decoder = OpenDecoder(bytes, header);
  if (!decoder || header != expected || dst == nullptr || !HasEndOfImage(bytes)) return false;
  size_t needed = 0;
  if (charls_jpegls_decoder_get_destination_size(decoder.get(), 0, &needed) != kOk || needed > capacity) return false;
  return charls_jpegls_decoder_decode_to_buffer(decoder.get(), dst, needed, 0) == kOk;
}

}  // namespace zvk
