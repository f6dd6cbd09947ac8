#pragma once
/// \file
/// The abstract byte stream through which every format, codec and container reads and
/// writes, with its typed little-endian helpers and string record forms.

#include <cstdint>
#include <string>

#include "zvk/Guid.h"

namespace zvk {

/// Abstract byte stream. Implementations provide the small virtual layer; everything else
/// is written once on top of it. Binary values are little-endian unless `swapBytes` is set.
/// No helper throws or logs: every failure is a false result (or a zero/empty value from
/// the members that return the value itself). A stream is used by one thread at a time,
/// except for `ReadAt` on the kinds whose `canReadAtConcurrently` says so.
class IFile {
 public:
  /// When true, every multi-byte number the typed helpers write has its bytes reversed
  /// before the write, and every one they read has them reversed after the read. Format
  /// readers set it after detecting a big-endian file and restore it when done.
  bool swapBytes = false;

  IFile() = default;
  virtual ~IFile() = default;

  // ---- Virtual layer --------------------------------------------------------------

  /// Writes up to `n` bytes at the position, advances the position by the count written
  /// and returns that count.
  virtual uint32_t Write(const void* data, uint32_t n) = 0;
  /// Reads up to `n` bytes from the position, advances the position by the count read and
  /// returns that count (0 at the end).
  virtual uint32_t Read(void* data, uint32_t n) = 0;
  /// Current size in bytes.
  virtual int64_t GetSize() = 0;
  /// Current position.
  virtual int64_t GetPosition() = 0;
  /// Moves the position; origin 1 = from the start, 2 = from the current position, 3 =
  /// from the end. Returns the new position, or -1 when the stream cannot seek there
  /// (some implementations clamp instead).
  virtual int64_t Seek(int64_t offset, uint32_t origin) = 0;
  /// Truncates or extends the stream to `n` bytes.
  virtual bool SetSize(int64_t n) = 0;
  /// Pushes buffered data to the medium.
  virtual void Flush() = 0;
  /// Releases the medium; the object stays and may be destroyed later.
  virtual void Close() = 0;
  /// Whether pushing buffered data to the medium has failed at some point (a full disk
  /// seen only at a flush or at close). Streams without a buffer of their own never fail
  /// there, as this base answers.
  virtual bool flushFailed() const { return false; }
  /// Whether reading is allowed.
  virtual bool canRead() = 0;
  /// Whether writing is allowed.
  virtual bool canWrite() = 0;
  /// Reopens the same medium with other access flags (the file-system open flags).
  /// Streams that cannot do so return false, as this base does.
  virtual bool Reopen(uint32_t flags);
  /// Reads up to `n` bytes starting at byte `offset` of the stream into `data` and returns
  /// the count read (0 at or past the end, for a negative offset, on a stream that cannot
  /// read). The position is where it was before the call. This base seeks to `offset`,
  /// reads and seeks back, which serves every kind of stream, one thread at a time; kinds
  /// that read in place override it and answer `canReadAtConcurrently` with true.
  virtual uint32_t ReadAt(void* data, uint32_t n, int64_t offset);
  /// Whether several threads may call `ReadAt` at once (while no other member runs): true
  /// for local files, memory streams and windows over such a stream; false, as this base
  /// answers, for every other kind.
  virtual bool canReadAtConcurrently() { return false; }

  // ---- Position and size ----------------------------------------------------------

  /// `Seek(pos, 1)`.
  int64_t SetPosition(int64_t pos) { return Seek(pos, 1); }
  /// `Seek(0, 1)`.
  int64_t SeekToBegin() { return Seek(0, 1); }
  /// `Seek(0, 3)`.
  int64_t SeekToEnd() { return Seek(0, 3); }
  /// Bytes from the position to the end (negative when the position lies past the end).
  int64_t GetRemaining() { return GetSize() - GetPosition(); }
  /// `GetSize()`.
  int64_t GetLength() { return GetSize(); }
  /// `SetSize(n)`.
  bool SetLength(int64_t n) { return SetSize(n); }

  // ---- Block transfer -------------------------------------------------------------

