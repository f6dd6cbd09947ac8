#pragma once
/// \file
/// TIFF files over byte streams: still images decoded to and written from RGB24, raw
/// single pages of any numeric element type, and multi-page files (one page per frame),
/// classic or BigTIFF. Messages of the TIFF library go to the process log.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/PropertyArray.h"
#include "zvk/TypedData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct tiff;  // the TIFF library's handle

namespace zvk {

/// True when the stream starts with a TIFF byte-order mark and version (42 classic, 43
/// BigTIFF) and the TIFF library accepts the header. The stream is left at its start.
bool IsTIFF(IFile* file);

/// Width, height and element type of the first page, and the number of pages. The
/// element type is the scalar type of a one-sample min-is-black page (8, 16, 32 or 64
/// bits, unsigned, signed or float) and RGB24 for every other page. The stream is read
/// from its start and left there; false when it is not a TIFF (outputs untouched).
bool GetTIFFInfo(IFile* file, unsigned& width, unsigned& height, EDataType& type,
                 unsigned& pages);
/// The same without the page count.
bool GetTIFFInfo(IFile* file, unsigned& width, unsigned& height, EDataType& type);

/// Decodes the first page (any layout the TIFF library can turn into RGBA) into `image`,
/// re-allocated as RGB24; alpha is dropped. False, with a line in the process log, for a
/// file that is not a TIFF, corrupt or truncated data (decoding stops at the first
/// error), more than 2^28 pixels, or strips that claim more data than the file holds.
bool LoadTIFF(IFile* file, TypedImage& image);

/// Reads the first page's samples unconverted into `buffer` of exactly `size` bytes =
/// width x height x bytes per pixel (1, 2, 4 or 8 for one-sample min-is-black pages,
/// else 3), rows back to back in the host's byte order. False for another size, for
/// pages whose rows hold more or fewer bytes than that (16-bit RGB, tiled pages), and
/// for corrupt or truncated data.
bool LoadTIFFRaw(IFile* file, void* buffer, unsigned size);

/// Writes an RGB24 view as an uncompressed 8-bit RGB TIFF (Software "Ostrix"); `options`
/// is not read. False for views of another element type or without data and when a
/// write fails.
bool SaveTIFF(const TypedImageView& view, IFile* file, CPropertyArray options);

/// Writes one uncompressed page of `width` x `height` elements of `type` (codes 0 to 10
/// and 12; RGBA32 with ExtraSamples "unassociated alpha"), Software "Zentrix". False for
/// other types (nothing written), an empty page and when a write fails.
bool SaveTIFFRaw(IFile* file, void* data, unsigned width, unsigned height, EDataType type);
/// Writes the page into `path` on `fs`, replacing an existing file only once the new
/// one is complete; false when it cannot be created or written.
bool SaveTIFFRaw(IFileSystem* fs, const std::string& path, void* data, unsigned width,
                 unsigned height, EDataType type);
/// The same on the local file system.
bool SaveTIFFRaw(const std::string& path, void* data, unsigned width, unsigned height,
                 EDataType type);

/// A TIFF file of equal pages, written page by page (uint16, uint32, float, double or
/// RGB24 pages, Software "Vyra Velmora") or read page by page (uint8, uint16, uint32,
/// float, double or 8-bit RGB pages). Closed, writing or reading; used by one thread at
/// a time; not copyable.
class CMultiPageTIFFFile {
 public:
  CMultiPageTIFFFile();
  /// Does what Close does.
  ~CMultiPageTIFFFile();
  CMultiPageTIFFFile(const CMultiPageTIFFFile&) = delete;
  CMultiPageTIFFFile& operator=(const CMultiPageTIFFFile&) = delete;

  /// True while a stream is held.
  bool IsOpen() const { return m_file != nullptr; }

  /// Closes what is open, then starts a file for pages of this size and type on `file`
  /// (BigTIFF when `bigTiff`). False for another type, an empty size or when the TIFF
  /// library refuses; the caller then keeps the stream.
  bool Create(std::unique_ptr<IFile>&& file, unsigned width, unsigned height, EDataType type,
              bool bigTiff);
  /// Creates `path` on `fs`; the file appears (replacing an older one) only when Close
  /// succeeds.
  bool Create(IFileSystem* fs, std::string path, unsigned width, unsigned height,
              EDataType type, bool bigTiff);
  /// The same on the local file system.
  bool Create(std::string path, unsigned width, unsigned height, EDataType type, bool bigTiff);

  /// Closes what is open, then opens `file` for reading. False when the first page is
  /// not one of the readable kinds; the caller then keeps the stream.
  bool Open(std::unique_ptr<IFile>&& file);
  /// Opens `path` on `fs` for reading.
  bool Open(IFileSystem* fs, std::string path);
  /// The same on the local file system.
  bool Open(std::string path);

  unsigned width() const { return m_width; }
  unsigned height() const { return m_height; }
  EDataType dataType() const { return m_type; }
  /// Pages written since Create, or pages found by Open.
  unsigned numImages() const { return m_pages; }

  /// Appends one page; false unless writing and the view has the file's width, height
  /// and element type, or when a write fails. After a failed write the file is broken:
  /// later pages are refused and Close reports failure.
  bool WriteImage(TypedImageView view);
  /// Reads page `index` (0 first) into the view; false unless reading, the view matches
  /// the file, the page exists and has the first page's layout, and its data is intact.
  bool ReadImage(unsigned index, TypedImageView view);

  /// Finishes a file being written (its last page directory), releases the stream and
  /// returns to closed. True when every page and the file's end were written (at least
  /// one page), and after reading or when nothing was open.
  bool Close();

 private:
  struct SSession;

  std::unique_ptr<IFile> m_file;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  EDataType m_type = InvalidDataType;
  uint32_t m_pages = 0;
  tiff* m_tiff = nullptr;
  std::vector<uint8_t> m_scratch;
  uint16_t m_bitsPerSample = 0;
  uint16_t m_samplesPerPixel = 0;
  uint16_t m_photometric = 0;
  uint16_t m_sampleFormat = 0xFFFF;
  bool m_writing = false;
  bool m_failed = false;
  std::unique_ptr<SSession> m_session;
};

}  // namespace zvk
