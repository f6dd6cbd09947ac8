#include "zvk/RadiometricJpeg.h"

#include "RadiometricJpegLayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace zvk {
namespace {

constexpr uint32_t kOpenRead = IFileSystem::kRead | IFileSystem::kOpenExisting;

// Reads the stream through a small buffer: the scan looks at every byte of the file, and
// one virtual Read per byte would dominate its cost.
class CByteReader {
 public:
  explicit CByteReader(IFile* file) : m_file(file) {}

  bool Get(uint8_t& b) {
    if (m_pos == m_len && !Refill()) return false;
    b = m_buf[m_pos++];
    return true;
  }

  // Up to `n` bytes; fewer only at the end of the stream.
  size_t Read(uint8_t* dst, size_t n) {
    size_t done = 0;
    while (done < n && (m_pos < m_len || Refill())) {
      const size_t take = std::min(n - done, m_len - m_pos);
      std::memcpy(dst + done, m_buf.data() + m_pos, take);
      m_pos += take;
      done += take;
    }
    return done;
  }

 private:
  bool Refill() {
    m_pos = 0;
    m_len = m_file->Read(m_buf.data(), static_cast<uint32_t>(m_buf.size()));
    return m_len != 0;
  }

  IFile* m_file;
  size_t m_pos = 0;
  size_t m_len = 0;
  std::array<uint8_t, 4096> m_buf{};
};

// Collects output into blocks; remembers whether any write fell short.
class CByteWriter {
 public:
  explicit CByteWriter(IFile* file) : m_file(file) { m_buf.reserve(kBlock); }

  void Put(uint8_t b) {
    if (m_buf.size() == kBlock) Flush();
    m_buf.push_back(b);
  }
  void Write(const uint8_t* data, size_t n) {
    if (m_buf.size() + n > kBlock) Flush();
    if (n >= kBlock) {
      m_ok = m_ok && m_file->WriteBytes(data, static_cast<uint32_t>(n));
    } else {
      m_buf.insert(m_buf.end(), data, data + n);
    }
  }
  bool Flush() {
    m_ok = m_ok && m_file->WriteBytes(m_buf.data(), static_cast<uint32_t>(m_buf.size()));
    m_buf.clear();
    return m_ok;
  }

 private:
  static constexpr size_t kBlock = 65536;
  IFile* m_file;
  std::vector<uint8_t> m_buf;
  bool m_ok = true;
};

enum class EEvent {
  Byte,     // a byte outside any marker (entropy-coded data, trailing bytes)
  Marker,   // a marker without a segment: stuffed 0, restart, start or end of image
  Segment,  // a marker with a length and a body
  End,      // the stream ended
  Corrupt,  // a segment length below 2: nothing after it can be trusted
};

struct SEvent {
  EEvent kind = EEvent::End;
  uint8_t value = 0;       // the byte, or the marker code
  bool truncated = false;  // the stream ended inside the segment
  size_t padding = 0;      // 0xFF fill bytes that stood in front of it
};

// Walks the markers of a JPEG. A segment's raw bytes (length field and body) stay in
// raw() until the next call, so a copier can write them back unchanged.
class CMarkerScanner {
 public:
  explicit CMarkerScanner(IFile* file) : m_in(file), m_raw(2 + 65533) {}

  // Reads the start of image; false when the stream is not a JPEG.
  bool Start() {
    uint8_t a = 0, b = 0;
    return m_in.Get(a) && m_in.Get(b) && a == 0xFF && b == 0xD8;
  }

  SEvent Next() {
    uint8_t b = 0;
    if (!m_in.Get(b)) return {EEvent::End};
    if (b != 0xFF) return {EEvent::Byte, b};
    // Any number of 0xFF may pad a marker; the last one is its prefix. The padding
    // belongs to the marker, so a copier that drops the marker drops it too and never
    // joins a lone 0xFF to the bytes after the marker.
    size_t padding = 0;
    uint8_t code = 0;
    for (;;) {
      if (!m_in.Get(code)) return {EEvent::Byte, 0xFF, false, padding};  // 0xFF bytes at the very end
      if (code != 0xFF) break;
      ++padding;
    }
    SEvent ev = {EEvent::Marker, code};
    if (code != 0x00 && (code < 0xD0 || code > 0xD9)) ev = ReadSegment(code);
    ev.padding = padding;
    return ev;
  }