  /// One `Read` of `n` raw bytes (never swapped); true when all arrived; true without
  /// touching the stream when `n` is 0.
  bool ReadBytes(void* data, uint32_t n);
  /// One `Write` of `n` raw bytes (never swapped); true when all were written; true
  /// without touching the stream when `n` is 0.
  bool WriteBytes(const void* data, uint32_t n);
  /// Reads `count` elements of `width` bytes in one `Read`, then reverses each element in
  /// place when `swapBytes` is set. False when fewer bytes arrive or when count x width
  /// does not fit 32 bits (nothing is read then).
  bool ReadArray(void* data, uint32_t count, uint32_t width);
  /// Writes `count` elements of `width` bytes in one `Write`; with `swapBytes` a swapped
  /// copy is written, the caller's data never changes. False when a byte was not written,
  /// when count x width does not fit 32 bits or when the copy cannot be allocated.
  bool WriteArray(const void* data, uint32_t count, uint32_t width);

  // ---- Typed values ---------------------------------------------------------------
  // For each name X: PutX writes the value; GetX(T&) reads it (the argument is left as it
  // was after a short read); GetX() returns it, or zero after a short read; SkipX moves
  // past it with `Seek(width, 2)` and is true when the position reported is above zero.
  // Multi-byte values are swapped when `swapBytes` is set.

  bool PutChar(char v) { return PutScalar(v); }
  bool GetChar(char& v) { return GetScalar(v); }
  char GetChar() { return GetScalar<char>(); }
  bool SkipChar() { return SkipWidth(1); }

  bool PutInt8(signed char v) { return PutScalar(v); }
  bool GetInt8(signed char& v) { return GetScalar(v); }
  signed char GetInt8() { return GetScalar<signed char>(); }
  bool SkipInt8() { return SkipWidth(1); }

  bool PutBYTE(unsigned char v) { return PutScalar(v); }
  bool GetBYTE(unsigned char& v) { return GetScalar(v); }
  unsigned char GetBYTE() { return GetScalar<unsigned char>(); }
  bool SkipBYTE() { return SkipWidth(1); }

  bool PutUInt8(unsigned char v) { return PutScalar(v); }
  bool GetUInt8(unsigned char& v) { return GetScalar(v); }
  unsigned char GetUInt8() { return GetScalar<unsigned char>(); }
  bool SkipUInt8() { return SkipWidth(1); }

  bool PutShort(short v) { return PutScalar(v); }
  bool GetShort(short& v) { return GetScalar(v); }
  short GetShort() { return GetScalar<short>(); }
  bool SkipShort() { return SkipWidth(2); }

  bool PutInt16(short v) { return PutScalar(v); }
  bool GetInt16(short& v) { return GetScalar(v); }
  short GetInt16() { return GetScalar<short>(); }
  bool SkipInt16() { return SkipWidth(2); }

  bool PutWORD(unsigned short v) { return PutScalar(v); }
  bool GetWORD(unsigned short& v) { return GetScalar(v); }
  unsigned short GetWORD() { return GetScalar<unsigned short>(); }
  bool SkipWORD() { return SkipWidth(2); }

  bool PutUInt16(unsigned short v) { return PutScalar(v); }
  bool GetUInt16(unsigned short& v) { return GetScalar(v); }
  unsigned short GetUInt16() { return GetScalar<unsigned short>(); }
  bool SkipUInt16() { return SkipWidth(2); }

  bool PutInt32(int v) { return PutScalar(v); }
  bool GetInt32(int& v) { return GetScalar(v); }
  int GetInt32() { return GetScalar<int>(); }
  bool SkipInt32() { return SkipWidth(4); }

  bool PutDWORD(unsigned int v) { return PutScalar(v); }
  bool GetDWORD(unsigned int& v) { return GetScalar(v); }
  unsigned int GetDWORD() { return GetScalar<unsigned int>(); }
  bool SkipDWORD() { return SkipWidth(4); }

  bool PutUInt32(unsigned int v) { return PutScalar(v); }
  bool GetUInt32(unsigned int& v) { return GetScalar(v); }
  unsigned int GetUInt32() { return GetScalar<unsigned int>(); }
  bool SkipUInt32() { return SkipWidth(4); }

