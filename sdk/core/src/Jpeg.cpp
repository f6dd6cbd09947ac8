#include "zvk/Jpeg.h"

#include "ImageFileSupport.h"
#include "RadiometricJpegLayout.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <jpeglib.h>
// jpeglib.h first: jerror.h relies on its types.
#include <jerror.h>

// How the libjpeg glue stays safe around longjmp: every operation prepares all C++ state
// first, then runs its libjpeg calls inside RunGuarded, whose setjmp is the target of the
// error exit. The code between (the job functions and the callbacks) holds no object with
// a destructor, and libjpeg's own memory goes with jpeg_destroy_*, which the operation
// calls on both paths. Callbacks that call into C++ catch everything before libjpeg's C
// frames could see an exception.

namespace {

constexpr size_t kStreamBufferSize = 4096;
// The most memory libjpeg may take for one image (whole-image coefficient buffers of
// progressive files are the large part); beyond it the operation fails.
constexpr long kMaxLibraryMemory = 1L << 30;
// Decoded bytes allowed whatever the stream's size, and the most decoded bytes per
// stream byte beyond that. Huffman coding spends at least one bit on every 8 x 8 block
// of a scan, so a real file stays far below the ratio; a header claiming more describes
// pixels the file cannot hold.
constexpr uint64_t kFreeDecodedBytes = uint64_t(64) << 20;
constexpr uint64_t kMaxExpansion = 4096;
// Rows handed to jpeg_read_scanlines at a time.
constexpr JDIMENSION kRowBatch = 16;

// ---- Error record ---------------------------------------------------------------------

struct SErrorRecord {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool ranDry;   // the source delivered nothing and an end of image was made up
  bool damaged;  // picture data was missing or undecodable
};
SErrorRecord* ErrorRecordOf(j_common_ptr cinfo) { return reinterpret_cast<SErrorRecord*>(cinfo->err); }

// Verbose runs get libjpeg's text in the process log; nothing ever goes to stderr.
void LogLibraryMessage(j_common_ptr cinfo) {
  if (!zvk::logger().verbose()) return;
  char text[JMSG_LENGTH_MAX] = {};
  (*cinfo->err->format_message)(cinfo, text);
  try {
    zvk::logger().WriteLine(std::string("JPEG: ") + text);
  } catch (...) {  // a lost warning is no reason to fail the image
  }
}

[[noreturn]] void jpeg_error_exit(j_common_ptr cinfo) {
  SErrorRecord* err = ErrorRecordOf(cinfo);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void jpeg_emit_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output
  SErrorRecord* err = ErrorRecordOf(cinfo);
  switch (err->pub.msg_code) {
    case JWRN_JPEG_EOF:
      err->ranDry = true;
      break;
    // Data that ends inside a scan, codes that decode to nothing and lost restart
    // markers leave blocks of the picture wrong; other warnings (stray bytes between
    // segments, odd versions) leave the pixels intact.
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      err->damaged = true;
      break;
    default:
      break;
  }
  if (err->pub.num_warnings++ == 0) LogLibraryMessage(cinfo);
}

jpeg_error_mgr* InitErrorRecord(SErrorRecord& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = jpeg_error_exit;
  err.pub.emit_message = jpeg_emit_message;
  err.pub.output_message = LogLibraryMessage;
  err.message[0] = '\0';
  err.ranDry = false;
  err.damaged = false;
  return &err.pub;
}

// Runs `body(job)` with the error exit pointed here; false when libjpeg raised an error.
bool RunGuarded(SErrorRecord& err, bool (*body)(void*), void* job) {
  if (setjmp(err.jump) != 0) return false;
  return body(job);
}

// A picture with damaged data, or whose data ran out before the decoder had all of it.
// A single-scan Huffman file that lacks only its end-of-image marker runs dry while
// looking ahead but misses no bits (it would have been reported as damaged), so it still
// counts as whole.
bool Incomplete(const SErrorRecord& err, j_decompress_ptr cinfo) {
  return err.damaged || (err.ranDry && (jpeg_has_multiple_scans(cinfo) || cinfo->arith_code));
}

// ---- Source manager ---------------------------------------------------------------------

struct SSourceManager {
  jpeg_source_mgr pub;
  zvk::IFile* file;
  JOCTET* buffer;
};

void init_source(j_decompress_ptr) {}
void term_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<SSourceManager*>(cinfo->src);
  uint32_t n = 0;
  bool failed = false;
  try {
    n = src->file->Read(src->buffer, kStreamBufferSize);
  } catch (...) {
    failed = true;
  }
  if (failed) ERREXIT(cinfo, JERR_FILE_READ);
  if (n == 0) {
    // An end of image ends decoding; the warning tells the operation the data ran out.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long n) {
  if (n <= 0) return;
  jpeg_source_mgr* src = cinfo->src;
  while (n > static_cast<long>(src->bytes_in_buffer)) {
    n -= static_cast<long>(src->bytes_in_buffer);
    fill_input_buffer(cinfo);
  }
  src->next_input_byte += n;
  src->bytes_in_buffer -= static_cast<size_t>(n);
}

// ---- Destination manager -----------------------------------------------------------------

struct SDestinationManager {
  jpeg_destination_mgr pub;
  JOCTET* buffer;
  zvk::IFile* file;
};

bool WriteAll(zvk::IFile* file, const JOCTET* data, size_t n) {
  try {
    return file->WriteBytes(data, static_cast<uint32_t>(n));
  } catch (...) {
    return false;
  }
}

void init_destination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<SDestinationManager*>(cinfo->dest);
  dest->buffer = static_cast<JOCTET*>(
      (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kStreamBufferSize));
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kStreamBufferSize;
}

