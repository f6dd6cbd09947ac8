// The POD table's life: creating, loading (header, column descriptions and the row
// index, without parsing a row) and saving the whole table to a new file.

#include "zvk/files/PODFile.h"

#include <algorithm>
#include <cstring>

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/TagFile.h"

namespace zvk {

namespace {

constexpr uint32_t kOpenRead = 0x212;
constexpr uint32_t kOpenCreate = 0x28;
constexpr int kDescriptionBytes = 2048;
constexpr uint32_t kChunk = 512 * 1024;
const char* const kSizeTags[4] = {"PNSize", "PUSize", "PCSize", "PTSize"};

void FreshHeader(CSAFFile& header) {
  header.New(false);
  header.SetTagValue("KeyWrd", "POD");
  header.SetTagValue("NumDPs", "auto");
  header.SetTagValue("PNSize", "20");
  header.SetTagValue("PUSize", "20");
  header.SetTagValue("PCSize", "20");
}

// A whole decimal number; false for anything else.
bool ParseCount(const std::string& text, unsigned& value) {
  if (text.empty() || text.size() > 9) return false;
  unsigned v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  value = v;
  return true;
}

// Whether the description line of size tag `tag` is present: a missing or empty tag is
// not; a value that is no number refuses the table.
bool DescriptionPresent(CSAFFile& header, const char* tag, bool& present) {
  const std::string text = header[tag].ToString();
  unsigned value = 0;
  if (text.empty()) {
    present = false;
    return true;
  }
  if (!ParseCount(text, value)) return false;
  present = value != 0;
  return true;
}

// Fields of a headerless first line: quotes toggle, separators outside quotes close.
unsigned CountFields(const char* line) {
  unsigned count = 0;
  bool quoted = false;
  bool open = false;
  for (const char* p = line; *p != '\0'; ++p) {
    const char c = *p;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == '\t' || c == '\r' || c == ' ' || c == ',' || c == ';' || c == '|')) {
      open = false;
    } else if (!open) {
      open = true;
      ++count;
    }
  }
  return count;
}

// One field as written: quoted when it holds a separator, "" when empty. Line breaks and
// quotes have no escape, so they become spaces rather than split or shift the row.
void AppendField(std::string& out, const char* text) {
  const size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n == 0) {
    out += "\"\"";
    return;
  }
  // Line breaks and quotes turn into spaces, and a space is a separator: any of them quotes.
  const bool quoted = std::strpbrk(text, "\t,|; \r\n\"") != nullptr;
  if (quoted) out += '"';
  const size_t start = out.size();
  out.append(text, n);
  for (size_t i = start; i < out.size(); ++i) {
    char& c = out[i];
    if (c == '\r' || c == '\n' || c == '"') c = ' ';
  }
  if (quoted) out += '"';
}

}  // namespace

CPODFile::CPODFile() : m_rows(kPlaceBytes), m_cells(1), m_line(kLineBytes + 1), m_tagFile(zvk::GetTagFile()) {}

CPODFile::~CPODFile() { Destroy(); }

bool CPODFile::New() {
  Destroy();
  FreshHeader(m_header);
  m_open = true;
  m_modified = true;
  return true;
}

void CPODFile::Destroy() {
  m_rowCache.clear();
  if (m_data) m_data->Close();
  m_data.reset();
  m_dataFs = nullptr;
  if (m_diffFile) m_diffFile->Close();
  m_diffFile.reset();
  m_rows.Reset();
  m_cells.Reset();
  m_cells.SetElementSize(1);
  m_columns.clear();
  m_diffCache.clear();
  m_fields.clear();
  m_header.Destroy();
  m_columnCount = 0;
  m_rowCacheTurn = 0;
  m_diffCacheTurn = 0;
  m_open = false;
  m_modified = false;
}

