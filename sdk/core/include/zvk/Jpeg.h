#pragma once
/// \file
/// JPEG through libjpeg over the system's byte streams: recognising, decoding to RGB24
/// (from a stream or from memory), encoding RGB24 views, and the radiometric JPEG whose
/// APP1 segments carry a radiometric data file (see zvk/RadiometricJpeg.h for the layout
/// and the scanners that need no decoding).
///
/// Every operation creates its own libjpeg objects, so calls on different streams may run
/// on different threads. A libjpeg error never ends the process: the operation returns
/// false. Nothing is logged; libjpeg's warnings reach the process log only when it is
/// verbose. Streams are borrowed and never closed.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"
#include "zvk/PropertyArray.h"
#include "zvk/TypedData.h"

#include <cstddef>
#include <string>

struct jpeg_compress_struct;
struct jpeg_decompress_struct;

namespace zvk {

/// True when libjpeg reads a complete header (with an image) from the stream's position.
/// The stream is sought to its start afterwards, whatever the result.
bool IsJPEG(IFile* file);

/// Decodes the JPEG at the stream's position into `image` as RGB24 (greyscale becomes
/// three equal channels; four-component images are refused). When `radiometric` is given,
/// the radiometric payload is written to it at its position (a CMemFile is first sized to
/// the payload, so a file without one leaves a CMemFile empty and any other stream as it
/// was); a file whose pieces are corrupt makes the call fail.
///
/// False for a corrupt picture: a libjpeg error, or data that libjpeg reports missing
/// inside a scan, undecodable or out of step with its restart markers (stray bytes
/// between segments are only warned about). False for a truncated picture, except a
/// single-scan one that lacks only its end-of-image marker. False for images above 2^28
/// pixels, for images whose decoded size exceeds 64 MiB and 4096 times the bytes the
/// stream holds (no real encoding compresses that far), and on a failed payload write.
/// After a failure past the header, `image` may hold the new buffer with the rows decoded
/// so far.
bool LoadJPEG(IFile* file, TypedImage& image, IFile* radiometric = nullptr);

/// True when the stream is a JPEG carrying more than 3864 payload bytes; the payload is
/// then in `out`, which is sought to its start. The picture is decoded and discarded.
bool RadiometricJPEG(IFile* file, IFile* out);
/// `RadiometricJPEG` on `path` of `fs` (opened with flags 0x12, closed as soon as the
/// picture is decoded); false when it cannot be opened.
bool RadiometricJPEG(IFileSystem* fs, const std::string& path, IFile* out);

/// Decodes the JPEG of `srcSize` bytes at `src` into `dst` as RGB24 rows of width x 3
/// bytes without gaps. False when `srcSize` exceeds 0xFFFFFFFF, when `dstSize` is below
/// width x height x 3 (checked before anything is decoded), or for a corrupt or truncated
/// picture as LoadJPEG judges it.
bool JpegDecode(void* dst, size_t dstSize, const void* src, size_t srcSize);

/// Encodes an RGB24 view (1 to 65500 pixels each way, row stride at least width x 3).
/// The option "quality" (an integer 0 to 100) sets the quality; anything else, or no
/// option, keeps libjpeg's default of 75. False for a view of another element type, an
/// unusable view, a libjpeg error or a failed write (the stream then holds part of the
/// file).
bool SaveJPEG(const TypedImageView& view, IFile* file, CPropertyArray options);

/// As above, with the payload (GetSize() bytes read from its current position; seek it to
/// its start first) written as radiometric APP1 segments right after the JFIF header.
/// False also when the payload ends early or exceeds 4 GiB - 1 bytes.
bool SaveJPEG(const TypedImageView& view, IFile* file, IFile* payload, CPropertyArray options);

}  // namespace zvk

/// Makes libjpeg read from `file` (from its position, 4096 bytes at a time; the end of the
/// stream reads as an end-of-image marker). Call after jpeg_create_decompress and under
/// the caller's error handling; the manager lives in the decompressor's permanent pool.
void jpeg_IFile_Source_Manager(jpeg_decompress_struct* cinfo, zvk::IFile* file);

/// Makes libjpeg write to `file` (at its position, 4096 bytes at a time, flushing the
/// stream at the end); a short write raises libjpeg's write error. Call after
/// jpeg_create_compress and under the caller's error handling.
void jpeg_IFile_Destination_Manager(jpeg_compress_struct* cinfo, zvk::IFile* file);