boolean empty_output_buffer(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<SDestinationManager*>(cinfo->dest);
  if (!WriteAll(dest->file, dest->buffer, kStreamBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kStreamBufferSize;
  return TRUE;
}

void term_destination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<SDestinationManager*>(cinfo->dest);
  const size_t used = kStreamBufferSize - dest->pub.free_in_buffer;
  if (used > 0 && !WriteAll(dest->file, dest->buffer, used)) ERREXIT(cinfo, JERR_FILE_WRITE);
  bool failed = false;
  try {
    dest->file->Flush();
  } catch (...) {
    failed = true;
  }
  if (failed) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// ---- Decoding -----------------------------------------------------------------------------

void LimitMemory(j_common_ptr cinfo) { cinfo->mem->max_memory_to_use = kMaxLibraryMemory; }

// Reads the header and asks for RGB output; false unless libjpeg can deliver it.
bool ReadRgbHeader(j_decompress_ptr cinfo) {
  if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
  // Four-component (CMYK, YCCK) pictures have no conversion to RGB that all libjpeg
  // versions share.
  if (cinfo->num_components != 1 && cinfo->num_components != 3) return false;
  cinfo->out_color_space = JCS_RGB;
  return true;
}

bool DecodedSizeAllowed(uint64_t width, uint64_t height, int64_t streamBytes) {
  if (!zvk::image::ImageSizeAllowed(width, height)) return false;
  const uint64_t bytes = width * height * 3;  // at most 3 x 2^28 after the check above
  return bytes <= kFreeDecodedBytes || bytes / kMaxExpansion <= uint64_t(std::max<int64_t>(streamBytes, 0));
}

// Delivers every row into `base` (rows `stride` bytes apart); false as soon as the data
// is found damaged or cut short.
bool ReadRows(j_decompress_ptr cinfo, const SErrorRecord& err, uint8_t* base, uint64_t stride) {
  JSAMPROW rows[kRowBatch];
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION first = cinfo->output_scanline;
    const JDIMENSION count = std::min(kRowBatch, cinfo->output_height - first);
    for (JDIMENSION i = 0; i < count; ++i) rows[i] = base + (uint64_t(first) + i) * stride;
    if (jpeg_read_scanlines(cinfo, rows, count) == 0) return false;
    if (Incomplete(err, cinfo)) return false;
  }
  return true;
}

// Writes the payload of the saved radiometric APP1 markers to `out`; true when there is
// none. Corrupt pieces write nothing and fail.
bool CopyPayload(j_decompress_ptr cinfo, zvk::IFile* out) {
  zvk::rjpeg::CPieceSequence pieces;
  uint64_t total = 0;
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    if (m->marker != zvk::rjpeg::kApp1 || !zvk::rjpeg::HasSignature(m->data, m->data_length)) continue;
    if (m->data_length != m->original_length || !pieces.Accept(m->data, m->data_length)) return false;
    total += m->data_length - zvk::rjpeg::kHeaderSize;
  }
  if (pieces.count() != 0 && !pieces.complete()) return false;
  // A memory stream is sized to the payload even when there is none, so that what it held
  // before never passes for the payload of this file.
  if (auto* mem = dynamic_cast<zvk::CMemFile*>(out); mem != nullptr && !mem->SetSize(int64_t(total))) return false;
  if (pieces.count() == 0) return true;
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    if (m->marker != zvk::rjpeg::kApp1 || !zvk::rjpeg::HasSignature(m->data, m->data_length)) continue;
    const uint32_t n = m->data_length - zvk::rjpeg::kHeaderSize;
    if (!out->WriteBytes(m->data + zvk::rjpeg::kHeaderSize, n)) return false;
  }
  return true;
}