bool CPODFile::ReadDescriptions(unsigned columns) {
  for (int kind = 0; kind < 4; ++kind) {
    bool present = false;
    if (!DescriptionPresent(m_header, kSizeTags[kind], present)) {
      logger().WriteLine(Format("CPODFile::Load: \"{}\" is not a number.", kSizeTags[kind]));
      return false;
    }
    if (!present) continue;
    if (!m_data->GetLine(m_line.data(), kDescriptionBytes)) {
      logger().WriteLine("CPODFile::Load: A column description line is missing or too long.");
      return false;
    }
    ScanLine(m_line.data(), m_fields.data(), static_cast<int>(columns));
    for (unsigned j = 0; j < columns; ++j) {
      COLUMN& c = m_columns[j];
      const char* field = m_fields[j];
      if (kind == 0) StoreText(c.name, sizeof c.name, field);
      if (kind == 1) StoreText(c.unit, sizeof c.unit, field);
      if (kind == 2) StoreText(c.comment, sizeof c.comment, field);
      if (kind == 3) StoreText(c.type, sizeof c.type, field);
    }
  }
  return true;
}

bool CPODFile::BuildRowIndex(int64_t start) {
  const int64_t size = m_data->GetSize();
  if (size > int64_t{UINT32_MAX}) {
    logger().WriteLine("CPODFile::Load: The table is larger than 4 GiB.");
    return false;
  }
  // No larger than what there is to read: the buffer is cleared when made, and most tables
  // are far smaller than a chunk.
  const uint32_t chunkBytes = static_cast<uint32_t>(std::clamp<int64_t>(size - start, 1, kChunk));
  std::vector<char> chunk(chunkBytes);
  int64_t rowStart = start;
  int64_t position = start;
  if (m_data->Seek(start, 1) != start) return false;
  for (;;) {
    const uint32_t got = m_data->Read(chunk.data(), chunkBytes);
    if (got == 0) break;
    const char* p = chunk.data();
    const char* end = p + got;
    while (const void* hit = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
      const char* lf = static_cast<const char*>(hit);
      const int64_t next = position + (lf - chunk.data()) + 1;
      if (next - rowStart > kLineBytes) {
        logger().WriteLine(Format("CPODFile::Load: Row {} is longer than {} bytes.", m_rows.count(), kLineBytes));
        return false;
      }
      AppendRow(static_cast<uint32_t>(rowStart), static_cast<uint32_t>(next - rowStart), 1);
      rowStart = next;
      p = lf + 1;
    }
    position += got;
  }
  if (size - rowStart > kLineBytes) {
    logger().WriteLine(Format("CPODFile::Load: Row {} is longer than {} bytes.", m_rows.count(), kLineBytes));
    return false;
  }
  // A last line without a line end is a row; an empty one is not.
  if (size > rowStart) AppendRow(static_cast<uint32_t>(rowStart), static_cast<uint32_t>(size - rowStart), 1);
  return true;
}

bool CPODFile::Load(IFileSystem* fs, const std::string& path, bool requireHeader) {
  Destroy();
  bool headerless = false;
  if (!m_header.Load(fs, path)) {
    if (requireHeader) return false;
    FreshHeader(m_header);
    headerless = true;
  }
  if (!ascii_case_equals(m_header["KeyWrd"].ToString(), "POD")) return false;
  m_data = fs == nullptr ? nullptr : fs->OpenFile(path, kOpenRead);
  if (!m_data) {
    Destroy();
    return false;
  }
  m_dataFs = fs;
  if (headerless) {
    if (!m_data->GetLine(m_line.data(), kDescriptionBytes)) {
      Destroy();
      return false;
    }
    m_header.SetTagValue("NParam", Format("{}", CountFields(m_line.data())));
  }
  unsigned columns = 0;
  const std::string nparam = m_header["NParam"].ToString();
  if (m_data->Seek(m_header.GetDataPosition(), 1) != m_header.GetDataPosition() || nparam.empty() ||
      m_header["NumDPs"].ToString().empty() || !ParseCount(nparam, columns) || columns > kMaxColumns) {
    if (!nparam.empty() && (!ParseCount(nparam, columns) || columns > kMaxColumns))
      logger().WriteLine(Format("CPODFile::Load: \"NParam\" {} is not a column count up to {}.", nparam, kMaxColumns));
    Destroy();
    return false;
  }
  m_fields.assign(columns, nullptr);
  m_columns.assign(columns, COLUMN{});
  m_cells.SetElementSize(std::max(1u, 10 * columns));
  if (!ReadDescriptions(columns) || !BuildRowIndex(m_data->GetPosition())) {
    Destroy();
    return false;
  }
  m_columnCount = columns;
  m_open = true;
  m_modified = false;
  return true;
}

