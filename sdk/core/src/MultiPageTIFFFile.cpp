#include "ImageFileSupport.h"
#include "TiffClient.h"
#include "zvk/File.h"
#include "zvk/Tiff.h"

#include <memory>
#include <new>
#include <utility>

namespace zvk {

// What one open file needs beyond the listed fields: the message state the library's
// handlers write through (its address must stay put while the handle lives) and, for
// files created by path, the staged output that Close puts in place.
struct CMultiPageTIFFFile::SSession {
  tiffio::SMessages messages;
  std::unique_ptr<CStagedFile> staging;
};

namespace {

// The page layout of each element type the writer offers (0xFFFF: no SampleFormat).
struct SPageTags {
  EDataType type;
  uint16_t bits;
  uint16_t samples;
  uint16_t photometric;
  uint16_t format;
};

constexpr SPageTags kCreateTags[] = {
    {UInt16, 16, 1, 1, 1}, {UInt32, 32, 1, 1, 1}, {Flt32, 32, 1, 1, 3},
    {Flt64, 64, 1, 1, 3},  {RGB24, 8, 3, 2, 0xFFFF},
};

constexpr SPageTags kOpenTags[] = {
    {UInt8, 8, 1, 1, 1},  {UInt16, 16, 1, 1, 1}, {UInt32, 32, 1, 1, 1},
    {Flt32, 32, 1, 1, 3}, {Flt64, 64, 1, 1, 3},  {RGB24, 8, 3, 2, 1},
};

bool ViewMatches(const TypedImageView& view, uint32_t width, uint32_t height, EDataType type) {
  return view.type == type && view.width == width && view.height == height &&
         image::ViewReadable(view, DataTypeWidth(type));
}

}  // namespace

CMultiPageTIFFFile::CMultiPageTIFFFile() = default;

CMultiPageTIFFFile::~CMultiPageTIFFFile() { Close(); }

bool CMultiPageTIFFFile::Create(std::unique_ptr<IFile>&& file, unsigned width, unsigned height,
                                EDataType type, bool bigTiff) {
  Close();
  const SPageTags* tags = nullptr;
  for (const SPageTags& t : kCreateTags)
    if (t.type == type) tags = &t;
  if (tags == nullptr || !file || width == 0 || height == 0) {
    image::LogFailure("CMultiPageTIFFFile::Create", "no page of a writable size and type");
    return false;
  }
  auto session = std::make_unique<SSession>();
  m_tiff = tiffio::Open(file.get(), bigTiff ? "w8" : "w", &session->messages);
  if (m_tiff == nullptr) return false;
  m_session = std::move(session);
  m_file = std::move(file);
  m_width = width;
  m_height = height;
  m_type = type;
  m_pages = 0;
  m_bitsPerSample = tags->bits;
  m_samplesPerPixel = tags->samples;
  m_photometric = tags->photometric;
  m_sampleFormat = tags->format;
  m_writing = true;
  m_failed = false;
  return true;
}

bool CMultiPageTIFFFile::Create(IFileSystem* fs, std::string path, unsigned width,
                                unsigned height, EDataType type, bool bigTiff) {
  // What was open is finished and closed whatever the outcome, as the stream form does.
  Close();
  auto staging = std::make_unique<CStagedFile>();
  std::unique_ptr<IFile> file = staging->Open(fs, path, 0x38);
  if (!file) return false;
  if (!Create(std::move(file), width, height, type, bigTiff)) {
    staging->Discard(std::move(file));
    return false;
  }
  // The staged stream is the file's own now; Close hands it back to be put in place.
  m_session->staging = std::move(staging);
  return true;
}

bool CMultiPageTIFFFile::Create(std::string path, unsigned width, unsigned height, EDataType type,
                                bool bigTiff) {
  return Create(fileSystem(), std::move(path), width, height, type, bigTiff);
}

bool CMultiPageTIFFFile::Open(std::unique_ptr<IFile>&& file) {
  Close();
  if (!file || !tiffio::HasTiffSignature(file.get())) return false;
  auto session = std::make_unique<SSession>();
  TIFF* tif = tiffio::Open(file.get(), "r", &session->messages);
  if (tif == nullptr) return false;
  tiffio::STags tags;
  const SPageTags* kind = nullptr;
  if (tiffio::ReadTags(tif, tags))
    for (const SPageTags& t : kOpenTags)
      if (t.bits == tags.bitsPerSample && t.samples == tags.samplesPerPixel &&
          t.photometric == tags.photometric && t.format == tags.sampleFormat)
        kind = &t;
  if (kind == nullptr || (kind->type == RGB24 && !image::ImageSizeAllowed(tags.width, tags.height))) {
    image::LogFailure("CMultiPageTIFFFile::Open", "not a readable kind of page");
    TIFFClose(tif);
    return false;
  }
  m_session = std::move(session);
  m_file = std::move(file);
  m_tiff = tif;
  m_width = tags.width;
  m_height = tags.height;
  m_type = kind->type;
  m_bitsPerSample = tags.bitsPerSample;
  m_samplesPerPixel = tags.samplesPerPixel;
  m_photometric = tags.photometric;
  m_sampleFormat = tags.sampleFormat;
  m_writing = false;
  m_failed = false;
  constexpr uint32_t kMaxPages = 1u << 24;
  m_pages = 1;
  while (m_pages < kMaxPages && TIFFReadDirectory(m_tiff) == 1) ++m_pages;
  return true;
}

bool CMultiPageTIFFFile::Open(IFileSystem* fs, std::string path) {
  Close();
  if (fs == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, 0x12);
  return file && Open(std::move(file));
}

bool CMultiPageTIFFFile::Open(std::string path) { return Open(fileSystem(), std::move(path)); }

bool CMultiPageTIFFFile::WriteImage(TypedImageView view) {
  if (m_tiff == nullptr || !m_writing || m_failed || !ViewMatches(view, m_width, m_height, m_type))
    return false;
  bool ok = m_pages == 0 || TIFFWriteDirectory(m_tiff) == 1;
  ok = ok && TIFFSetField(m_tiff, TIFFTAG_IMAGEWIDTH, m_width) == 1 &&
       TIFFSetField(m_tiff, TIFFTAG_IMAGELENGTH, m_height) == 1 &&
       TIFFSetField(m_tiff, TIFFTAG_BITSPERSAMPLE, m_bitsPerSample) == 1 &&
       TIFFSetField(m_tiff, TIFFTAG_SAMPLESPERPIXEL, m_samplesPerPixel) == 1 &&
       TIFFSetField(m_tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1 &&
       TIFFSetField(m_tiff, TIFFTAG_PHOTOMETRIC, m_photometric) == 1 &&
       (m_sampleFormat == 0xFFFF || TIFFSetField(m_tiff, TIFFTAG_SAMPLEFORMAT, m_sampleFormat) == 1) &&
       TIFFSetField(m_tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1 &&
       TIFFSetField(m_tiff, TIFFTAG_SOFTWARE, "Vyra Velmora") == 1;
  auto* rows = static_cast<uint8_t*>(view.data);
  for (uint32_t row = 0; ok && row < m_height; ++row)
    ok = TIFFWriteScanline(m_tiff, rows + row * view.rowStride, row, 0) >= 0;
  if (!ok) {
    m_failed = true;
    image::LogFailure("CMultiPageTIFFFile::WriteImage", "cannot write the page");
    return false;
  }
  ++m_pages;
  return true;
}

bool CMultiPageTIFFFile::ReadImage(unsigned index, TypedImageView view) {
  if (m_tiff == nullptr || m_writing || index >= m_pages ||
      !ViewMatches(view, m_width, m_height, m_type) || TIFFSetDirectory(m_tiff, index) != 1)
    return false;
  tiffio::STags tags;
  if (!tiffio::ReadTags(m_tiff, tags) || tags.width != m_width || tags.height != m_height ||
      tags.bitsPerSample != m_bitsPerSample || tags.samplesPerPixel != m_samplesPerPixel ||
      tags.photometric != m_photometric || tags.sampleFormat != m_sampleFormat) {
    image::LogFailure("CMultiPageTIFFFile::ReadImage", "the page differs from the first page");
    return false;
  }
  if (!tiffio::PageDataPlausible(m_tiff, m_file.get(), "CMultiPageTIFFFile::ReadImage")) return false;
  auto* rows = static_cast<uint8_t*>(view.data);
  if (m_type != RGB24) {
    const uint64_t rowBytes = uint64_t(m_width) * DataTypeWidth(m_type);
    if (TIFFIsTiled(m_tiff) || uint64_t(TIFFScanlineSize64(m_tiff)) != rowBytes) return false;
    for (uint32_t row = 0; row < m_height; ++row)
      if (TIFFReadScanline(m_tiff, rows + row * view.rowStride, row, 0) < 0) return false;
    return true;
  }
  const uint64_t pixels = uint64_t(m_width) * m_height;
  try {
    m_scratch.resize(pixels * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  auto* raster = reinterpret_cast<uint32_t*>(m_scratch.data());
  if (TIFFReadRGBAImageOriented(m_tiff, m_width, m_height, raster, ORIENTATION_TOPLEFT, 1) != 1)
    return false;
  for (uint32_t y = 0; y < m_height; ++y) {
    uint8_t* out = rows + y * view.rowStride;
    const uint32_t* in = raster + uint64_t(y) * m_width;
    for (uint32_t x = 0; x < m_width; ++x) {
      out[3 * x] = static_cast<uint8_t>(TIFFGetR(in[x]));
      out[3 * x + 1] = static_cast<uint8_t>(TIFFGetG(in[x]));
      out[3 * x + 2] = static_cast<uint8_t>(TIFFGetB(in[x]));
    }
  }
  return true;
}

bool CMultiPageTIFFFile::Close() {
  bool ok = true;
  if (m_tiff != nullptr) {
    // Flushing writes the last page's directory; the handle's close cannot report that.
    if (m_writing) ok = !m_failed && m_pages > 0 && TIFFFlush(m_tiff) == 1;
    TIFFClose(m_tiff);
    m_tiff = nullptr;
  }
  if (m_file) {
    m_file->Flush();
    if (m_session && m_session->staging) {
      if (ok)
        ok = m_session->staging->Commit(std::move(m_file));
      else
        m_session->staging->Discard(std::move(m_file));
    } else {
      m_file->Close();
    }
    m_file.reset();
  }
  m_session.reset();
  m_scratch.clear();
  m_scratch.shrink_to_fit();
  m_width = m_height = m_pages = 0;
  m_type = InvalidDataType;
  m_bitsPerSample = m_samplesPerPixel = m_photometric = 0;
  m_sampleFormat = 0xFFFF;
  m_writing = m_failed = false;
  return ok;
}

}  // namespace zvk
