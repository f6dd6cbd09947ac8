#pragma once
// The SEQ readers open paths only: each fuzz input goes through a scratch file, and every
// recording that opens must give its records and at most its first few frames.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::test {

/// The scratch file holding `data`, in a folder made once per process.
inline std::string ScratchFile(const uint8_t* data, size_t size, const std::string& name) {
  struct SDir {
    std::string path = fileSystem()->CreateTempDirectory();
    ~SDir() { fileSystem()->RemoveDir(path, true); }
  };
  static const SDir dir;
  const std::string path = dir.path + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

/// Records and the first `frames` frames of an opened recording; a wrong view must be
/// refused. Small images only, so that each input stays quick.
inline void ReadSome(file::IImagerFile& file, unsigned frames) {
  file::CReduceObjectArray records;
  file.GetReduceObjects(records);
  file::IImagerFileStream* s = file.stream(0);
  if (uint64_t{s->width()} * s->height() > (1u << 20)) return;
  TypedImage image, wrong;
  if (!image.Allocate(s->dataType(), s->width(), s->height())) return;
  uint8_t preset = 0;
  for (unsigned n = 0; n < frames && n < s->numFrames(); ++n) {
    s->GetFrame(image.view(), n, preset, records);
    s->GetReduceObjectsForFrame(n, preset, records);
  }
  if (wrong.Allocate(s->dataType(), s->width() + 1, s->height()) && s->GetFrame(wrong.view(), 0, preset, records))
    std::abort();
}

}  // namespace zvk::test
