/*
 * Writes uncompressed 24-bit frames into an AVI file made of one or more RIFF segments. PlanAvi()
 * works out how many frames fit each segment, and Open() writes the headers with empty counts and
 * remembers their positions. AddFrame() appends frames and lets CloseSegment() add the indexes and
 * fill in the sizes when a segment is full. Finish() rewrites the headers with the real counts,
 * then commits or discards the file. A failed write clears m_ok, which stops further writes and
 * makes Finish() fail.
 */
#include "export/engine/AviWriter.h"

#include "export/engine/MovieFrames.h"

#include <zvk/Format.h>
#include <zvk/Log.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace exportengine {

namespace {

// The segment's own framing ("RIFF", size, "AVIX", "LIST", size, "movi") and the first
// segment's headers, both taken from a segment's byte budget.
constexpr uint32_t kSegmentFraming = 24;
// Leaves out the super index, whose length depends on the number of segments; PlanAvi() adds that
// separately.
constexpr uint32_t kFirstSegmentHead = 492;

// Header fields hold what fits: a value beyond a field saturates instead of wrapping.
uint32_t saturatedU32(double value)
{
    // Written as a negated test so that NaN also gives 0. The upper test matters as well, since
    // casting a double that does not fit the integer is undefined.
    if (!(value > 0.0))
        return 0;
    return value >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : static_cast<uint32_t>(value);
}

// A width of 40000 is stored as 32767 here; the other headers carry the full size in 32 bits.
int16_t saturatedI16(uint32_t value) { return static_cast<int16_t>(std::min<uint32_t>(value, 32767)); }

// Builds header bytes with the low byte first on any host, as AVI requires: u32(260) appends 4, 1,
// 0, 0. Calls chain, and take() moves the bytes out.
class CBytes {
public:
    CBytes& fourcc(const char* code)
    {
        m_bytes.insert(m_bytes.end(), code, code + 4);
        return *this;
    }
    CBytes& u8(uint8_t v)
    {
        m_bytes.push_back(v);
        return *this;
    }
    CBytes& u16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    CBytes& u32(uint32_t v) { return u16(uint16_t(v)).u16(uint16_t(v >> 16)); }
    CBytes& u64(uint64_t v) { return u32(uint32_t(v)).u32(uint32_t(v >> 32)); }
    CBytes& zeros(size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

// Rounds the frames after the first segment up to whole segments: 250 frames with 100 in the first
// and 120 in later ones leave 150, so 3 segments. `later` must not be 0.
uint32_t segmentsFor(uint32_t total, uint32_t first, uint32_t later)
{
    return total <= first ? 1 : 1 + (total - first + later - 1) / later;
}

}  // namespace

bool PlanAvi(uint32_t width, uint32_t height, uint32_t total, SAviPlan& plan, uint32_t segmentBytes)
{
    plan = {};
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const uint64_t rowBytes = (uint64_t{width} * 3 + 3) / 4 * 4;
    const uint64_t frameBytes = rowBytes * height;
    const uint64_t chunkBytes = frameBytes + 8;
    const uint64_t limit = uint64_t{segmentBytes} - kSegmentFraming;
    // One frame with its chunk head and index must fit a segment. The budget test also covers the
    // subtraction above, which wraps for a budget below 24. A chunk that passes is smaller than
    // the 32-bit budget, so its size fits the plan's field.
    if (width == 0 || height == 0 || segmentBytes <= kFirstSegmentHead || chunkBytes + 8 + 32 > limit)
        return false;
    // The largest count whose chunks and index entries (8 bytes each, 32 of header) fit.
    const uint64_t later = (limit - 32) / (chunkBytes + 8);
    // A first estimate that leaves out the indexes; the loop below lowers it until they fit too.
    uint64_t first = (uint64_t{segmentBytes} - kFirstSegmentHead) / chunkBytes;
    if (later == 0 || first == 0)
        return false;
    uint64_t segments = 0;
    const auto recount = [&] {
        if (total <= first) {
            first = total;
            segments = 1;
        } else {
            segments = segmentsFor(total, uint32_t(first), uint32_t(later));
        }
    };
    recount();
    // The 72 bytes are the heads of the super index (32), the standard index (32) and the old
    // index (8). Each frame adds 8 + 16 index bytes, each segment 16 in the super index. Counting
    // `later` frames is enough, as a first count that passes is never above it. Lowering `first`
    // can add a segment, hence the recount.
    while (first > 0 && chunkBytes * first + 492 + 72 + 8 * (3 * later + 2 * segments) > segmentBytes) {
        --first;
        recount();
    }
    // A total of 0 is accepted and planned as one empty segment.
    if (first == 0 && total > 0)
        return false;
    plan.rowBytes = uint32_t(rowBytes);
    plan.frameBytes = uint32_t(frameBytes);
    plan.chunkBytes = uint32_t(chunkBytes);
    plan.firstFrames = uint32_t(first);
    plan.laterFrames = uint32_t(later);
    plan.segments = uint32_t(segments);
    return true;
}

bool CAviWriter::Open(const std::string& path, uint32_t width, uint32_t height, float fps, uint32_t total,
    QString& error, uint32_t segmentBytes)
{
    // Cleared first, so that after a failed Open() both AddFrame() and Finish() just return false.
    m_ok = false;
    m_started = false;
    if (!(fps > 0.0f) || !std::isfinite(fps)) {
        zvk::logger().WriteLine(zvk::Format("Export: a movie at {} frames per second cannot be written", double(fps)));
        error = QCoreApplication::translate("DocumentModelWorker", "The frame rate must be above 0.");
        return false;
    }
    if (!PlanAvi(width, height, total, m_plan, segmentBytes)) {
        zvk::logger().WriteLine(zvk::Format("Export: a movie of {} x {} frames cannot be written", width, height));
        error = QCoreApplication::translate("DocumentModelWorker", "The frames are too large for a movie.");
        return false;
    }
    if (!m_output.Reserve(path) || !m_file.Open(m_output.path(), zvk::IFileSystem::kWrite | zvk::IFileSystem::kCreateAlways)) {
        error = QCoreApplication::translate("DocumentModelWorker", "The movie file cannot be created.");
        return false;
    }
    m_ok = true;
    m_started = true;
    m_width = width;
    m_height = height;
    // At 12.5 frames per second this is 80000 microseconds, and m_rate is 12500 over the scale of
    // 1000 in the stream header. The rate is kept at 1 or more so that a very slow movie does not
    // get a rate of 0.
    m_microsPerFrame = saturatedU32(1000000.0 / double(fps));
    m_maxBytesPerSecond = saturatedU32(double(float(m_plan.frameBytes) * fps));
    m_rate = std::max<uint32_t>(1, saturatedU32(double(fps * 1000.0f)));
    // Sized for the planned segments, not the written ones, so Finish() can rewrite the super
    // index in place without moving the frames.
    m_superIndexBytes = 32 + 16 * m_plan.segments;
    m_segmentEntries.clear();
    m_standardIndex.clear();
    m_standardIndex.reserve(2 * size_t{std::max(m_plan.firstFrames, m_plan.laterFrames)});
    m_legacyIndex.clear();
    m_legacyIndex.reserve(m_plan.firstFrames);
    m_frame.assign(m_plan.frameBytes, 0);
    m_firstTotal = 0;
    m_extendedTotal = 0;
    m_legacyActive = true;
    m_framesLeft = m_plan.firstFrames;

    const uint32_t s = m_superIndexBytes;
    // Position of the RIFF size field, right after the four letters. It is written as 0 and filled
    // in by CloseSegment().
    m_segmentPos = 4;
    // The list size is 4 for its name, 64 for the main header, s + 124 for the stream list and 268
    // for the extended list, together s + 460. Changing a header's length means changing these
    // sums and kFirstSegmentHead.
    Put(CBytes().fourcc("RIFF").u32(0).fourcc("AVI ").fourcc("LIST").u32(s + 460).fourcc("hdrl").take());
    m_mainHeaderPos = m_file.GetPosition();
    Put(MainHeader());
    Put(CBytes().fourcc("LIST").u32(s + 116).fourcc("strl").fourcc("strh").u32(56).take());
    m_streamHeaderPos = m_file.GetPosition();
    Put(StreamHeader());
    Put(CBytes()
            .fourcc("strf").u32(40).u32(40).u32(width).u32(height).u16(1).u16(24).u32(0).u32(m_plan.frameBytes)
            .u32(0).u32(0).u32(0).u32(0)
            .take());
    m_superIndexPos = m_file.GetPosition();
    Put(SuperIndex());
    Put(CBytes().fourcc("LIST").u32(260).fourcc("odml").fourcc("dmlh").u32(248).take());
    m_extendedHeaderPos = m_file.GetPosition();
    Put(ExtendedHeader());
    Put(CBytes().fourcc("LIST").take());
    // Points at the size field of the frame list; its name follows 4 bytes later, and index
    // offsets are counted from that name.
    m_moviPos = m_file.GetPosition();
    Put(CBytes().u32(0).fourcc("movi").take());
    m_segmentOpen = true;
    return m_ok;
}

std::vector<uint8_t> CAviWriter::MainHeader() const
{
    // Holds the frame count of the first segment only; the count over all segments goes into the
    // stream and extended headers.
    return CBytes()
        .fourcc("avih").u32(56).u32(m_microsPerFrame).u32(m_maxBytesPerSecond).u32(0).u32(0x10).u32(m_firstTotal)
        .u32(0).u32(1).u32(m_plan.frameBytes).u32(m_width).u32(m_height).zeros(16)
        .take();
}

std::vector<uint8_t> CAviWriter::StreamHeader() const
{
    return CBytes()
        .fourcc("vids").zeros(4).u32(0).u16(0).u16(0).u32(0).u32(1000).u32(m_rate).u32(0).u32(m_extendedTotal)
        .u32(m_plan.frameBytes).u32(0).u32(0).u16(0).u16(0).u16(uint16_t(saturatedI16(m_width)))
        .u16(uint16_t(saturatedI16(m_height)))
        .take();
}

std::vector<uint8_t> CAviWriter::ExtendedHeader() const { return CBytes().u32(m_extendedTotal).zeros(244).take(); }

std::vector<uint8_t> CAviWriter::SuperIndex() const
{
    CBytes bytes;
    bytes.fourcc("indx").u32(m_superIndexBytes - 8).u16(4).u8(0).u8(0).u32(uint32_t(m_segmentEntries.size()))
        .fourcc("00db").zeros(12);
    for (const SSegmentEntry& entry : m_segmentEntries)
        bytes.u64(entry.offset).u32(entry.size).u32(entry.duration);
    // Entries for segments not written are zeroed, so the chunk keeps its length when a movie ends
    // early.
    bytes.zeros(16 * (m_plan.segments - m_segmentEntries.size()));
    return bytes.take();
}

void CAviWriter::Put(const void* data, size_t size)
{
    // One refused write makes the whole movie a failure; later writes are not tried.
    if (m_ok && m_file.Write(data, uint32_t(size)) != size)
        m_ok = false;
}

void CAviWriter::Put(const std::vector<uint8_t>& bytes) { Put(bytes.data(), bytes.size()); }

// Leaves the file position just behind the patched bytes, so SeekEnd() must follow before anything
// is appended.
void CAviWriter::PutAt(int64_t position, const std::vector<uint8_t>& bytes)
{
    if (m_ok && m_file.Seek(position, 1) != position)
        m_ok = false;
    Put(bytes);
}

void CAviWriter::SeekEnd()
{
    if (m_ok && m_file.Seek(0, 3) < 0)
        m_ok = false;
}

// Called when a frame arrives and not when the previous segment closes, so a movie that ends on a
// full segment gets no empty one after it.
void CAviWriter::OpenSegment()
{
    Put(CBytes().fourcc("RIFF").take());
    m_segmentPos = m_file.GetPosition();
    Put(CBytes().u32(0).fourcc("AVIX").fourcc("LIST").take());
    m_moviPos = m_file.GetPosition();
    Put(CBytes().u32(0).fourcc("movi").take());
    m_segmentOpen = true;
}

bool CAviWriter::AddFrame(const QImage& image)
{
    if (!m_ok)
        return false;
    // A frame that does not match is refused without clearing m_ok, so the movie itself stays
    // usable.
    if (image.format() != QImage::Format_RGB888 || uint32_t(image.width()) != m_width
        || uint32_t(image.height()) != m_height) {
        zvk::logger().WriteLine("Export: a movie frame does not match the movie's size");
        return false;
    }
    // Every planned segment is full: more frames than the run announced.
    if ((m_segmentOpen && m_framesLeft == 0) || (!m_segmentOpen && m_segmentEntries.size() >= m_plan.segments)) {
        zvk::logger().WriteLine("Export: the movie holds every frame it was planned for");
        return false;
    }
    // The source stride is passed separately because QImage pads its rows; m_frame is one buffer
    // reused for each frame.
    FlipRgbToBgr(image.constBits(), size_t(image.bytesPerLine()), m_width, m_height, m_frame.data(), m_plan.rowBytes);
    if (!m_segmentOpen)
        OpenSegment();
    const int64_t p = m_file.GetPosition();
    // The standard index points at the pixel data, behind the 8-byte chunk head, and the old index
    // at the head itself. Counted from the list name, the first frame of a segment gives 12 and 4.
    m_standardIndex.push_back(uint32_t(p - m_moviPos + 4));
    m_standardIndex.push_back(m_plan.frameBytes);
    if (m_legacyActive)
        m_legacyIndex.push_back(uint32_t(p - m_moviPos - 4));
    Put(CBytes().fourcc("00db").u32(m_plan.frameBytes).take());
    Put(m_frame);
    if (!m_ok)
        return false;
    if (m_legacyActive)
        ++m_firstTotal;
    ++m_extendedTotal;
    if (--m_framesLeft == 0)
        CloseSegment();
    return m_ok;
}

void CAviWriter::CloseSegment()
{
    const int64_t q = m_file.GetPosition();
    // The index holds two values per frame, offset and size. With 3 frames the chunk takes 56
    // bytes, as the super index entry states, while its own size field says 48, without the 8-byte
    // head.
    const uint32_t e = uint32_t(m_standardIndex.size() / 2);
    m_segmentEntries.push_back({uint64_t(q), e * 8 + 32, e});
    CBytes index;
    index.fourcc("ix00").u32(e * 8 + 24).u16(2).u8(0).u8(1).u32(e).fourcc("00db").u64(uint64_t(m_moviPos + 4)).u32(0);
    for (uint32_t v : m_standardIndex)
        index.u32(v);
    Put(index.take());
    // The list size must be filled in now: it includes the standard index just written but not the
    // old index, which follows outside the list.
    PutAt(m_moviPos, CBytes().u32(uint32_t(m_file.GetSize() - m_moviPos - 4)).take());
    SeekEnd();
    if (m_legacyActive) {
        CBytes legacy;
        legacy.fourcc("idx1").u32(uint32_t(m_legacyIndex.size() * 16));
        for (uint32_t offset : m_legacyIndex)
            legacy.fourcc("00db").u32(0x10).u32(offset).u32(m_plan.frameBytes);
        Put(legacy.take());
    }
    // The segment size comes last because it covers the old index too.
    PutAt(m_segmentPos, CBytes().u32(uint32_t(m_file.GetSize() - m_segmentPos - 4)).take());
    SeekEnd();
    m_segmentOpen = false;
    // The old index describes the first segment alone, so later ones are written without it, and
    // m_firstTotal stops counting.
    m_legacyActive = false;
    m_framesLeft = m_plan.laterFrames;
    m_standardIndex.clear();
}

bool CAviWriter::Finish(bool keep)
{
    if (!m_started)
        return false;
    // A second Finish() returns false and touches nothing.
    m_started = false;
    // A segment is still open when fewer frames arrived than planned, and it needs its indexes and
    // sizes before the headers are rewritten.
    if (m_segmentOpen)
        CloseSegment();
    PutAt(m_mainHeaderPos, MainHeader());
    PutAt(m_streamHeaderPos, StreamHeader());
    PutAt(m_extendedHeaderPos, ExtendedHeader());
    PutAt(m_superIndexPos, SuperIndex());
    m_file.Flush();
    // A failed flush counts like a failed write, so its state is read before the file is closed.
    const bool flushed = !m_file.flushFailed();
    m_file.Close();
    m_frame = {};
    m_standardIndex = {};
    m_legacyIndex = {};
    if (!keep) {
        m_output.Discard();
        m_ok = false;
        return false;
    }
    if (!m_ok || !flushed) {
        zvk::logger().WriteLine("Export: the movie could not be written completely: " + m_output.path());
        m_output.Discard();
        m_ok = false;
        return false;
    }
    m_ok = false;
    // The file is closed by now, and the result is that of the commit, so a movie that was written
    // completely can still be reported as failed.
    return m_output.Commit();
}

}  // namespace exportengine
