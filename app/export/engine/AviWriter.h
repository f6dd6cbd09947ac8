#pragma once
/// \file
/// `CAviWriter`: uncompressed movies of rendered RGB frames as AVI files with the
/// extensions that keep files beyond one 1 GiB segment readable.

#include "export/engine/StagedOutput.h"

#include <zvk/File.h>

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace exportengine {

/// The frames each segment takes, for frames of one size.
struct SAviPlan {
    uint32_t rowBytes = 0;
    uint32_t frameBytes = 0;
    uint32_t chunkBytes = 0;
    uint32_t firstFrames = 0;
    uint32_t laterFrames = 0;
    uint32_t segments = 0;
};

/// The plan for `total` frames of `width` x `height` in segments of at most `segmentBytes`
/// (1 GiB in every movie; smaller only to test the segmenting). False for a zero size or a
/// frame too large for a segment.
bool PlanAvi(uint32_t width, uint32_t height, uint32_t total, SAviPlan& plan, uint32_t segmentBytes = 0x40000000u);

/// One movie, written on one thread: `Open`, `AddFrame` per frame, `Finish`. The file is
/// written under a temporary name; `Finish` completes its indexes and headers and puts it
/// in place, so a movie stopped early is a valid shorter movie and a failed one leaves an
/// earlier file at the name untouched.
class CAviWriter {
public:
    /// Starts the movie at `path` for up to `total` frames of `width` x `height` at `fps`.
    /// False, with `error` set to a message for the user and a line in the process log,
    /// for a frame rate not above 0, a frame too large, or a file that cannot be created.
    bool Open(const std::string& path, uint32_t width, uint32_t height, float fps, uint32_t total, QString& error,
        uint32_t segmentBytes = 0x40000000u);
    /// Appends one RGB888 picture of the movie's size; false when the picture does not
    /// fit, when the planned frames are all written, or when the file refused a write.
    bool AddFrame(const QImage& image);
    /// Closes the open segment, rewrites the headers and, with `keep`, puts the file in
    /// place; false (and no file put in place) without `keep`, before a successful `Open`,
    /// or when any write failed since `Open`.
    bool Finish(bool keep = true);
    uint32_t framesWritten() const { return m_extendedTotal; }

private:
    void OpenSegment();
    void CloseSegment();
    std::vector<uint8_t> MainHeader() const;
    std::vector<uint8_t> StreamHeader() const;
    std::vector<uint8_t> ExtendedHeader() const;
    std::vector<uint8_t> SuperIndex() const;
    void Put(const std::vector<uint8_t>& bytes);
    void Put(const void* data, size_t size);
    void PutAt(int64_t position, const std::vector<uint8_t>& bytes);
    void SeekEnd();

    CStagedOutput m_output;
    zvk::CFile m_file;
    bool m_ok = false;
    bool m_started = false;
    SAviPlan m_plan;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_microsPerFrame = 0;
    uint32_t m_maxBytesPerSecond = 0;
    uint32_t m_rate = 0;
    uint32_t m_superIndexBytes = 0;
    int64_t m_mainHeaderPos = 0;
    int64_t m_streamHeaderPos = 0;
    int64_t m_superIndexPos = 0;
    int64_t m_extendedHeaderPos = 0;
    int64_t m_segmentPos = 0;
    int64_t m_moviPos = 0;
    bool m_segmentOpen = false;
    bool m_legacyActive = true;
    uint32_t m_framesLeft = 0;
    uint32_t m_firstTotal = 0;
    uint32_t m_extendedTotal = 0;
    // Super index entries: (offset, size, duration) per closed segment.
    struct SSegmentEntry {
        uint64_t offset;
        uint32_t size;
        uint32_t duration;
    };
    std::vector<SSegmentEntry> m_segmentEntries;
    std::vector<uint32_t> m_standardIndex;  // offset, size pairs
    std::vector<uint32_t> m_legacyIndex;    // offset per frame
    std::vector<uint8_t> m_frame;
};

}  // namespace exportengine
