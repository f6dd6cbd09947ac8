/*
 * Writes pixel values as comma-separated rows, either for a whole frame or for the bounding box of
 * a mask. The box is found first, then its cells go row by row into a text buffer that reaches the
 * file in large blocks. Because of that buffer a write error can surface some rows late, and the
 * last rows reach the file only through the final flush. Failures are logged and end the export,
 * but blocks written before them stay in the file.
 */
#include "export/engine/RoiCsv.h"

#include <zvk/Format.h>
#include <zvk/IFile.h>
#include <zvk/Log.h>

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace exportengine {

namespace {

// Rows are gathered in a buffer and written in blocks of about this many bytes.
constexpr size_t kFlushBytes = 1 << 16;

struct SBox {
    uint32_t left, top, right, bottom;  // inclusive
};

// Any non-zero mask byte counts as inside; a mask without one gives no box. Pixels (3,1) and (2,2)
// give left 2, top 1, right 3, bottom 2.
std::optional<SBox> maskBox(const zvk::reduce::SRoi& roi)
{
    std::optional<SBox> box;
    for (uint32_t y = 0; y < roi.bitmaskHeight; ++y) {
        const uint8_t* row = roi.bitmask.get() + size_t(y) * roi.bitmaskStride;
        for (uint32_t x = 0; x < roi.bitmaskWidth; ++x) {
            if (!row[x])
                continue;
            if (!box)
                box = SBox{x, y, x, y};
            box->left = std::min(box->left, x);
            box->right = std::max(box->right, x);
            // Rows are scanned downward, so the latest hit is the lowest and `top` keeps the first
            // hit's row.
            box->bottom = y;
        }
    }
    return box;
}

// Collects rows as text for one file. It has no flushing destructor, so the caller must end with
// `flush` or lose the buffered rows.
class CRowWriter {
public:
    explicit CRowWriter(zvk::IFile& file)
        : m_file(file)
    {
    }
    void value(bool first, double v)
    {
        if (!first)
            m_text += ',';
        fmt::format_to(std::back_inserter(m_text), "{:e}", v);
    }
    // An empty cell is just its separator: empty, 1.5, empty becomes ",1.500000e+00,".
    void empty(bool first)
    {
        if (!first)
            m_text += ',';
    }
    // The size is tested after a whole row, so blocks end at row ends and may exceed the limit by
    // part of a row. True may only mean that the row is buffered.
    bool endRow()
    {
        m_text += "\r\n";
        return m_text.size() < kFlushBytes || flush();
    }
    bool flush()
    {
        const bool ok = m_file.WriteString(m_text);
        m_text.clear();
        return ok;
    }

private:
    zvk::IFile& m_file;
    std::string m_text;
};

// Steps by `rowStride` in bytes and only then reads by element type, since rows may carry padding.
// It does no bounds check; the callers keep x and y inside the frame.
double frameValue(const zvk::TypedImageView& frame, uint64_t x, uint64_t y)
{
    const auto* row = static_cast<const uint8_t*>(frame.data) + y * frame.rowStride;
    return zvk::TypedDataSpan{frame.type, row, frame.width}.getAt(x);
}

bool writeWholeFrame(CRowWriter& out, const zvk::TypedImageView& frame)
{
    for (uint64_t y = 0; y < frame.height; ++y) {
        for (uint64_t x = 0; x < frame.width; ++x)
            out.value(x == 0, frameValue(frame, x, y));
        if (!out.endRow())
            return false;
    }
    return true;
}

// Returns false so that callers can log and fail in one expression.
bool fail(const char* why)
{
    zvk::logger().WriteLine(std::string("ROI CSV export: ") + why);
    return false;
}

}  // namespace

std::string CsvUnitsLine(zvk::EUnit unit, zvk::ETempType scale)
{
    switch (unit) {
    case zvk::RADIANCE_USER:
    case zvk::RADIANCE_FACTORY: return "Units = Radiance\r\n";
    case zvk::TEMPERATURE_USER:
    case zvk::TEMPERATURE_FACTORY:
        switch (scale) {
        case zvk::Celsius: return "Units = Temperature (C)\r\n";
        case zvk::Fahrenheit: return "Units = Temperature (F)\r\n";
        case zvk::Kelvin: return "Units = Temperature (K)\r\n";
        case zvk::Rankine: return "Units = Temperature (R)\r\n";
        default: return "Units = Temperature\r\n";
        }
    case zvk::OBJECT_SIGNAL: return "Units = ObjectSignal\r\n";
    default: return "Units = Counts\r\n";
    }
}

bool WriteRoiCsvRows(zvk::IFile& file, const zvk::reduce::SRoi& roi, const zvk::TypedImageView& frame)
{
    if (!roi.bitmask)
        return WriteFrameCsvRows(file, frame);
    CRowWriter out(file);
    const std::optional<SBox> box = maskBox(roi);
    if (!box)
        return out.flush() || fail("the file could not be written");
    const bool own = roi.useOwnValues;
    // Advances on inside pixels only: mask row 1 0 1 takes values[0], leaves a gap, then takes
    // values[1]. Surplus values are ignored.
    size_t next = 0;
    for (uint32_t y = box->top; y <= box->bottom; ++y) {
        const uint8_t* mask = roi.bitmask.get() + size_t(y) * roi.bitmaskStride;
        for (uint32_t x = box->left; x <= box->right; ++x) {
            const bool first = x == box->left;
            if (!mask[x]) {
                out.empty(first);
            } else if (own) {
                if (next >= roi.values.size())
                    return fail("the ROI's own values end before its mask");
                out.value(first, roi.values[next++]);
            } else {
                // Tested per inside pixel, so a mask larger than the frame is accepted while its
                // set pixels lie within the frame.
                if (x >= frame.width || y >= frame.height)
                    return fail("the ROI's mask reaches outside the frame");
                out.value(first, frameValue(frame, x, y));
            }
        }
        if (!out.endRow())
            return fail("a row could not be written");
    }
    return out.flush() || fail("a row could not be written");
}

bool WriteFrameCsvRows(zvk::IFile& file, const zvk::TypedImageView& frame)
{
    CRowWriter out(file);
    return (writeWholeFrame(out, frame) && out.flush()) || fail("a row could not be written");
}

}  // namespace exportengine
