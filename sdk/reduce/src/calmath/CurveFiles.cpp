// Readers of the plain-text curve files: two- and three-column tables and MODTRAN
// spectral output.

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/Log.h"
#include "zvk/reduce/CalibrationMath.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string_view>

namespace zvk {

namespace {

// Longer lines end the reading, as the end of the stream would.
constexpr int kLineBuffer = 512;
// Read access; 0x200 marks an open for reading only and is interpreted by no file system.
constexpr uint32_t kReadOnlyFlags = 0x212;

constexpr std::string_view kColumnSeparators = ", \t";
constexpr std::string_view kModtranSeparators = " ";

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Trims trailing white space (never the first character) and returns the text after the
// leading white space.
std::string_view KeptText(char* line) {
  size_t length = std::strlen(line);
  while (length > 1 && IsSpace(line[length - 1])) --length;
  line[length] = '\0';
  std::string_view text(line, length);
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  return text;
}

// One line into `line`; false at the end of the stream and, with a log line, at a line
// that does not fit the buffer, where the reading ends as at the end.
bool NextLine(IFile* file, char* line, const char* reader, int& number) {
  ++number;
  if (file->GetLine(line, kLineBuffer)) return true;
  if (file->GetRemaining() > 0) {
    logger().WriteLine(Format("{}: line {} is longer than {} characters; reading stops there.",
                              reader, number, kLineBuffer - 1));
  }
  return false;
}

void LogShortLine(const char* reader, int number, size_t wanted) {
  logger().WriteLine(Format("{}: line {} has fewer than {} fields.", reader, number, wanted));
}

// Splits at runs of separators, skipping leading ones, into at most `wanted` fields;
// returns how many were found.
size_t SplitFields(std::string_view text, std::string_view separators, std::string_view* fields,
                   size_t wanted) {
  size_t found = 0;
  while (found < wanted) {
    const size_t begin = text.find_first_not_of(separators);
    if (begin == std::string_view::npos) break;
    text.remove_prefix(begin);
    const size_t end = std::min(text.find_first_of(separators), text.size());
    fields[found++] = text.substr(0, end);
    text.remove_prefix(end);
  }
  return found;
}

// Reads lines of `columns` numbers into `outputs`, shared by the two- and three-column
// forms.
bool ReadColumns(IFile* file, std::vector<double>* const* outputs, size_t columns,
                 const char* reader) {
  for (size_t c = 0; c < columns; ++c) outputs[c]->clear();
  if (file == nullptr) return false;
  char line[kLineBuffer];
  std::string_view fields[3];
  int number = 0;
  while (NextLine(file, line, reader, number)) {
    if (line[0] == '\0' || line[0] == '#') continue;
    const std::string_view text = KeptText(line);
    if (SplitFields(text, kColumnSeparators, fields, columns) < columns) {
      LogShortLine(reader, number, columns);
      return false;
    }
    for (size_t c = 0; c < columns; ++c) outputs[c]->push_back(double_from_ascii(fields[c]));
  }
  return !outputs[0]->empty();
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) !=
        std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// One data line of a MODTRAN table, appended; the caller reverses at the end, which is
// the front insertion of the table's order without its quadratic cost.
bool ReadModtranLine(std::string_view text, std::vector<double>& wavelengths,
                     std::vector<double>& transmission, std::vector<double>& pathRadiance) {
  std::string_view fields[3];
  if (SplitFields(text, kModtranSeparators, fields, 3) < 3) return false;
  const double wavenumber = double_from_ascii(fields[0]);
  wavelengths.push_back(10000.0 / wavenumber);
  transmission.push_back(double_from_ascii(fields[1]));
  pathRadiance.push_back(wavenumber * wavenumber / 10000.0 * double_from_ascii(fields[2]));
  return true;
}

bool ReadModtranLines(IFile* file, std::vector<double>& wavelengths,
                      std::vector<double>& transmission, std::vector<double>& pathRadiance) {
  char line[kLineBuffer];
  bool inHeader = true;
  int number = 0;
  while (NextLine(file, line, "ReadModtranFile", number)) {
    if (line[0] == '\0') continue;
    const std::string_view text = KeptText(line);
    if (inHeader) {
      inHeader = !StartsWithNoCase(text, "FREQ");
      continue;
    }
    if (text.substr(0, 6) == "-9999.") break;
    if (!ReadModtranLine(text, wavelengths, transmission, pathRadiance)) {
      LogShortLine("ReadModtranFile", number, 3);
      return false;
    }
  }
  return !wavelengths.empty();
}

// Runs a stream reader over a file opened read-only through `fs`.
template <typename Reader>
bool ReadPath(IFileSystem* fs, const std::string& path, Reader reader) {
  if (fs == nullptr) return false;
  const std::unique_ptr<IFile> file = fs->OpenFile(path, kReadOnlyFlags);
  if (!file) return false;
  const bool ok = reader(file.get());
  file->Close();
  return ok;
}

}  // namespace

bool ReadXYFile(std::vector<double>& x, std::vector<double>& y, IFile* file) {
  std::vector<double>* const outputs[] = {&x, &y};
  return ReadColumns(file, outputs, 2, "ReadXYFile");
}

bool ReadXYFile(std::vector<double>& x, std::vector<double>& y, IFileSystem* fs,
                const std::string& path) {
  x.clear();
  y.clear();
  return ReadPath(fs, path, [&](IFile* file) { return ReadXYFile(x, y, file); });
}

bool ReadXYYFile(std::vector<double>& x, std::vector<double>& y1, std::vector<double>& y2,
                 IFile* file) {
  std::vector<double>* const outputs[] = {&x, &y1, &y2};
  return ReadColumns(file, outputs, 3, "ReadXYYFile");
}

bool ReadXYYFile(std::vector<double>& x, std::vector<double>& y1, std::vector<double>& y2,
                 IFileSystem* fs, const std::string& path) {
  x.clear();
  y1.clear();
  y2.clear();
  return ReadPath(fs, path, [&](IFile* file) { return ReadXYYFile(x, y1, y2, file); });
}

bool ReadModtranFile(std::vector<double>& wavelengths, std::vector<double>& transmission,
                     std::vector<double>& pathRadiance, IFile* file) {
  wavelengths.clear();
  transmission.clear();
  pathRadiance.clear();
  if (file == nullptr) return false;
  const bool ok = ReadModtranLines(file, wavelengths, transmission, pathRadiance);
  std::reverse(wavelengths.begin(), wavelengths.end());
  std::reverse(transmission.begin(), transmission.end());
  std::reverse(pathRadiance.begin(), pathRadiance.end());
  return ok;
}

bool ReadModtranFile(std::vector<double>& wavelengths, std::vector<double>& transmission,
                     std::vector<double>& pathRadiance, IFileSystem* fs, const std::string& path) {
  wavelengths.clear();
  transmission.clear();
  pathRadiance.clear();
  return ReadPath(fs, path, [&](IFile* file) {
    return ReadModtranFile(wavelengths, transmission, pathRadiance, file);
  });
}

}  // namespace zvk
