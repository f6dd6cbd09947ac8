/*
 * Makes a temporary folder on the first request, fills it with small companion files and returns
 * the same path from then on. WriteInput asks for the folder through the same accessor, so the
 * companions are in place before the input lands beside them. A handler registered at creation
 * removes the folder at exit.
 */
#include "LegacyFiles.h"

#include <cstdlib>

#include "zvk/File.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/BackgroundFile.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/NormFile.h"

namespace zvk::fuzz {

namespace {

std::string MakeFolder() {
  const std::string dir = fileSystem()->CreateTempDirectory();
  if (dir.empty()) return dir;
  // The folder goes when the process ends, whether or not the engine returns.
  static const std::string kept = dir;
  // atexit takes a plain function, so the lambda cannot capture the path. The static is
  // constructed before the handler is registered and therefore outlives its run.
  std::atexit([] { fileSystem()->RemoveDir(kept, true); });
  const float gains[4] = {0.5f, 1, 2, 3};
  const int16_t offsets[4] = {-1, 0, 1, 300};
  const uint8_t flags[4] = {1, 0, 0, 0};
  const uint32_t map[4] = {1, 1, 2, 3};
  CNormFile::SaveGainTable(fileSystem(), dir + "/g.scg", 2, 2, 0, gains);
  CNormFile::SaveOffsetTable(fileSystem(), dir + "/o.sco", 2, 2, 0, offsets);
  CNormFile::SaveBadPixelTable(fileSystem(), dir + "/b.sbp", 2, 2, 0, flags, map);
  auto image = AllocTypedBuffer(UInt16, 4);
  for (uint32_t i = 0; i < 4; ++i) image->uint16()[i] = static_cast<uint16_t>(100 * i);
  ExportBGFile(fileSystem(), dir + "/img.bgimg", 2, 2, image);
  CKeloFile cal;
  auto page = cal.AddPage();
  page->AddPoint(20, 1, 1000, true);
  page->AddPoint(60, 1, 3000, true);
  page->setPolyOrder(1);
  cal.Save(fileSystem(), dir + "/cal.cal", CKeloFile::FlagNoBackgrounds);
  return dir;
}

}  // namespace

const std::string& LegacyFolder() {
  // A failed attempt is kept too: the empty path is returned without a retry.
  static const std::string folder = MakeFolder();
  return folder;
}

std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = LegacyFolder() + "/" + name;
  CFile file;
  if (file.Open(path, 0x28)) {
    file.Write(data, static_cast<uint32_t>(size));
    file.Close();
  }
  return path;
}

}  // namespace zvk::fuzz
