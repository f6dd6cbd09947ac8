// The alignment's file: its JSON text and the safe place beside the recording.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "zvk/imaging/FusionRenderer.h"

namespace zvk::ir {

namespace {

void AppendNumber(std::string& text, double value) {
  // JSON has no form for NaN or the infinities; an unusable transform is written as 0.
  if (!std::isfinite(value)) value = 0.0;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}

void AppendPoints(std::string& text, const char* name, const SAlignmentPoint (&points)[4]) {
  text += "  \"";
  text += name;
  text += "\": [";
  for (int i = 0; i < 4; ++i) {
    text += i ? ", [" : "[";
    AppendNumber(text, points[i].x);
    text += ", ";
    AppendNumber(text, points[i].y);
    text += "]";
  }
  text += "],\n";
}

void AppendWindow(std::string& text, const char* name, const SRect& r, bool last) {
  text += "  \"";
  text += name;
  text += "\": [" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
          std::to_string(r.bottom) + "]";
  text += last ? "\n" : ",\n";
}

}  // namespace

bool AlignmentData::save(const std::string& path) const {
  std::string text = "{\n  \"pointCount\": " + std::to_string(pointCount) + ",\n";
  AppendPoints(text, "infraredPoints", infraredPoints);
  AppendPoints(text, "visiblePoints", visiblePoints);
  text += "  \"transform\": [";
  for (int i = 0; i < 9; ++i) {
    if (i) text += ", ";
    AppendNumber(text, transform[i]);
  }
  text += "],\n";
  AppendWindow(text, "infraredWindow", infraredWindow, false);
  AppendWindow(text, "visibleWindow", visibleWindow, true);
  text += "}\n";

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (written && flushed && closed) return true;
  std::remove(path.c_str());
  return false;
}

std::string AlignmentFilePath(const std::string& recordingPath, const std::string& packagePath) {
  namespace fs = std::filesystem;
  const fs::path opened = fs::path(packagePath.empty() ? recordingPath : packagePath).lexically_normal();
  const fs::path folder = opened.parent_path();
  const fs::path name = opened.filename();
  // The folder must be a real place, not one that the name itself walked to.
  if (folder.empty() || !folder.is_absolute() || name.empty() || name == "." || name == "..") return {};
  const fs::path stem = name.stem();
  if (stem.empty() || stem == "." || stem == "..") return {};
  fs::path result = folder / (stem.string() + "-align.json");
  if (result.parent_path() != folder) return {};
  return result.string();
}

}  // namespace zvk::ir
