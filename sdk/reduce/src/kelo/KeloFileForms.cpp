// Entry points of the stored Kelo calibration: the form is told by bytes 4 to 7 of the
// stream, every load ends with the same normalisation, and saves replace a file only once
// the new one is complete.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

namespace {

constexpr uint32_t kOpenForReading = 0x212;
constexpr uint32_t kOpenForWriting = 0x28;

// The number the whole of `text` begins with; false when it does not begin with one (a
// leading blank or plus sign included).
bool ParseDouble(const std::string& text, double& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ptr == text.data()) return false;
  // A magnitude beyond the double range reads as the core's parser reads it.
  if (result.ec != std::errc()) value = double_from_ascii(text);
  return true;
}

}  // namespace

bool CKeloFile::Load(IFile* file, unsigned flags) {
  Destroy();
  DefaultCal();
  revision = 0;
  if (file == nullptr) return false;
  const int64_t start = file->GetPosition();
  char magic[8] = {};
  const bool binary = file->ReadBytes(magic, sizeof magic) && std::memcmp(magic + 4, "KELO", 4) == 0;
  bool loaded = false;
  if (binary) {
    loaded = LoadBinary(file, flags);
  } else {
    // The XML form is read from where the stream stood, which is byte 0 for every caller.
    loaded = file->SetPosition(start) == start && LoadXml(file, flags);
  }
  if (!loaded) {
    // Whatever a failed read had filled in goes again: the model is left reset.
    Destroy();
    DefaultCal();
    revision = 0;
    return false;
  }
  NormaliseAfterLoad();
  lookupUpdates = true;
  return true;
}

bool CKeloFile::Load(IFileSystem* fs, const std::string& path, unsigned flags) {
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, kOpenForReading);
  if (!file) {
    logger().WriteLine("CKeloFile::Load: Cannot open \"" + path + "\".");
    return false;
  }
  const bool loaded = Load(file.get(), flags);
  file->Close();
  return loaded;
}

bool CKeloFile::Save(IFile* file, unsigned flags) {
  if (file == nullptr) return false;
  return (flags & FlagXml) != 0 ? SaveXml(file, flags) : SaveBinary(file, flags);
}

bool CKeloFile::Save(IFileSystem* fs, const std::string& path, unsigned flags) {
  if (fs == nullptr) return false;
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kOpenForWriting);
  if (!file) {
    logger().WriteLine("CKeloFile::Save: Cannot create \"" + path + "\".");
    return false;
  }
  // Buffered bytes that the medium refuses only show when they are pushed out, which
  // GetSize does: a size short of the position written means the file is incomplete.
  bool saved = Save(file.get(), flags);
  if (saved && file->GetSize() != file->GetPosition()) {
    logger().WriteLine("CKeloFile::Save: \"" + path + "\" could not be written completely.");
    saved = false;
  }
  if (!saved) {
    staged.Discard(std::move(file));
    return false;
  }
  return staged.Commit(std::move(file));
}

void CKeloFile::NormaliseAfterLoad() {
  // Orders beyond what the fits support, and coefficient lists that do not match their
  // orders, would make the fits and the pointer getters run past the lists.
  for (const auto& page : m_pages) page->ClampFitData();
  if (m_spectralResponseType != 1 && !useTophat) useTophat = true;
  if (revision <= 2) {
    // Files this old keep no curves: rebuild or re-read them from their description.
    SetupTophat(false);
    LoadSpectralResponse(false);
    if (m_totTransEnabled || m_pathThrmlEnabled) LoadModtran(false);
    // Without page updates: those would rebuild every lookup table once per response,
    // against a working axis not yet made from the curves just read, and so replace the
    // stored tables with radiances of whatever curves the model held before.
    for (size_t i = 0; i < m_additionalResponses.size(); ++i) {
      LoadAdditionalSpectralResponse(static_cast<int>(i), false);
    }
  }
  AdjustAllResponses(false);
  for (const auto& page : m_pages) {
    if (revision <= 5) {
      for (const auto& point : page->m_points) point->Update(false);
    }
    if (revision <= 2) {
      page->UpdateCoeffs();
      const bool fitted = LinearLeastSquareFit(page->m_lookupRadiance, page->m_lookupTemperature, page->m_tempPolyOrder,
                                               page->m_tempCoeffs);
      page->m_tempCoeffR2 =
          fitted ? CalcR2(page->m_lookupRadiance, page->m_lookupTemperature, page->m_tempCoeffs) : 0.0;
      page->UpdateRbf();
    }
    if (revision <= 6) page->UpdateRange();
    page->UpdateRbf();
    page->SortPoints();
  }
}

bool CompareFloat(const std::string& text, double value) {
  const size_t mantissaEnd = std::min(text.find_first_of("eE"), text.size());
  const auto digits = std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(mantissaEnd),
                                    [](unsigned char c) { return std::isdigit(c) != 0; });
  if (digits == 0) return value == 0;
  const int precision = static_cast<int>(std::min<std::ptrdiff_t>(digits, 18)) - 1;
  const std::string rounded = Format("{:0.{}e}", value, precision);
  double roundedValue = 0, textValue = 0;
  if (!ParseDouble(rounded, roundedValue) || !ParseDouble(text, textValue)) return false;
  return roundedValue == textValue;
}

}  // namespace zvk
