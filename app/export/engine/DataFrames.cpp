/*
 * Converts image frames into the samples or text of a data export and writes them to disk.
 * `DataSamples` picks the target type and goes through `convertRow`, which chooses between
 * scaling, saturating and the core conversion; the view it returns suits `WriteDataPng` or
 * `WriteDataTiff`. That view points into the frame or the scratch image, so its source must stay
 * alive and unchanged until the write ends. `WriteFrameCsv` takes the frame directly. One
 * process-wide switch decides whether the float loops start with AVX2.
 */
#include "export/engine/DataFrames.h"

#include "export/engine/RoiCsv.h"
#include "export/engine/ScaleArrayAvx2.h"

#include <zvk/ConvertArray.h>
#include <zvk/CpuFeatures.h>
#include <zvk/File.h>
#include <zvk/Log.h>
#include <zvk/MemFile.h>
#include <zvk/ParallelRanges.h>
#include <zvk/Png.h>
#include <zvk/StagedFile.h>
#include <zvk/Tiff.h>

#include <cmath>
#include <type_traits>

namespace exportengine {

namespace {

// Selects rather than branches, so that the loops vectorise. NaN fails both tests and gives 0.
template <typename F>
uint16_t limitedSample(F v)
{
    const F limited = v >= F(65535) ? F(65535) : (v > F(0) ? v : F(0));
    // The value lies in 0 to 65535 by now, so both casts are defined; the fraction is dropped, and
    // 12.9 gives 12.
    return static_cast<uint16_t>(static_cast<int32_t>(limited));
}

zvk::CAvx2Switch g_scaleAvx2;

// `F` is the type of the arithmetic: an int32 sample is converted to float before it is multiplied
// when `F` is float. Ranges write separate parts of `out`, so they need no lock.
template <typename T, typename F>
void scaleLoop(uint16_t* out, const void* in, unsigned count, F factor)
{
    const T* src = static_cast<const T*>(in);
    // Read once per call, so the ranges of one call use the same loops even if
    // `EnableScaleArrayAvx2` runs meanwhile.
    const bool avx2 = std::is_same_v<T, float> && g_scaleAvx2.enabled();
    zvk::ForEachRange(count, [=](size_t begin, size_t end) {
        size_t i = begin;
        if constexpr (std::is_same_v<T, float>) {
            if (avx2)
                i += avx2::ScaleFloatsTo16(out + begin, src + begin, end - begin, factor);
        }
        // The AVX2 call returns how many elements it did, and this loop takes the rest: after 96
        // of 100 it does 4. Without AVX2 it does the whole range.
        for (; i < end; ++i)
            out[i] = limitedSample(static_cast<F>(src[i]) * factor);
    });
}

// Works like `scaleLoop` without a factor; doubles are compared as doubles and take the portable
// loop.
template <typename T>
void clampToUInt16(uint16_t* out, const void* in, unsigned count)
{
    const T* src = static_cast<const T*>(in);
    const bool avx2 = std::is_same_v<T, float> && g_scaleAvx2.enabled();
    zvk::ForEachRange(count, [=](size_t begin, size_t end) {
        size_t i = begin;
        if constexpr (std::is_same_v<T, float>) {
            if (avx2)
                i += avx2::ClampFloatsTo16(out + begin, src + begin, end - begin);
        }
        for (; i < end; ++i)
            out[i] = limitedSample(src[i]);
    });
}

size_t elementSize(zvk::EDataType type)
{
    switch (type) {
    case zvk::Int8:
    case zvk::UInt8: return 1;
    case zvk::Int16:
    case zvk::UInt16: return 2;
    case zvk::Int32:
    case zvk::UInt32:
    case zvk::Flt32: return 4;
    case zvk::Int64:
    case zvk::UInt64:
    case zvk::Flt64: return 8;
    // A size of 0 marks a type the export cannot convert; `DataSamples` refuses such a frame.
    default: return 0;
    }
}

// One row of `frame` into a row of the target type.
void convertRow(void* out, zvk::EDataType target, bool scaled, const void* in, zvk::EDataType type,
    unsigned count, float factor)
{
    // Meaningful just for a uint16 target. A scaled format has that target too, as `DataSamples`
    // picks float for `FORMAT_TIFF_DATA` alone.
    auto* out16 = static_cast<uint16_t*>(out);
    if (scaled) {
        ScaleArray(out16, {const_cast<void*>(in), type}, count, factor);
    } else if (target == zvk::UInt16 && type == zvk::Flt32) {
        // The core conversion wraps by contract; a data image saturates instead.
        clampToUInt16<float>(out16, in, count);
    } else if (target == zvk::UInt16 && type == zvk::Flt64) {
        clampToUInt16<double>(out16, in, count);
    } else if (type == zvk::UInt64) {
        // The core conversion refuses 64-bit unsigned input.
        const auto* src = static_cast<const uint64_t*>(in);
        for (unsigned i = 0; i < count; ++i) {
            // Any target but float is taken as uint16 here, where 70000 becomes 65535.
            if (target == zvk::Flt32)
                static_cast<float*>(out)[i] = static_cast<float>(src[i]);
            else
                out16[i] = src[i] > 65535 ? 65535 : static_cast<uint16_t>(src[i]);
        }
    } else {
        zvk::ConvertArray({out, target}, {const_cast<void*>(in), type}, count);
    }
}

}  // namespace

void EnableScaleArrayAvx2(bool enable) { g_scaleAvx2.enable(enable); }

void ScaleArray(uint16_t* out, zvk::STypedData in, unsigned count, float factor)
{
    switch (in.type) {
    case zvk::Int8: scaleLoop<int8_t>(out, in.data, count, factor); break;
    case zvk::UInt8: scaleLoop<uint8_t>(out, in.data, count, factor); break;
    case zvk::Int16: scaleLoop<int16_t>(out, in.data, count, factor); break;
    case zvk::UInt16: scaleLoop<uint16_t>(out, in.data, count, factor); break;
    case zvk::Int32: scaleLoop<int32_t>(out, in.data, count, factor); break;
    case zvk::UInt32: scaleLoop<uint32_t>(out, in.data, count, factor); break;
    case zvk::Int64: scaleLoop<int64_t>(out, in.data, count, factor); break;
    case zvk::UInt64: scaleLoop<uint64_t>(out, in.data, count, factor); break;
    case zvk::Flt32: scaleLoop<float>(out, in.data, count, factor); break;
    case zvk::Flt64: scaleLoop<double>(out, in.data, count, double(factor)); break;
    default: break;
    }
}

bool DataSamples(ExportTypes::EEXPORT_FORMAT format, const zvk::TypedImageView& frame, float factor,
    zvk::TypedImage& scratch, zvk::TypedImageView& samples)
{
    using M = ExportTypes;
    const bool scaled = format == M::FORMAT_PNG_DATA_SCALED || format == M::FORMAT_TIFF_DATA_SCALED;
    const bool counts = format == M::FORMAT_PNG_DATA_COUNTS || format == M::FORMAT_TIFF_DATA_COUNTS;
    if (!scaled && !counts && format != M::FORMAT_TIFF_DATA)
        return false;
    const size_t size = elementSize(frame.type);
    // The width limit is there because `convertRow` counts elements in an unsigned; the height
    // needs none, as the row loop counts in 64 bits.
    if (size == 0 || frame.data == nullptr || frame.width == 0 || frame.height == 0 || frame.width > UINT32_MAX)
        return false;
    const zvk::EDataType target = format == M::FORMAT_TIFF_DATA ? zvk::Flt32 : zvk::UInt16;
    // A scaled format never takes this shortcut, since the factor still has to be applied. A
    // uint16 frame 640 pixels wide passes through at a stride of 1280 bytes; at 1344 it is
    // converted into `scratch`.
    if (!scaled && frame.type == target && frame.rowStride == frame.width * size) {
        samples = frame;
        return true;
    }
    if (scratch.type != target || scratch.width != frame.width || scratch.height != frame.height) {
        if (!scratch.Allocate(target, frame.width, frame.height)) {
            zvk::logger().WriteLine("Export: no memory for a data image");
            return false;
        }
    }
    // Packed rows convert as one array, which spreads over the task scheduler.
    if (frame.rowStride == frame.width * size && frame.width * frame.height <= UINT32_MAX) {
        // Relies on `scratch` having packed rows as well. The count must fit an unsigned: 70000 x
        // 70000 is 4.9 billion elements, above the limit of about 4.29 billion, and goes row by
        // row.
        convertRow(scratch.data, target, scaled, frame.data, frame.type,
            static_cast<unsigned>(frame.width * frame.height), factor);
        samples = scratch.view();
        return true;
    }
    for (uint64_t y = 0; y < frame.height; ++y) {
        convertRow(static_cast<uint8_t*>(scratch.data) + y * scratch.rowStride, target, scaled,
            static_cast<const uint8_t*>(frame.data) + y * frame.rowStride, frame.type,
            static_cast<unsigned>(frame.width), factor);
    }
    samples = scratch.view();
    return true;
}

bool WriteDataPng(const std::string& path, const zvk::TypedImageView& samples)
{
    // `SavePNG16` is given no stride, so padded rows would shift the picture.
    if (samples.type != zvk::UInt16 || samples.rowStride != samples.width * 2) {
        zvk::logger().WriteLine("Export: a 16-bit PNG needs packed uint16 samples: " + path);
        return false;
    }
    zvk::CStagedFile staged;
    std::unique_ptr<zvk::IFile> file =
        staged.Open(zvk::fileSystem(), path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
    if (!file) {
        zvk::logger().WriteLine("Export: cannot create " + path);
        return false;
    }
    if (!zvk::SavePNG16(static_cast<uint16_t*>(samples.data), unsigned(samples.width), unsigned(samples.height),
            file.get())) {
        zvk::logger().WriteLine("Export: cannot write " + path);
        // The open file is handed over here, as in `Commit` below, and `file` must not be used
        // afterwards.
        staged.Discard(std::move(file));
        return false;
    }
    return staged.Commit(std::move(file));
}

bool WriteDataTiff(const std::string& path, const zvk::TypedImageView& samples)
{
    zvk::CMultiPageTIFFFile tiff;
    const bool written =
        tiff.Create(path, unsigned(samples.width), unsigned(samples.height), samples.type, false)
        && tiff.WriteImage(samples);
    // `Close` stands first so that it also runs after a failed create or write; with the operands
    // swapped, a failure would skip it.
    if (!tiff.Close() || !written) {
        zvk::logger().WriteLine("Export: cannot write " + path);
        return false;
    }
    return true;
}

bool WriteFrameCsv(const std::string& path, const std::string& header, const zvk::TypedImageView& frame)
{
    // The text is gathered in memory and written in one piece.
    zvk::CMemFile text;
    // The text is complete before the file is opened, so running out of memory here leaves `path`
    // untouched.
    if (!text.WriteString(header) || !WriteFrameCsvRows(text, frame)) {
        zvk::logger().WriteLine("Export: the CSV text of " + path + " does not fit in memory");
        return false;
    }
    zvk::CStagedFile staged;
    std::unique_ptr<zvk::IFile> file =
        staged.Open(zvk::fileSystem(), path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
    if (!file) {
        zvk::logger().WriteLine("Export: cannot create " + path);
        return false;
    }
    // A memory stream holds at most 1 GiB, so its size fits one write.
    if (!file->WriteBytes(text.data(), static_cast<uint32_t>(text.size()))) {
        zvk::logger().WriteLine("Export: cannot write " + path);
        staged.Discard(std::move(file));
        return false;
    }
    return staged.Commit(std::move(file));
}

}  // namespace exportengine
