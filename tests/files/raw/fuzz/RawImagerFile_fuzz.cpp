// Fuzz target of the raw format. Input: a 4-byte little-endian length n, n bytes of ".info"
// container, then the frame file. The reader opens it (also without packets), reads the
// first frames, their presets and records, without crashing or allocating without bound.

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "../RawTestSupport.h"
#include "FuzzReplayMain.h"
#include "zvk/files/RawImagerFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zvk;
  using namespace zvk::file;
  test::RegisterRawTestFilter();
  if (size < 4) return 0;
  uint32_t infoSize = 0;
  std::memcpy(&infoSize, data, 4);
  if (infoSize > size - 4) return 0;
  for (unsigned flags : {0u, unsigned{kOpenRawWithoutPackets}}) {
    auto info = std::make_unique<CMemFile>();
    auto frames = std::make_unique<CMemFile>();
    if (infoSize > 0) info->Write(data + 4, infoSize);
    if (size - 4 - infoSize > 0) frames->Write(data + 4 + infoSize, static_cast<uint32_t>(size - 4 - infoSize));
    CRawImagerFile raw;
    if (!raw.Open(std::move(frames), std::move(info), flags)) continue;
    CReduceObjectArray records;
    raw.GetReduceObjects(records);
    const uint64_t rowBytes = uint64_t{raw.width()} * DataTypeWidth(raw.dataType());
    if (rowBytes == 0 || rowBytes * raw.height() > (uint64_t{1} << 26)) continue;
    std::vector<uint8_t> pixels(rowBytes * raw.height());
    TypedImageView view{raw.dataType(), pixels.data(), raw.width(), raw.height(), 1, rowBytes, 0};
    for (unsigned f = 0; f < raw.numFrames() && f < 4; ++f) {
      uint8_t preset = 0;
      raw.GetPreset(f);
      raw.GetFrame(view, f, preset, records);
      raw.GetReduceObjectsForFrame(f, preset, records);
    }
  }
  return 0;
}
