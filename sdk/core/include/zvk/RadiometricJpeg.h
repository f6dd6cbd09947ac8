#pragma once
/// \file
/// Radiometric JPEG without decoding: finding, typing, extracting and embedding the
/// payload (a complete radiometric data file) that a JPEG carries in APP1 segments.
///
/// Each segment is 0xFF 0xE1, a big-endian length (piece + 10), the header "VYRA", 0,
/// version 1, piece index, last piece index, then one piece of at most 65524 payload
/// bytes; pieces stand in index order, indices wrap modulo 256. The scanners walk the
/// bytes from the stream's current position to its end. A segment length below 2, a
/// radiometric segment too short for its header and one piece byte, a version other than
/// 1 and pieces out of order make the file corrupt: the scan stops and fails.
///
/// Streams are borrowed and never closed; the by-path forms open the path with flags
/// 0x12 (read an existing file) and close it. No state is kept between calls, so calls on
/// different streams may run on different threads. Nothing is logged.

#include "zvk/IFile.h"
#include "zvk/IFileSystem.h"

#include <string>

namespace zvk {

/// True when the stream is a JPEG (0xFF 0xD8) whose first radiometric segment is a valid
/// first piece.
bool IsRadiometricJpeg(IFile* file);
/// `IsRadiometricJpeg` on `path` of `fs`; false when it cannot be opened.
bool IsRadiometricJpeg(IFileSystem* fs, const std::string& path);

/// "unk" for a stream that is not a JPEG (or whose segments are corrupt before anything
/// else is known); "jpeg" for one without a valid radiometric segment before its frame
/// header; otherwise the kind of the payload from its first bytes: "jpeg+vff",
/// "jpeg+ats", "jpeg+aff", "jpeg+ptw" or "jpeg+unk". The text is static.
const char* RadiometricJpegType(IFile* file);
/// `RadiometricJpegType` on `path` of `fs`; null when it cannot be opened.
const char* RadiometricJpegType(IFileSystem* fs, const std::string& path);

/// Copies the payload to `out` from its start and seeks `out` back to its start. True
/// when the file holds one complete, valid payload and every byte was written; false for
/// a stream that is not a JPEG, holds no payload, or whose pieces are corrupt, out of
/// order, incomplete or truncated (`out` may then hold part of the payload).
bool ExtractRadiometricJpeg(IFile* jpeg, IFile* out);
/// `ExtractRadiometricJpeg` on `path` of `fs`; false when it cannot be opened.
bool ExtractRadiometricJpeg(IFileSystem* fs, const std::string& path, IFile* out);

/// Copies the JPEG `in` to `out`, dropping its radiometric segments and writing the
/// payload (GetSize() bytes read from its current position; seek it to its start first)
/// as new ones after the start of image and any leading APP0 and APP1 segments. An empty
/// payload writes no segment and so removes the old ones. Fill bytes (0xFF) before a
/// marker go with it. False when `in` is not a JPEG, is corrupt or has no marker after its
/// application segments, when the payload ends early or exceeds 4 GiB - 1 bytes, or when
/// a write fails; `out` then holds an incomplete copy.
bool EmbedRadiometricJpeg(IFile* payload, IFile* in, IFile* out);

}  // namespace zvk