  const uint8_t* raw() const { return m_raw.data(); }
  size_t rawSize() const { return m_rawSize; }
  const uint8_t* body() const { return m_raw.data() + 2; }
  size_t bodySize() const { return m_rawSize < 2 ? 0 : m_rawSize - 2; }

 private:
  SEvent ReadSegment(uint8_t code) {
    m_rawSize = m_in.Read(m_raw.data(), 2);
    if (m_rawSize < 2) return {EEvent::Segment, code, true};
    const size_t length = size_t(m_raw[0]) << 8 | m_raw[1];
    if (length < 2) return {EEvent::Corrupt, code};
    m_rawSize += m_in.Read(m_raw.data() + 2, length - 2);
    return {EEvent::Segment, code, m_rawSize < length};
  }

  CByteReader m_in;
  std::vector<uint8_t> m_raw;
  size_t m_rawSize = 0;
};

bool IsRadiometricSegment(const SEvent& ev, const CMarkerScanner& scan) {
  return ev.kind == EEvent::Segment && ev.value == rjpeg::kApp1 &&
         rjpeg::HasSignature(scan.body(), scan.bodySize());
}

// The type name of a payload from its first bytes (those the segment holds).
const char* PayloadType(const uint8_t* magic, size_t size) {
  const auto starts = [&](const char* text, size_t n) {
    return size >= n && std::memcmp(magic, text, n) == 0;
  };
  if (starts("VFF\0", 4)) return "jpeg+vff";
  if (starts("Vyra ATS", 8)) return "jpeg+ats";
  if (starts("AFF\0", 4)) return "jpeg+aff";
  if (starts("PTR\0\0", 5) || starts("PTW\0\0", 5) || starts("YRD\0\0", 5)) return "jpeg+ptw";
  return "jpeg+unk";
}

bool IsStartOfFrame(uint8_t code) { return code == 0xC0 || code == 0xC2; }

// Whether the payload goes in front of the marker `code`: after the start of image and
// the leading APP0 and APP1 segments, before everything else.
bool PayloadGoesBefore(uint8_t code) {
  return code != 0x00 && code != 0xD8 && code != 0xE0 && code != 0xE1;
}

// Writes the payload as radiometric segments; false when it cannot be read whole.
bool WritePayload(IFile* payload, CByteWriter& out) {
  const int64_t size = payload->GetSize();
  if (size < 0 || size > int64_t(UINT32_MAX)) return false;
  const uint64_t pieces = rjpeg::PieceCount(uint64_t(size));
  std::vector<uint8_t> piece(rjpeg::kMaxPiece);
  uint8_t header[rjpeg::kHeaderSize];
  for (uint64_t i = 0; i < pieces; ++i) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(rjpeg::kMaxPiece, uint64_t(size) - i * rjpeg::kMaxPiece));
    if (!payload->ReadBytes(piece.data(), n)) return false;
    const uint32_t length = n + 2 + rjpeg::kHeaderSize;
    out.Put(0xFF);
    out.Put(rjpeg::kApp1);
    out.Put(static_cast<uint8_t>(length >> 8));
    out.Put(static_cast<uint8_t>(length & 0xFF));
    rjpeg::FillHeader(header, i, pieces);
    out.Write(header, sizeof header);
    out.Write(piece.data(), n);
  }
  return true;
}

template <class F>
auto OnPath(IFileSystem* fs, const std::string& path, F&& action) -> decltype(action(nullptr)) {
  std::unique_ptr<IFile> file = fs != nullptr ? fs->OpenFile(path, kOpenRead) : nullptr;
  if (!file) return {};
  auto result = action(file.get());
  file->Close();
  return result;
}

}  // namespace