struct SHeaderJob {
  jpeg_decompress_struct* cinfo;
  zvk::IFile* file;
};

bool HeaderBody(void* p) {
  auto* job = static_cast<SHeaderJob*>(p);
  jpeg_create_decompress(job->cinfo);
  jpeg_IFile_Source_Manager(job->cinfo, job->file);
  return jpeg_read_header(job->cinfo, TRUE) == JPEG_HEADER_OK;
}

struct SLoadJob {
  jpeg_decompress_struct* cinfo;
  SErrorRecord* err;
  zvk::IFile* file;
  zvk::TypedImage* image;
  zvk::IFile* radiometric;
  int64_t streamBytes;
};

bool LoadBody(void* p) {
  auto* job = static_cast<SLoadJob*>(p);
  j_decompress_ptr cinfo = job->cinfo;
  jpeg_create_decompress(cinfo);
  LimitMemory(reinterpret_cast<j_common_ptr>(cinfo));
  jpeg_save_markers(cinfo, JPEG_COM, 0xFFFF);
  for (int app = 0; app < 16; ++app) jpeg_save_markers(cinfo, JPEG_APP0 + app, 0xFFFF);
  jpeg_IFile_Source_Manager(cinfo, job->file);
  if (!ReadRgbHeader(cinfo) || !DecodedSizeAllowed(cinfo->image_width, cinfo->image_height, job->streamBytes)) {
    return false;
  }
  // A multi-scan picture is read whole by jpeg_start_decompress.
  if (!jpeg_start_decompress(cinfo) || Incomplete(*job->err, cinfo)) return false;
  if (!job->image->Allocate(zvk::RGB24, cinfo->output_width, cinfo->output_height)) return false;
  if (!ReadRows(cinfo, *job->err, static_cast<uint8_t*>(job->image->data), job->image->rowStride)) return false;
  if (job->radiometric != nullptr && !CopyPayload(cinfo, job->radiometric)) return false;
  jpeg_finish_decompress(cinfo);
  return true;
}

struct SMemoryJob {
  jpeg_decompress_struct* cinfo;
  SErrorRecord* err;
  uint8_t* dst;
  size_t dstSize;
  const unsigned char* src;
  size_t srcSize;
};

bool MemoryBody(void* p) {
  auto* job = static_cast<SMemoryJob*>(p);
  j_decompress_ptr cinfo = job->cinfo;
  jpeg_create_decompress(cinfo);
  LimitMemory(reinterpret_cast<j_common_ptr>(cinfo));
  jpeg_mem_src(cinfo, job->src, job->srcSize);
  if (!ReadRgbHeader(cinfo)) return false;
  // Both extents are below 2^16, so the product cannot wrap in 64 bits.
  const uint64_t rowBytes = uint64_t(cinfo->image_width) * 3;
  if (rowBytes * cinfo->image_height > job->dstSize) return false;
  if (!jpeg_start_decompress(cinfo) || Incomplete(*job->err, cinfo)) return false;
  if (!ReadRows(cinfo, *job->err, job->dst, rowBytes)) return false;
  jpeg_finish_decompress(cinfo);
  return true;
}

