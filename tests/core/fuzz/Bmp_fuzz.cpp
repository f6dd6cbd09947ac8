// Fuzz target of the bitmap reader and of the signature dispatch in front of it.

#include "FuzzReplayMain.h"
#include "zvk/Bmp.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/StillImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CMemFile file;
  file.Attach(const_cast<unsigned char*>(data), size, false);
  if (zvk::IsBMP(&file)) {
    zvk::TypedImage image;
    zvk::LoadBMP(&file, image);
  }
  file.SeekToBegin();
  zvk::IsImageFile(&file);
  zvk::TypedImage image;
  zvk::LoadBitmapFile(&file, image);
  file.Detach();
  // Refusals are logged; without a log file the lines stay in memory, so drop them.
  zvk::logger().Clear();
  return 0;
}