bool IsRadiometricJpeg(IFile* file) {
  if (file == nullptr) return false;
  CMarkerScanner scan(file);
  if (!scan.Start()) return false;
  for (;;) {
    const SEvent ev = scan.Next();
    if (ev.kind == EEvent::End || ev.kind == EEvent::Corrupt) return false;
    if (IsRadiometricSegment(ev, scan)) {
      rjpeg::CPieceSequence pieces;
      return !ev.truncated && pieces.Accept(scan.body(), scan.bodySize());
    }
  }
}

bool IsRadiometricJpeg(IFileSystem* fs, const std::string& path) {
  return OnPath(fs, path, [](IFile* f) { return IsRadiometricJpeg(f); });
}

const char* RadiometricJpegType(IFile* file) {
  if (file == nullptr) return "unk";
  CMarkerScanner scan(file);
  if (!scan.Start()) return "unk";
  for (;;) {
    const SEvent ev = scan.Next();
    if (ev.kind == EEvent::End) return "jpeg";
    if ((ev.kind == EEvent::Segment || ev.kind == EEvent::Corrupt) && IsStartOfFrame(ev.value)) return "jpeg";
    if (ev.kind == EEvent::Corrupt) return "unk";
    if (IsRadiometricSegment(ev, scan)) {
      // Only the header and the first bytes of the payload matter, so a truncated body
      // still names its kind.
      rjpeg::CPieceSequence pieces;
      if (!pieces.Accept(scan.body(), scan.bodySize())) return "jpeg";
      return PayloadType(scan.body() + rjpeg::kHeaderSize, scan.bodySize() - rjpeg::kHeaderSize);
    }
  }
}

const char* RadiometricJpegType(IFileSystem* fs, const std::string& path) {
  return OnPath(fs, path, [](IFile* f) { return RadiometricJpegType(f); });
}

bool ExtractRadiometricJpeg(IFile* jpeg, IFile* out) {
  if (jpeg == nullptr || out == nullptr) return false;
  out->SeekToBegin();
  CMarkerScanner scan(jpeg);
  if (!scan.Start()) return false;
  rjpeg::CPieceSequence pieces;
  for (;;) {
    const SEvent ev = scan.Next();
    if (ev.kind == EEvent::End) break;
    if (ev.kind == EEvent::Corrupt) return false;
    if (!IsRadiometricSegment(ev, scan)) continue;
    if (ev.truncated || !pieces.Accept(scan.body(), scan.bodySize())) return false;
    const size_t n = scan.bodySize() - rjpeg::kHeaderSize;
    if (!out->WriteBytes(scan.body() + rjpeg::kHeaderSize, static_cast<uint32_t>(n))) return false;
  }
  out->SeekToBegin();
  return pieces.complete();
}

bool ExtractRadiometricJpeg(IFileSystem* fs, const std::string& path, IFile* out) {
  return OnPath(fs, path, [out](IFile* f) { return ExtractRadiometricJpeg(f, out); });
}

bool EmbedRadiometricJpeg(IFile* payload, IFile* in, IFile* out) {
  if (payload == nullptr || in == nullptr || out == nullptr) return false;
  CMarkerScanner scan(in);
  if (!scan.Start()) return false;
  CByteWriter writer(out);
  writer.Put(0xFF);
  writer.Put(0xD8);
  bool inserted = false;
  for (;;) {
    const SEvent ev = scan.Next();
    if (ev.kind == EEvent::End) break;
    if (ev.kind == EEvent::Corrupt) return false;
    if (ev.kind != EEvent::Byte && !inserted && PayloadGoesBefore(ev.value)) {
      if (!WritePayload(payload, writer)) return false;
      inserted = true;
    }
    if (IsRadiometricSegment(ev, scan)) continue;  // replaced by the new payload
    for (size_t i = 0; i < ev.padding; ++i) writer.Put(0xFF);
    if (ev.kind == EEvent::Byte) {
      writer.Put(ev.value);
      continue;
    }
    writer.Put(0xFF);
    writer.Put(ev.value);
    if (ev.kind == EEvent::Segment) writer.Write(scan.raw(), scan.rawSize());
  }
  return writer.Flush() && inserted;
}

}  // namespace zvk
