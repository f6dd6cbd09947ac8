// The correction record's exchange with norm-table file triples and NUC table sets.

#include <algorithm>
#include <array>

#include "zvk/Ascii.h"
#include "zvk/Log.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/NormFile.h"
#include "zvk/reduce/NucFile.h"

namespace zvk::reduce {

namespace {

enum ENormType : uint8_t { kGainType = 0, kOffsetType = 1, kBadPixelType = 2 };

template <class T>
void CopyInto(std::vector<T>& table, const T* source, uint32_t n) {
  table.assign(source, source + n);
}

}  // namespace

void CCorrectionReduceObject::TriplePaths(const std::string& path, std::string& gainPath, std::string& offsetPath,
                                          std::string& badPixelPath) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  std::string base = path;
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    const std::string_view ext(path.data() + dot, path.size() - dot);
    if (ascii_case_equals(ext, ".scg") || ascii_case_equals(ext, ".sco") || ascii_case_equals(ext, ".sbp"))
      base = path.substr(0, dot);
  }
  gainPath = base + ".scg";
  offsetPath = base + ".sco";
  badPixelPath = base + ".sbp";
}

bool CCorrectionReduceObject::Load(IFileSystem* fs, std::string path) {
  std::array<std::string, 3> paths;
  TriplePaths(path, paths[0], paths[1], paths[2]);
  std::array<CNormFile, 3> files;
  std::array<bool, 3> present{};
  const std::array<uint8_t, 3> types{kGainType, kOffsetType, kBadPixelType};
  bool any = false;
  uint16_t w = 0;
  uint16_t h = 0;
  for (size_t k = 0; k < 3; ++k) {
    present[k] = files[k].Load(fs, paths[k]);
    if (!present[k]) continue;
    if (files[k].GetType() != types[k]) {
      logger().WriteLine("CCorrectionReduceObject::Load: " + paths[k] + " holds another kind of table");
      return false;
    }
    if (any && (files[k].xPixels() != w || files[k].yPixels() != h)) {
      logger().WriteLine("CCorrectionReduceObject::Load: " + paths[k] + " differs in size from the others");
      return false;
    }
    w = files[k].xPixels();
    h = files[k].yPixels();
    any = true;
  }
  if (!any) {
    logger().WriteLine("CCorrectionReduceObject::Load: no norm-table file next to " + path);
    return false;
  }
  const uint8_t bits = static_cast<uint8_t>((present[0] ? TABLE_GAINS : 0) | (present[1] ? TABLE_OFFSETS : 0) |
                                            (present[2] ? TABLE_BADPIXELS : 0));
  const uint32_t n = uint32_t{w} * h;
  if (n != 0) Create(w, h, static_cast<int8_t>(preset), bits);
  if (n != 0 && present[0] && files[0].GetGains()) CopyInto(gains, files[0].GetGains(), n);
  if (n != 0 && present[1] && files[1].GetOffsets()) CopyInto(offsets, files[1].GetOffsets(), n);
  if (n != 0 && present[2]) {
    const CNormFile::SBadPixelInfo info = files[2].GetBadPixels();
    if (info.flags && info.map) {
      CopyInto(badPixelFlags, info.flags, n);
      CopyInto(badPixelMap, info.map, n);
      // A map entry naming no pixel would make every correction read past the frame; such
      // a pixel keeps its own value.
      uint32_t repaired = 0;
      for (uint32_t i = 0; i < n; ++i)
        if (badPixelMap[i] >= n) badPixelMap[i] = i, ++repaired;
      if (repaired != 0)
        logger().WriteLine("CCorrectionReduceObject::Load: " + std::to_string(repaired) +
                           " bad-pixel map entries outside the table were reset in " + paths[2]);
    }
  }
  valid = true;
  return true;
}

bool CCorrectionReduceObject::Save(IFileSystem* fs, std::string path) {
  std::string gainPath;
  std::string offsetPath;
  std::string badPixelPath;
  TriplePaths(path, gainPath, offsetPath, badPixelPath);
  const auto w = static_cast<uint16_t>(width);
  const auto h = static_cast<uint16_t>(height);
  // Widened with its sign: the all-presets byte becomes 0xFFFF in the files.
  const auto subframe = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(preset)));
  bool ok = true;
  if ((tables & TABLE_GAINS) && !gains.empty())
    ok = CNormFile::SaveGainTable(fs, gainPath, w, h, subframe, gains.data()) && ok;
  if ((tables & TABLE_OFFSETS) && !offsets.empty())
    ok = CNormFile::SaveOffsetTable(fs, offsetPath, w, h, subframe, offsets.data()) && ok;
  if ((tables & TABLE_BADPIXELS) && !badPixelMap.empty())
    ok = CNormFile::SaveBadPixelTable(fs, badPixelPath, w, h, subframe, badPixelFlags.data(), badPixelMap.data()) &&
         ok;
  return ok;
}

void CCorrectionReduceObject::CreateFromNucFile(const CNucFile& nuc) {
  const uint32_t n = nuc.numPixels();
  if (n == 0) return;
  if (width != nuc.width() || height != nuc.height() || preset != nuc.preset()) {
    Default();
    preset = nuc.preset();
    width = nuc.width();
    height = nuc.height();
  }
  auto take = [&](auto& table, const auto* source, uint8_t bit) {
    if (source) {
      CopyInto(table, source, n);
      tables |= bit;
    } else {
      table = {};
      tables &= static_cast<uint8_t>(~bit);
    }
  };
  take(gains, nuc.gains(), TABLE_GAINS);
  take(offsets, nuc.offsets(), TABLE_OFFSETS);
  const bool hasBadPixels = nuc.badPixelFlags() != nullptr && nuc.badPixelMap() != nullptr;
  take(badPixelFlags, hasBadPixels ? nuc.badPixelFlags() : nullptr, TABLE_BADPIXELS);
  take(badPixelMap, hasBadPixels ? nuc.badPixelMap() : nullptr, TABLE_BADPIXELS);
}

bool CCorrectionReduceObject::WriteToNucFile(CNucFile& nuc) {
  if (width == 0 || height == 0 || tables == 0) return false;
  const bool hasGains = (tables & TABLE_GAINS) && !gains.empty();
  const bool hasOffsets = (tables & TABLE_OFFSETS) && !offsets.empty();
  const bool hasBadPixels = (tables & TABLE_BADPIXELS) && !badPixelMap.empty();
  nuc.Create(static_cast<uint16_t>(width), static_cast<uint16_t>(height), preset, false, hasGains, hasOffsets,
             hasBadPixels);
  // The set holds its own 16-bit size; never copy more than both sides have.
  const size_t n = std::min<size_t>(nuc.numPixels(), numPixels());
  if (hasGains) std::copy_n(gains.data(), n, nuc.gains());
  if (hasOffsets) std::copy_n(offsets.data(), n, nuc.offsets());
  if (hasBadPixels) {
    std::copy_n(badPixelFlags.data(), n, nuc.badPixelFlags());
    std::copy_n(badPixelMap.data(), n, nuc.badPixelMap());
  }
  return true;
}

}  // namespace zvk::reduce
