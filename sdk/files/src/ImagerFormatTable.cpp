// The table of compiled-in formats. Its order is the order of recognition and the tie
// order of creation, and it never changes at run time:
//   ATS, FITS, Folder, VQF, Image, MAT, Norm, PTW, SEQ-AFF-ZQM, SEQ-AIDI, SEQ-VFF, SEQ-IDG,
//   SFMOV.
// A format joins with its row below (and the include of its class); formats not yet built
// have no row.

#include "imager/ImagerFormatTable.h"

#include <mutex>

#include "zvk/files/ATSImagerFile.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/FolderImagerFile.h"
#include "zvk/files/ImageImagerFile.h"
#include "zvk/files/MATImagerFile.h"
#include "zvk/files/NormImagerFile.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/files/RawImagerFile.h"
#include "zvk/files/SEQAFFZQMImagerFile.h"
#include "zvk/files/SEQAIDIImagerFile.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/files/VQFImagerFile.h"

namespace zvk::file::priv {

namespace {

using RegisterFn = bool (*)();

// Rows in the fixed order above; each is the format class's static Register(), for example
//   &CFITSImagerFile::Register,
const RegisterFn kFormats[] = {
    &CATSImagerFile::Register,
    &CFITSImagerFile::Register,
    &CFolderImagerFile::Register,
    &CVQFImagerFile::Register,
    &CImageImagerFile::Register,
    &CMATImagerFile::Register,
    &CNormImagerFile::Register,
    &CPTWImagerFile::Register,
    &CSEQAFFZQMImagerFile::Register,
    &CSEQAIDIImagerFile::Register,
    &CSEQVFFImagerFile::Register,
    &CSEQImagerFile::Register,
    &CSFMOVImagerFile::Register,
    nullptr,  // keeps the table well-formed while no format has joined
};

// Registration calls imagerFileFactory() from inside each Register(), which comes back
// here; the registering thread must pass straight through while every other thread waits
// for the table to be complete, so that no one sees half a registry.
thread_local bool t_registering = false;
std::once_flag s_once;
bool s_result = false;

}  // namespace

bool LoadDLLs() {
  if (t_registering) return s_result;
  std::call_once(s_once, [] {
    t_registering = true;
    for (RegisterFn registerFormat : kFormats) {
      if (registerFormat != nullptr) s_result = registerFormat();
    }
    t_registering = false;
  });
  return s_result;
}

std::shared_ptr<IImagerFile> OpenRawFormat(IFileSystem* fs, const std::string& path, const std::string& infoPath) {
  auto raw = std::make_shared<CRawImagerFile>();
  if (!raw->Open(fs, path, infoPath, 0)) return {};
  return raw;
}

std::shared_ptr<IImagerFile> OpenRawFormat(std::unique_ptr<IFile>&& frames, std::unique_ptr<IFile>&& info) {
  auto raw = std::make_shared<CRawImagerFile>();
  if (!raw->Open(std::move(frames), std::move(info), 0)) return {};
  return raw;
}

}  // namespace zvk::file::priv
