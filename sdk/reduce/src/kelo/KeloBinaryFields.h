#pragma once
// Field reader and writer of the binary Kelo calibration over an IFile: each remembers
// its first failure, so that a section reads or writes as a plain list of fields and is
// checked once. Private to the kelo folder.

#include <cstdint>
#include <string>
#include <vector>

#include "zvk/Format.h"
#include "zvk/IFile.h"
#include "zvk/Log.h"

namespace zvk::kelo {

/// Name logged before the reader's refusals.
inline constexpr const char* kBinaryLoadContext = "CKeloFile::Load";

// Field reader that remembers the first failure, so that a section reads as a plain list
// of fields and is checked once at its end.
class CReader {
 public:
  explicit CReader(IFile& file) : m_file(file) {}

  bool ok() const { return m_ok; }
  bool refused() const { return m_refused; }
  uint64_t remaining() {
    const int64_t left = m_file.GetRemaining();
    return left > 0 ? static_cast<uint64_t>(left) : 0;
  }

  bool Bool() {
    bool v = false;
    m_ok = m_ok && m_file.GetBool(v);
    return v;
  }
  bool BOOL() {
    int v = 0;
    m_ok = m_ok && m_file.GetBOOL(v);
    return v != 0;
  }
  uint8_t Byte() {
    unsigned char v = 0;
    m_ok = m_ok && m_file.GetBYTE(v);
    return v;
  }
  uint32_t Dword() {
    unsigned int v = 0;
    m_ok = m_ok && m_file.GetDWORD(v);
    return v;
  }
  int32_t Int32() {
    int v = 0;
    m_ok = m_ok && m_file.GetInt32(v);
    return v;
  }
  double Double() {
    double v = 0;
    m_ok = m_ok && m_file.GetDouble(v);
    return v;
  }
  std::string ArchiveString() {
    std::string v;
    m_ok = m_ok && m_file.GetArchiveString(v);
    return v;
  }
  std::string String() {
    std::string v;
    m_ok = m_ok && m_file.GetString(v);
    return v;
  }
  // A DWORD count of items that take at least `itemBytes` each; refused (0) when that
  // many could not fit in the bytes that remain.
  uint32_t Count(uint64_t itemBytes, const char* what) {
    const uint32_t n = Dword();
    if (!m_ok) return 0;
    if (n * itemBytes > remaining()) {
      Refuse(Format("{}: The binary calibration's {} count {} exceeds the {} bytes that remain.", kBinaryLoadContext,
                    what, n, remaining()));
      return 0;
    }
    return n;
  }
  // `n` doubles into `out`; the caller has checked them against the bytes that remain.
  void Doubles(std::vector<double>& out, uint32_t n) {
    if (!m_ok) return;
    out.resize(n);
    m_ok = m_file.ReadArray(out.data(), n, 8);
  }
  void DoublesInto(void* data, uint32_t n) { m_ok = m_ok && m_file.ReadArray(data, n, 8); }
  void Bytes(void* data, uint32_t n) { m_ok = m_ok && m_file.ReadBytes(data, n); }
  void Skip(uint64_t n) {
    if (!m_ok) return;
    if (n > remaining()) {
      m_ok = false;
      return;
    }
    m_file.Seek(static_cast<int64_t>(n), 2);
  }
  void Refuse(const std::string& line) {
    logger().WriteLine(line);
    m_ok = false;
    m_refused = true;
  }

 private:
  IFile& m_file;
  bool m_ok = true;
  bool m_refused = false;
};

// Field writer that remembers whether every byte reached the stream.
class CWriter {
 public:
  explicit CWriter(IFile& file) : m_file(file) {}

  bool ok() const { return m_ok; }
  void Bool(bool v) { m_ok = m_file.PutBool(v) && m_ok; }
  void BOOL(bool v) { m_ok = m_file.PutBOOL(v ? 1 : 0) && m_ok; }
  void Byte(uint8_t v) { m_ok = m_file.PutBYTE(v) && m_ok; }
  void Word(uint16_t v) { m_ok = m_file.PutWORD(v) && m_ok; }
  void Dword(uint32_t v) { m_ok = m_file.PutDWORD(v) && m_ok; }
  void Int32(int32_t v) { m_ok = m_file.PutInt32(v) && m_ok; }
  void Double(double v) { m_ok = m_file.PutDouble(v) && m_ok; }
  void ArchiveString(const std::string& v) { m_ok = m_file.PutArchiveString(v.c_str()) && m_ok; }
  void String(const std::string& v) { m_ok = m_file.PutString(v) && m_ok; }
  void Bytes(const void* data, uint32_t n) { m_ok = m_file.WriteBytes(data, n) && m_ok; }
  // The first `n` values of `values`, which holds at least that many.
  void Doubles(const std::vector<double>& values, size_t n) {
    m_ok = m_file.WriteArray(values.data(), static_cast<uint32_t>(n), 8) && m_ok;
  }
  // A count and that many values.
  void CountedDoubles(const std::vector<double>& values) {
    Dword(static_cast<uint32_t>(values.size()));
    Doubles(values, values.size());
  }

 private:
  IFile& m_file;
  bool m_ok = true;
};

}  // namespace zvk::kelo