  /// IEEE single; the bit pattern is swapped as a whole.
  bool PutFloat(float v) { return PutScalar(v); }
  bool GetFloat(float& v) { return GetScalar(v); }
  float GetFloat() { return GetScalar<float>(); }
  bool SkipFloat() { return SkipWidth(4); }

  bool PutFlt32(float v) { return PutScalar(v); }
  bool GetFlt32(float& v) { return GetScalar(v); }
  float GetFlt32() { return GetScalar<float>(); }
  bool SkipFlt32() { return SkipWidth(4); }

  /// IEEE double; the bit pattern is swapped as a whole.
  bool PutDouble(double v) { return PutScalar(v); }
  bool GetDouble(double& v) { return GetScalar(v); }
  double GetDouble() { return GetScalar<double>(); }
  bool SkipDouble() { return SkipWidth(8); }

  bool PutFlt64(double v) { return PutScalar(v); }
  bool GetFlt64(double& v) { return GetScalar(v); }
  double GetFlt64() { return GetScalar<double>(); }
  bool SkipFlt64() { return SkipWidth(8); }

  bool PutInt64(int64_t v) { return PutScalar(v); }
  bool GetInt64(int64_t& v) { return GetScalar(v); }
  int64_t GetInt64() { return GetScalar<int64_t>(); }
  bool SkipInt64() { return SkipWidth(8); }

  bool PutQWORD(uint64_t v) { return PutScalar(v); }
  bool GetQWORD(uint64_t& v) { return GetScalar(v); }
  uint64_t GetQWORD() { return GetScalar<uint64_t>(); }
  bool SkipQWORD() { return SkipWidth(8); }

  bool PutUInt64(uint64_t v) { return PutScalar(v); }
  bool GetUInt64(uint64_t& v) { return GetScalar(v); }
  uint64_t GetUInt64() { return GetScalar<uint64_t>(); }
  bool SkipUInt64() { return SkipWidth(8); }

  /// One byte, 1 or 0; reads as true only when the byte is exactly 1.
  bool PutBool(bool v) { return PutScalar<unsigned char>(v ? 1 : 0); }
  bool GetBool(bool& v);
  bool GetBool() { return GetScalar<unsigned char>() == 1; }
  bool SkipBool() { return SkipWidth(1); }

  /// A 32-bit integer used as a flag, stored and returned as the integer.
  bool PutBOOL(int v) { return PutScalar(v); }
  bool GetBOOL(int& v) { return GetScalar(v); }
  int GetBOOL() { return GetScalar<int>(); }
  bool SkipBOOL() { return SkipWidth(4); }

  /// 16 bytes: Data1, Data2 and Data3 each swapped on its own, then Data4 as it stands.
  /// Put and Get stop at the first piece not transferred completely.
  bool PutGUID(const SGuid& v);
  bool GetGUID(SGuid& v);
  /// The all-zero GUID when any piece is short.
  SGuid GetGUID();
  bool SkipGUID() { return SkipWidth(16); }

  // ---- UTF-8 characters -------------------------------------------------------------

  /// Writes `c` as 1 to 6 bytes (the 31-bit form of UTF-8), one `Write` per byte. False
  /// when a byte was not written or when `c` does not fit 31 bits (nothing is written).
  bool PutUTF8Character(char32_t c);
  /// Decodes one character. False when the lead byte cannot be read or is not a lead byte
  /// (only that byte is consumed) or when a continuation byte cannot be read.
  bool GetUTF8Character(char32_t& c);
  /// As above; 0 when decoding fails.
  char32_t GetUTF8Character();

  // ---- Length-prefixed strings: 32-bit count (swapped), then the bytes ----------------
  // On every failure the position goes back to where the record began.

