#pragma once
/// \file
/// FITS recordings: `CFITSFile` reads and writes the file (header cards in 2880-byte
/// blocks, big-endian pixels), `CFITSImagerFile` puts it behind the imager-file contract as
/// the format "FITS" (".fts"): one stream, frames are the planes of a three-axis image.

#include <cstdint>
#include <memory>
#include <string>

#include "zvk/StagedFile.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"

namespace zvk::file {

/// One FITS file, read or written. Reads BITPIX 8, 16, 32, -32 and -64 with the unsigned
/// and signed-byte offset conventions (other BZERO/BSCALE pairs are delivered as float);
/// writes uint8, uint16 and float. Not thread-safe. Failures are false results with a line
/// in the process log for files that are not usable.
class CFITSFile {
 public:
  /// Largest width or height accepted.
  static constexpr uint32_t kMaxExtent = 65535;
  /// Largest frame accepted, in bytes (one read moves one frame).
  static constexpr uint64_t kMaxFrameBytes = uint64_t{1} << 30;

  CFITSFile() = default;
  ~CFITSFile();
  CFITSFile(const CFITSFile&) = delete;
  CFITSFile& operator=(const CFITSFile&) = delete;

  /// Opens `path` for reading and reads its header.
  bool Open(IFileSystem* fs, const std::string& path);
  /// The same on `stream`, taken over only on success; on failure it stays with the caller.
  bool Open(std::unique_ptr<IFile>& stream);
  /// Parses the header from the stream's position: width, height, frame count, pixel type,
  /// BZERO and BSCALE. Leaves the stream at the first data byte on success.
  bool ReadHeader(IFile* stream);
  /// Creates a new file for uint16, uint8 or float frames. The file appears at `path` only
  /// when `Close` completes it; until then (and after any failed write) it is staged aside.
  bool Create(IFileSystem* fs, const std::string& path, uint32_t width, uint32_t height, EDataType pixelType);
  /// Reads `frame` into `view`: the file's type (float when scaled), width, height, depth 1.
  bool GetFrame(TypedImageView view, unsigned frame);
  /// `GetFrame`, leaving the rows in `pending` where the view takes the file's rows as they
  /// are and only their bytes are swapped, and the stream reads from several threads at once.
  bool GetFrameDeferred(TypedImageView view, unsigned frame, IPendingFrameRead*& pending);
  /// Appends one frame of the created type and size.
  bool PutFrame(TypedImageView view);
  /// Finishes a created file (frame count, padding to whole blocks) and closes.
  /// False when the written file could not be completed; no file is left then.
  bool Close();

  /// Float for a scaled file, else the stored pixel type.
  EDataType GetDaType() const { return m_scaled ? Flt32 : m_pixelType; }
  EDataType pixelType() const { return m_pixelType; }
  bool scaled() const { return m_scaled; }
  double bzero() const { return m_bzero; }
  double bscale() const { return m_bscale; }
  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  uint32_t numFrames() const { return m_numFrames; }
  bool isOpen() const { return m_mode != 0; }
  IFile* file() const { return m_stream.get(); }

 private:
  bool PrepareRead(IFile* stream);
  bool FinishWrite();
  void Reset();
  uint64_t FrameBytes() const;

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  EDataType m_pixelType = InvalidDataType;
  // The element type BITPIX names, before any offset convention.
  EDataType m_rawType = InvalidDataType;
  std::unique_ptr<IFile> m_stream;
  // The pending rows `GetFrameDeferred` hands out, kept across frames.
  std::unique_ptr<IPendingFrameRead> m_pendingRows;
  bool m_throughFileSystem = false;
  IFileSystem* m_fs = nullptr;
  int64_t m_dataStart = 0;
  int64_t m_frameCountCard = 0;
  TypedImage m_frame;
  uint8_t m_mode = 0;
  bool m_scaled = false;
  double m_bzero = 0.0;
  double m_bscale = 1.0;
  // Writing: the staged output and whether any write failed.
  std::unique_ptr<CStagedFile> m_staging;
  bool m_writeFailed = false;
};

/// The "FITS" format. One object is the recording and its only stream. Not thread-safe.
class CFITSImagerFile : public IImagerFile, public IImagerFileStream {
 public:
  CFITSImagerFile() = default;
  ~CFITSImagerFile() override = default;

  /// Registers "FITS" with both recognisers, the creation score and ".fts".
  static bool Register();
  static bool CanOpen(IFileSystem* fs, const std::string& path, unsigned openFlags);
  /// Reads the header from the stream's position; the stream is not taken over.
  static bool CanOpenFile(IFile* file, unsigned openFlags);
  /// 10 for one stream of uint8, uint16 or float grayscale frames, else 0.
  static ECanCreateResult CanCreate(CReduceObjectArray& records, unsigned createFlags);
  static std::string GetDefaultExtension(CReduceObjectArray& records, unsigned createFlags);
  /// Process-wide switch, initially on; off, the format recognises and opens nothing.
  static bool enabled();
  static void setEnabled(bool enabled);

  // ---- IImagerFile -------------------------------------------------------------------
  const char* GetName() override { return "FITS"; }
  std::string GetFilename(int) override { return m_path; }
  bool Open(IFileSystem* fs, const std::string& path, unsigned openFlags) override;
  bool Open(std::unique_ptr<IFile>&& file, unsigned openFlags) override;
  uint16_t streamOffset() override { return m_streamOffset; }
  void setStreamOffset(uint16_t offset) override { m_streamOffset = offset; }
  IFile* file() override { return m_fits.file(); }
  void Close() override;
  bool closeFailed() override { return m_closeFailed; }
  IImagerFileStream* stream(uint16_t) override { return this; }
  bool GetReduceObjects(CReduceObjectArray& records) override;
  bool Create(IFileSystem* fs, const std::string& path, CReduceObjectArray& records, unsigned createFlags) override;

  // ---- IImagerFileStream -------------------------------------------------------------
  EDataType dataType() override { return m_dataType; }
  unsigned width() override { return m_width; }
  unsigned height() override { return m_height; }
  unsigned numFrames() override { return m_numFrames; }
  bool GetReduceObjectsForFrame(unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records) override;
  bool GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset, CReduceObjectArray& records,
                        IPendingFrameRead*& pending) override;
  bool PutFrame(TypedImageView src, uint8_t preset, CReduceObjectArray& records) override;
  using IImagerFileStream::PutFrame;

 private:
  void TakeShape();

  CFITSFile m_fits;
  std::string m_path = "No File";
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_numFrames = 0;
  EDataType m_dataType = InvalidDataType;
  uint16_t m_streamOffset = 0;
  bool m_closeFailed = false;
};

}  // namespace zvk::file
