#pragma once
// Layout of the binary Kelo calibration: the header and the sizes the reader checks
// counts against before it allocates anything for them. Private to the kelo folder.

#include <cstdint>

namespace zvk::kelo {

/// The eight header bytes; readers compare only bytes 4 to 7.
inline constexpr char kBinaryMagic[8] = {'_', '_', '_', '_', 'K', 'E', 'L', 'O'};
/// The word after the magic; any other value makes the file unreadable.
inline constexpr uint16_t kFormatWord = 0;
/// Sections 1 to 8 follow section 0, each present only while bytes remain before it.
inline constexpr int kLastSection = 8;
/// The value section 6 holds; readers pass over it.
inline constexpr uint32_t kSection6Value = 8;

// Smallest stored size of one repeated item, so that a count can be refused when even
// that many of the smallest items could not fit in the bytes that remain.

/// Section 0: ArchiveString (at least its one-byte length) and BOOL.
inline constexpr uint64_t kMinResponseEntryBytes = 1 + 4;
/// Section 0 page record with no points and an empty lookup table.
inline constexpr uint64_t kMinPageRecordBytes = 1 + 4 + 4 + 4 + 3 * 8 + 4 + 2 * 8 + 4 + 4 * 8 + 2 * 8 + 4 + 4;
/// Section 0 point: five doubles and the Bool.
inline constexpr uint64_t kEnabledPointBytes = 5 * 8 + 1;
/// Section 0 lookup entry: one radiance and one temperature.
inline constexpr uint64_t kLookupEntryBytes = 2 * 8;
/// Section 1 per enabled point: DWORD type and three doubles.
inline constexpr uint64_t kReflectedBytes = 4 + 3 * 8;
/// Section 2 point: five doubles, the Bool, the DWORD type and three doubles.
inline constexpr uint64_t kDisabledPointBytes = kEnabledPointBytes + kReflectedBytes;
/// Section 3 curve sample: wavelength and value.
inline constexpr uint64_t kCurveSampleBytes = 2 * 8;
/// Section 3 atmosphere sample: wavelength, transmission and path radiance.
inline constexpr uint64_t kModtranSampleBytes = 3 * 8;
/// Section 4 image entry without its pixels: five DWORDs.
inline constexpr uint64_t kOldImageHeaderBytes = 5 * 4;
/// Section 5 tag: two empty Strings.
inline constexpr uint64_t kMinTagBytes = 2 * 4;
/// Section 8 image entry without its pixels: four DWORDs, the type byte, reserved, size.
inline constexpr uint64_t kImageHeaderBytes = 4 * 4 + 1 + 4 + 4;

}  // namespace zvk::kelo