  /// Writes the record of the text up to its first zero byte (null counts as empty).
  /// False when the record was not written whole or the text exceeds 4 GiB - 1 bytes.
  bool PutString(const char* s);
  /// Writes the record of `s` up to its first zero byte.
  bool PutString(const std::string& s);
  /// Reads one record. False when truncated or when the count exceeds the bytes that
  /// remain in the stream (nothing is allocated then); `s` is empty after a failure.
  bool GetString(std::string& s);
  /// Reads one record into `buf` of `size` bytes and terminates it. False, without reading
  /// the text, when the text does not fit with its terminator.
  bool GetString(char* buf, int size);
  /// Reads one record; empty text on failure.
  std::string GetString();
  /// Moves past one record; false when its count exceeds the bytes that remain.
  bool SkipString();

  // ---- Archive strings: 1, 3 or 7 byte length prefix, then the bytes -----------------

  /// Writes the record of `s` (null counts as empty); true when every byte was written.
  bool PutArchiveString(const char* s);
  /// Reads one record; the text is cut at its first zero byte (the whole record is still
  /// consumed). False when truncated or when the length exceeds the bytes that remain.
  bool GetArchiveString(std::string& s);
  /// Reads one record; empty text on failure.
  std::string GetArchiveString();
  /// Moves past one record; false when its length exceeds the bytes that remain.
  bool SkipArchiveString();

  // ---- Fixed fields and raw text ------------------------------------------------------

  /// Writes exactly `width` bytes: the text (cut to `width`, then unterminated) followed
  /// by zero bytes; true when the whole field was written. Null counts as empty.
  bool PutFixedLengthString(const char* s, uint32_t width);
  /// Reads `n` bytes into `buf` (which holds n + 1 bytes) and stores a zero at `buf[n]`;
  /// true when all `n` bytes arrived.
  bool GetFixedLengthString(char* buf, uint32_t n);
  /// Reads an `n`-byte field; on success `s` has length `n` (padding included, callers
  /// trim). On a short read the first character is zero; when `n` exceeds the bytes that
  /// remain, nothing is read or allocated and `s` is empty.
  bool GetFixedLengthString(std::string& s, uint32_t n);
  /// Same as `GetFixedLengthString(buf, n)`.
  bool ReadString(char* buf, uint32_t n) { return GetFixedLengthString(buf, n); }
  /// Writes the bytes of `s` up to its terminator (null writes nothing).
  bool WriteString(const char* s);
  /// Writes all `s.size()` bytes, zero bytes included.
  bool WriteString(const std::string& s);

  /// Reads one text line into `buf` of `size` bytes. CR LF and LF end a line, a line's
  /// text ends at its first CR, and the position is left just after the LF. The last line
  /// may end without LF. False at the end of the stream, or when the line does not fit
  /// (the position then returns to the line's start and `buf` holds empty text).
  bool GetLine(char* buf, int size);

  // ---- Zero fill and editing in place -----------------------------------------------

  /// Writes `n` zero bytes at the position in blocks of 512; true when all were written.
  bool WriteZeros(uint64_t n);
  /// Opens a gap of `n` bytes at `pos` by moving the bytes from `pos` to the end `n` bytes
  /// towards the end; the gap keeps its old bytes. A `pos` at or past the end changes
  /// nothing. False when a seek, read or write fails or falls short; the stream is then
  /// partly moved.
  bool Insert(int64_t pos, uint64_t n);
  /// Deletes the `n` bytes at `pos` by moving the following bytes down and truncating; a
  /// range reaching past the end truncates at `pos`, a `pos` at or past the end changes
  /// nothing. False when a seek, read, write or the resize fails or falls short.
  bool Remove(int64_t pos, uint64_t n);

 protected:
  IFile(const IFile&) = default;
  IFile& operator=(const IFile&) = default;

 private:
  bool PutValue(const void* value, uint32_t width);
  bool GetValue(void* value, uint32_t width);
  bool SkipWidth(int64_t width) { return Seek(width, 2) > 0; }
  bool WriteAll(const void* data, uint64_t n);
  bool GetArchivePrefix(uint32_t& n);
  bool CountFits(uint32_t n);

  template <class T>
  bool PutScalar(T v) { return PutValue(&v, sizeof(T)); }
  template <class T>
  bool GetScalar(T& v) { return GetValue(&v, sizeof(T)); }
  template <class T>
  T GetScalar() {
    T v{};
    GetValue(&v, sizeof(T));
    return v;
  }
};

}  // namespace zvk