bool CPODFile::WriteTable(IFile& file) {
  unsigned last = 0;
  bool any = false;
  for (unsigned j = 0; j < Slots(); ++j) {
    if (m_columns[j].inUse != 0) {
      last = j;
      any = true;
    }
  }
  std::string line;
  auto finish = [&](unsigned j) {
    line += j == last ? "\r\n" : "\t";
  };
  for (int kind = 0; kind < 4; ++kind) {
    bool present = false;
    if (!DescriptionPresent(m_header, kSizeTags[kind], present) || !present || !any) continue;
    line.clear();
    for (unsigned j = 0; j < Slots(); ++j) {
      const COLUMN& c = m_columns[j];
      if (c.inUse == 0) continue;
      AppendField(line, kind == 0 ? c.name : kind == 1 ? c.unit : kind == 2 ? c.comment : c.type);
      finish(j);
    }
    if (!file.WriteBytes(line.data(), static_cast<uint32_t>(line.size()))) return false;
  }
  std::string block;
  for (unsigned row = 0; any && row < nDPs(); ++row) {
    line.clear();
    const SRowPlace place = Place(row);
    if (place.cells == 0) {
      // A row never touched is written from its own line, as the row cache would give it:
      // passing it through the cache would give every row a cell record for the save alone.
      const bool fromLine = !m_fields.empty() && place.offset != 0 && place.length != 0;
      const unsigned fields = fromLine ? ScanRowLine(place) : 0;
      for (unsigned j = 0; j < Slots(); ++j) {
        if (m_columns[j].inUse == 0) continue;
        const char* text = j < fields ? m_fields[j] : nullptr;
        AppendField(line, text != nullptr && std::strlen(text) < 256 ? text : nullptr);
        finish(j);
      }
    } else {
      for (unsigned j = 0; j < Slots(); ++j) {
        if (m_columns[j].inUse == 0) continue;
        AppendField(line, GetValue(j, row));
        finish(j);
      }
    }
    block += line;
    if (block.size() >= kChunk || row + 1 == nDPs()) {
      if (!file.WriteBytes(block.data(), static_cast<uint32_t>(block.size()))) return false;
      block.clear();
    }
  }
  return true;
}

bool CPODFile::Save(IFileSystem* fs, const std::string& path, bool takeFileHeader, bool reserve) {
  if (fs == nullptr) return false;
  if (takeFileHeader && !m_header.Load(fs, path)) return false;
  const std::string rows = m_header["NumDPs"].ToString();
  if (rows.empty()) return false;
  bool present = false;
  for (const char* tag : kSizeTags) {
    if (!DescriptionPresent(m_header, tag, present)) {
      logger().WriteLine(Format("CPODFile::Save: \"{}\" is not a number.", tag));
      return false;
    }
  }
  if (ascii_case_equals(rows, "auto")) m_header.SetTagValue("NumDPs", Format("{}", nDPs()));
  m_header.SetTagValue("NParam", Format("{}", m_columnCount));
  m_header.DropData();
  // The new table goes to a file of its own beside the old one and replaces it only
  // once complete; the old one stays readable meanwhile, since the rows come from it.
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fs, path, kOpenCreate);
  if (!file) return false;
  unsigned dataPosition = 0;
  if (!m_header.SaveTo(file.get(), dataPosition, reserve) || !WriteTable(*file)) {
    staged.Discard(std::move(file));
    return false;
  }
  // On failure the old table is still in place and this object still reads from it.
  if (!staged.Commit(std::move(file))) return false;
  return Load(fs, path, true);
}

}  // namespace zvk
