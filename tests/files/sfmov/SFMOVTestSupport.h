#pragma once
// Fixtures of the SFMOV tests: a scratch folder, movies written as plain header text and
// raw bytes, a view of the movie's protected state, and a run of the python side.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../../core/FsTestSupport.h"
#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace zvk::file::test {

using zvk::test::CScratchDir;

using Keys = std::vector<std::pair<std::string, std::string>>;

/// A SAF header holding `keys` between "HdSize" and "DATA", CR LF line ends.
inline std::string SafHeader(const Keys& keys) {
  std::string text = "HdSize auto\r\n";
  for (const auto& [name, value] : keys) text += name + " " + value + "\r\n";
  return text + "DATA\r\n";
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The keys of a movie of `w` x `h` elements of `type` ("UInt16" ...), then `extra`.
inline Keys MovieKeys(unsigned w, unsigned h, const std::string& type, const Keys& extra = {}) {
  Keys keys = {{"KeyWrd", "IMG"}, {"xPixls", std::to_string(w)}, {"yPixls", std::to_string(h)}, {"DaType", type}};
  keys.insert(keys.end(), extra.begin(), extra.end());
  return keys;
}

/// A UInt16 movie of `frames` frames of `w` x `h`, pixel i of frame f holding base + f * 256 + i.
inline void WriteUInt16Movie(const std::string& path, unsigned w, unsigned h, unsigned frames, const Keys& extra = {},
                             uint16_t base = 0) {
  std::string data;
  for (unsigned f = 0; f < frames; ++f) {
    for (unsigned i = 0; i < w * h; ++i) {
      const uint16_t v = static_cast<uint16_t>(base + f * 256 + i);
      data.push_back(static_cast<char>(v & 0xFF));
      data.push_back(static_cast<char>(v >> 8));
    }
  }
  WriteFile(path, SafHeader(MovieKeys(w, h, "UInt16", extra)) + data);
}

/// A POD table of `names` with one row per entry of `rows` (tab-separated cells).
inline std::string PodTable(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  const auto line = [&](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) text += (i ? "\t" : "") + cells[i];
    text += "\r\n";
  };
  line(names);
  line(std::vector<std::string>(names.size(), "None"));
  line(std::vector<std::string>(names.size(), "Unclassified"));
  for (const auto& row : rows) line(row);
  return SafHeader({{"KeyWrd", "POD"},
                    {"NumDPs", std::to_string(rows.size())},
                    {"NParam", std::to_string(names.size())},
                    {"PNSize", "20"},
                    {"PUSize", "20"},
                    {"PCSize", "20"}}) +
         text;
}

/// The movie with its protected state in reach of the tests.
class CMovieProbe : public CSFMOVImagerFile {
 public:
  using CSFMOVImagerFile::m_abatedPreset;
  using CSFMOVImagerFile::m_bigEndian;
  using CSFMOVImagerFile::m_brackwellCal;
  using CSFMOVImagerFile::m_calFile;
  using CSFMOVImagerFile::m_coeff;
  using CSFMOVImagerFile::m_cyanelCal;
  using CSFMOVImagerFile::m_firstSubframe;
  using CSFMOVImagerFile::m_frameCount;
  using CSFMOVImagerFile::m_lastSubframe;
  using CSFMOVImagerFile::m_lorvaneCal;
  using CSFMOVImagerFile::m_maxSubframe;
  using CSFMOVImagerFile::m_polyOrder;
  using CSFMOVImagerFile::m_presetPath;
  using CSFMOVImagerFile::m_tempPolyOrder;
};

/// Every frame of `movie` back to back, read through `GetFrame`; empty when one fails.
inline std::string ReadAllFrames(CSFMOVImagerFile& movie, std::vector<int>* presets = nullptr) {
  const uint64_t rowBytes = uint64_t{movie.width()} * DataTypeWidth(movie.dataType());
  std::string all;
  std::string frame(rowBytes * movie.height(), '\0');
  CReduceObjectArray records;
  for (unsigned f = 0; f < movie.numFrames(); ++f) {
    const TypedImageView view{movie.dataType(), frame.data(), movie.width(), movie.height(), 1, rowBytes, 0};
    uint8_t preset = 0xEE;
    if (!movie.GetFrame(view, f, preset, records)) return {};
    if (presets != nullptr) presets->push_back(preset);
    all += frame;
  }
  return all;
}

/// Runs sfmov_fixtures.py with `args`; its exit status (0 is success).
inline int RunFixtures(const std::string& args) {
  const std::string command =
      std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/sfmov/sfmov_fixtures.py " + args;
  return std::system(command.c_str());
}

}  // namespace zvk::file::test