// ---- Encoding -----------------------------------------------------------------------------

bool ViewEncodable(const zvk::TypedImageView& view) {
  return view.type == zvk::RGB24 && view.data != nullptr && view.width >= 1 && view.height >= 1 &&
         view.width <= uint64_t(JPEG_MAX_DIMENSION) && view.height <= uint64_t(JPEG_MAX_DIMENSION) &&
         view.rowStride >= view.width * 3;
}

// The "quality" option when it holds an integer from 0 to 100, else -1 (libjpeg's default).
int QualityOption(zvk::CPropertyArray& options) {
  zvk::CPropertyArray::CEntry entry = options["quality"];
  if (!entry.exists()) return -1;
  try {
    const int quality = entry;
    return quality >= 0 && quality <= 100 ? quality : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

struct SSaveJob {
  jpeg_compress_struct* cinfo;
  const zvk::TypedImageView* view;
  zvk::IFile* file;
  zvk::IFile* payload;
  uint64_t payloadSize;
  int quality;
};

// Writes the payload as radiometric APP1 markers; false when it cannot be read whole.
bool WritePayload(j_compress_ptr cinfo, zvk::IFile* payload, uint64_t size) {
  const uint64_t pieces = zvk::rjpeg::PieceCount(size);
  auto* buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, zvk::rjpeg::kHeaderSize + zvk::rjpeg::kMaxPiece));
  for (uint64_t i = 0; i < pieces; ++i) {
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(zvk::rjpeg::kMaxPiece, size - i * zvk::rjpeg::kMaxPiece));
    zvk::rjpeg::FillHeader(buffer, i, pieces);
    if (!payload->ReadBytes(buffer + zvk::rjpeg::kHeaderSize, n)) return false;
    jpeg_write_marker(cinfo, zvk::rjpeg::kApp1, buffer, n + zvk::rjpeg::kHeaderSize);
  }
  return true;
}

bool SaveBody(void* p) {
  auto* job = static_cast<SSaveJob*>(p);
  j_compress_ptr cinfo = job->cinfo;
  const zvk::TypedImageView& view = *job->view;
  jpeg_create_compress(cinfo);
  cinfo->image_width = static_cast<JDIMENSION>(view.width);
  cinfo->image_height = static_cast<JDIMENSION>(view.height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  if (job->quality >= 0) jpeg_set_quality(cinfo, job->quality, TRUE);
  auto* rows = static_cast<JSAMPROW*>((*cinfo->mem->alloc_large)(reinterpret_cast<j_common_ptr>(cinfo),
                                                                   JPOOL_PERMANENT, view.height * sizeof(JSAMPROW)));
  for (uint64_t r = 0; r < view.height; ++r) rows[r] = static_cast<JSAMPLE*>(view.data) + r * view.rowStride;
  jpeg_IFile_Destination_Manager(cinfo, job->file);
  jpeg_start_compress(cinfo, TRUE);
  if (job->payload != nullptr && !WritePayload(cinfo, job->payload, job->payloadSize)) return false;
  if (jpeg_write_scanlines(cinfo, rows, cinfo->image_height) != cinfo->image_height) return false;
  jpeg_finish_compress(cinfo);
  return true;
}

bool Save(const zvk::TypedImageView& view, zvk::IFile* file, zvk::IFile* payload, zvk::CPropertyArray& options) {
  if (file == nullptr || !ViewEncodable(view)) return false;
  SSaveJob job{nullptr, &view, file, payload, 0, QualityOption(options)};
  if (payload != nullptr) {
    const int64_t size = payload->GetSize();
    if (size < 0 || size > int64_t(UINT32_MAX)) return false;
    job.payloadSize = uint64_t(size);
  }
  SErrorRecord err;
  jpeg_compress_struct cinfo{};
  cinfo.err = InitErrorRecord(err);
  job.cinfo = &cinfo;
  const bool ok = RunGuarded(err, SaveBody, &job);
  jpeg_destroy_compress(&cinfo);
  return ok;
}

}  // namespace

