#pragma once
// The radiometric APP1 segment shared by the marker scanners and the libjpeg codec: a
// 0xFF 0xE1 marker, a big-endian length, the 8-byte header "VYRA", 0, version, piece
// index, last piece index, then one piece of the payload.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zvk::rjpeg {

/// Marker code of the segments that carry the payload.
constexpr uint8_t kApp1 = 0xE1;
/// Signature, terminator, version, piece index and last piece index.
constexpr uint32_t kHeaderSize = 8;
/// Payload bytes of every piece but the last: the length field then reads 65534.
constexpr uint32_t kMaxPiece = 65524;
/// The only layout version written and accepted.
constexpr uint8_t kVersion = 1;

/// True when a segment body starts with the signature "VYRA" and its 0 byte.
inline bool HasSignature(const uint8_t* body, size_t size) noexcept {
  return size >= 5 && std::memcmp(body, "VYRA", 5) == 0;  // the literal's 0 is the terminator
}

/// Number of pieces a payload of `size` bytes is cut into; 0 for an empty payload.
constexpr uint64_t PieceCount(uint64_t size) noexcept { return (size + kMaxPiece - 1) / kMaxPiece; }

/// The header of piece `index` (counted from 0) of a payload of `pieces` pieces; index
/// and last index are single bytes and wrap modulo 256.
inline void FillHeader(uint8_t* header, uint64_t index, uint64_t pieces) noexcept {
  std::memcpy(header, "VYRA", 5);
  header[5] = kVersion;
  header[6] = static_cast<uint8_t>(index & 0xFF);
  header[7] = static_cast<uint8_t>((pieces - 1) & 0xFF);
}

/// Checks that the radiometric segments of one file form one payload: each body holds
/// the header and at least one byte, version 1, and the pieces stand in index order from
/// 0 with one last index. A file holds no payload, or one, never fragments of several.
class CPieceSequence {
 public:
  /// Takes the body of the next radiometric segment; false when it does not continue the
  /// sequence (the file is then corrupt and the caller stops).
  bool Accept(const uint8_t* body, size_t size) noexcept {
    if (size <= kHeaderSize || !HasSignature(body, size) || body[5] != kVersion) return false;
    if (body[6] != static_cast<uint8_t>(m_count & 0xFF)) return false;
    if (m_count == 0) {
      m_last = body[7];
    } else if (body[7] != m_last) {
      return false;
    }
    ++m_count;
    return true;
  }
  /// Pieces accepted so far.
  uint64_t count() const noexcept { return m_count; }
  /// True when at least one piece was accepted and the last one carries the last index.
  bool complete() const noexcept { return m_count != 0 && ((m_count - 1) & 0xFF) == m_last; }

 private:
  uint64_t m_count = 0;
  uint8_t m_last = 0;
};

}  // namespace zvk::rjpeg
