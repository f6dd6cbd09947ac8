// JPEG-LS through CharLS's C decoder, which reports every failure as an error code and
// never throws, so a corrupt file cannot unwind through our frames.

#include <charls/charls.h>

#include <memory>

#include "ImageLayout.h"

namespace zvk::file::priv {

namespace {

constexpr charls_jpegls_errc kOk = charls::jpegls_errc::success;

struct SDecoderDeleter {
  void operator()(charls_jpegls_decoder* decoder) const { charls_jpegls_decoder_destroy(decoder); }
};
using DecoderPtr = std::unique_ptr<charls_jpegls_decoder, SDecoderDeleter>;

// Returns a decoder whose header is already read, as CharLS requires before it can report the
// frame info or the output size. The decoder refers to `bytes` without copying it, so the vector
// has to outlive the decoder and must not be resized meanwhile.
DecoderPtr OpenDecoder(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return {};
  DecoderPtr decoder(charls_jpegls_decoder_create());
  if (!decoder) return {};
  if (charls_jpegls_decoder_set_source_buffer(decoder.get(), bytes.data(), bytes.size()) != kOk)
    return {};
  if (charls_jpegls_decoder_read_header(decoder.get()) != kOk) return {};
  return decoder;
}

}  // namespace

bool ReadRestOfStream(IFile* file, uint64_t limit, std::vector<uint8_t>& bytes) {
  const int64_t size = file->GetSize();
  const int64_t position = file->GetPosition();
  if (size < 0 || position < 0 || position > size) return false;
  // The check above keeps this difference from going negative, so the cast cannot wrap: size 100
  // at position 40 leaves 60.
  const uint64_t remaining = static_cast<uint64_t>(size - position);
  if (remaining > limit) return false;
  bytes.resize(static_cast<size_t>(remaining));
  // At the end of the stream nothing is read and the result is an empty vector with success.
  return remaining == 0 || file->ReadBytes(bytes.data(), static_cast<uint32_t>(remaining));
}

bool ReadJpegLsHeader(const std::vector<uint8_t>& bytes, SJpegLsHeader& header) {
  DecoderPtr decoder = OpenDecoder(bytes);
  if (!decoder) return false;
  charls_frame_info info{};
  if (charls_jpegls_decoder_get_frame_info(decoder.get(), &info) != kOk) return false;
  header.width = info.width;
  header.height = info.height;
  header.bitsPerSample = info.bits_per_sample;
  header.components = info.component_count;
  return true;
}

bool DecodeJpegLs(const std::vector<uint8_t>& bytes, void* dst, size_t size) {
  DecoderPtr decoder = OpenDecoder(bytes);
  if (!decoder) return false;
  size_t needed = 0;
  // The caller's buffer has to match exactly, not merely be large enough. With stride 0 the rows
  // are packed, so one 640 x 480 component of 16 bits needs 614400 bytes.
  if (charls_jpegls_decoder_get_destination_size(decoder.get(), 0, &needed) != kOk ||
      needed != size)
    return false;
  return charls_jpegls_decoder_decode_to_buffer(decoder.get(), dst, size, 0) == kOk;
}

}  // namespace zvk::file::priv