// ---- Manager installers ---------------------------------------------------------------------

void jpeg_IFile_Source_Manager(jpeg_decompress_struct* cinfo, zvk::IFile* file) {
  auto* src = reinterpret_cast<SSourceManager*>(cinfo->src);
  if (src == nullptr || src->pub.init_source != init_source) {
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
    src = static_cast<SSourceManager*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, sizeof(SSourceManager)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(common, JPOOL_PERMANENT, kStreamBufferSize));
    cinfo->src = &src->pub;
  }
  src->pub.init_source = init_source;
  src->pub.fill_input_buffer = fill_input_buffer;
  src->pub.skip_input_data = skip_input_data;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = term_source;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->file = file;
}

void jpeg_IFile_Destination_Manager(jpeg_compress_struct* cinfo, zvk::IFile* file) {
  auto* dest = reinterpret_cast<SDestinationManager*>(cinfo->dest);
  if (dest == nullptr || dest->pub.init_destination != init_destination) {
    dest = static_cast<SDestinationManager*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SDestinationManager)));
    cinfo->dest = &dest->pub;
  }
  dest->pub.init_destination = init_destination;
  dest->pub.empty_output_buffer = empty_output_buffer;
  dest->pub.term_destination = term_destination;
  dest->buffer = nullptr;
  dest->file = file;
}

namespace zvk {

bool IsJPEG(IFile* file) {
  if (file == nullptr) return false;
  SErrorRecord err;
  jpeg_decompress_struct cinfo{};
  cinfo.err = InitErrorRecord(err);
  SHeaderJob job{&cinfo, file};
  const bool ok = RunGuarded(err, HeaderBody, &job);
  jpeg_destroy_decompress(&cinfo);
  file->SeekToBegin();
  return ok;
}

bool LoadJPEG(IFile* file, TypedImage& image, IFile* radiometric) {
  if (file == nullptr) return false;
  SErrorRecord err;
  jpeg_decompress_struct cinfo{};
  cinfo.err = InitErrorRecord(err);
  SLoadJob job{&cinfo, &err, file, &image, radiometric, file->GetRemaining()};
  const bool ok = RunGuarded(err, LoadBody, &job);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

bool RadiometricJPEG(IFile* file, IFile* out) {
  if (file == nullptr || out == nullptr || !IsJPEG(file)) return false;
  out->SeekToBegin();
  TypedImage picture;
  const bool decoded = LoadJPEG(file, picture, out);
  out->SeekToBegin();
  return decoded && out->GetSize() > 3864;
}

bool RadiometricJPEG(IFileSystem* fs, const std::string& path, IFile* out) {
  if (fs == nullptr || out == nullptr) return false;
  std::unique_ptr<IFile> file = fs->OpenFile(path, IFileSystem::kRead | IFileSystem::kOpenExisting);
  if (!file || !IsJPEG(file.get())) return false;
  out->SeekToBegin();
  TypedImage picture;
  const bool decoded = LoadJPEG(file.get(), picture, out);
  file->Close();
  file.reset();
  out->SeekToBegin();
  return decoded && out->GetSize() > 3864;
}

bool JpegDecode(void* dst, size_t dstSize, const void* src, size_t srcSize) {
  if (dst == nullptr || src == nullptr || srcSize > 0xFFFFFFFFu) return false;
  SErrorRecord err;
  jpeg_decompress_struct cinfo{};
  cinfo.err = InitErrorRecord(err);
  SMemoryJob job{&cinfo, &err, static_cast<uint8_t*>(dst), dstSize, static_cast<const unsigned char*>(src), srcSize};
  const bool ok = RunGuarded(err, MemoryBody, &job);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

bool SaveJPEG(const TypedImageView& view, IFile* file, CPropertyArray options) {
  return Save(view, file, nullptr, options);
}

bool SaveJPEG(const TypedImageView& view, IFile* file, IFile* payload, CPropertyArray options) {
  if (payload == nullptr) return false;
  return Save(view, file, payload, options);
}

}  // namespace zvk
