// Fuzz target of the TIFF readers: signature, information, RGB decoding, raw samples
// and the multi-page reader over every page it finds (bounded).

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/Tiff.h"

#include <memory>
#include <vector>

namespace {

// The caller's buffers are sized from the header, within what a fuzz input may ask for.
constexpr uint64_t kMaxBufferBytes = 1u << 24;

void ReadPages(const uint8_t* data, size_t size) {
  auto stream = std::make_unique<zvk::CMemFile>();
  stream->Attach(const_cast<unsigned char*>(data), size, false);
  zvk::CMultiPageTIFFFile pages;
  // A buffer attached without ownership is never released by the stream.
  std::unique_ptr<zvk::IFile> owned = std::move(stream);
  if (!pages.Open(std::move(owned))) return;
  const uint64_t bytes = uint64_t(pages.width()) * pages.height() * zvk::DataTypeWidth(pages.dataType());
  zvk::TypedImage page;
  if (bytes <= kMaxBufferBytes && page.Allocate(pages.dataType(), pages.width(), pages.height()))
    for (unsigned k = 0; k < pages.numImages() && k < 8; ++k) pages.ReadImage(k, page.view());
  pages.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CMemFile file;
  file.Attach(const_cast<unsigned char*>(data), size, false);
  zvk::IsTIFF(&file);
  unsigned width = 0, height = 0, pages = 0;
  zvk::EDataType type = zvk::InvalidDataType;
  if (zvk::GetTIFFInfo(&file, width, height, type, pages)) {
    const uint64_t pixelBytes = type == zvk::RGB24 ? 3 : zvk::DataTypeWidth(type);
    const uint64_t bytes = uint64_t(width) * height * pixelBytes;
    if (bytes > 0 && bytes <= kMaxBufferBytes) {
      std::vector<uint8_t> samples(bytes);
      zvk::LoadTIFFRaw(&file, samples.data(), unsigned(bytes));
    }
  }
  zvk::TypedImage image;
  zvk::LoadTIFF(&file, image);
  file.Detach();
  ReadPages(data, size);
  zvk::logger().Clear();
  return 0;
}
