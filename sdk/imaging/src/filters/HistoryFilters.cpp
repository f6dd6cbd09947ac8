// Frame-history filters. Sums are kept per pixel and only updated by adding the new frame
// and removing the oldest, so a frame costs the same whatever the depth. Each frame is one
// parallel pass that also copies the frame into its ring slot.

#include "zvk/imaging/HistoryFilters.h"

#include <cstring>

#include "filters/FilterLoops.h"
#include "filters/FilterSupport.h"

namespace zvk::ir {

// Filters each frame against the frames before it, using a ring of stored frames or, for the
// continuous filter, just the previous output. Every Process packs the input, carries out a
// pending reset, rebuilds whatever no longer matches the frame's shape or the depth, then runs one
// parallel pass over the pixels. Clearing the ring sets its capacity to 0, which makes the later
// depth check allocate it again. The returned view points into m_output, which the next frame
// overwrites.
void SFrameRing::Clear() {
  frames.clear();
  count = capacity = writeIndex = 0;
}

// On failure the ring is left empty with capacity 0, never half allocated. No depth that setDepth
// accepts equals 0, so the next Process sees a mismatch and tries again.
bool SFrameRing::Allocate(int depth, EDataType type, uint64_t width, uint64_t height) {
  Clear();
  frames.resize(size_t(depth));
  for (TypedImage& slot : frames) {
    if (!slot.Allocate(type, width, height)) {
      Clear();
      return false;
    }
  }
  capacity = depth;
  return true;
}

// Picks the slot for the next frame. Slots fill in order first, and after that writeIndex walks
// round them, so it points at the oldest frame. With capacity 3 the slots are 0, 1, 2, 0, 1. The
// ring must be allocated first, since the modulo needs a count above 0.
int SFrameRing::Advance() {
  if (count < capacity) return count++;
  const int slot = writeIndex;
  writeIndex = (writeIndex + 1) % count;
  return slot;
}

// The frame must have the type and size given to Allocate, because CopyRows takes its byte counts
// from the source and not from the slot.
int SFrameRing::Push(const TypedImageView& frame) {
  const int slot = Advance();
  detail::CopyRows(frames[size_t(slot)], frame);
  return slot;
}

void CHistoryImageFilter::setDepth(int depth) {
  // Values out of range are ignored, not clamped, so a bad depth in a settings file leaves the
  // current one. The ring is resized later, when Process finds that its capacity differs from
  // m_depth.
  if (depth < 1 || depth > m_maxDepth) return;
  StoreSetting(m_depth, depth, [this] { Notify(); });
}

// Only marks the restart; the buffers are cleared by the next Process that gets a usable frame.
void CHistoryImageFilter::Reset() {
  m_resetPending = true;
  Notify();
}

void CHistoryImageFilter::SaveSettings(std::vector<SNameValuePair>& a, const std::string&) const {
  a.emplace_back("depth", CInt32::ToString(m_depth));
}

void CHistoryImageFilter::LoadSettings(const CXMLFile::CNode& s, const std::string&) {
  if (const auto* v = s.attributes.Find("depth")) setDepth(CInt32::Parse(v->value.c_str()));
}

namespace {

bool ZeroImage(TypedImage& image, EDataType type, uint64_t width, uint64_t height) {
  // EnsureImage keeps an image that already fits, old sums included, so the clearing below is
  // needed even when nothing was allocated.
  if (!detail::EnsureImage(image, type, width, height)) return false;
  std::memset(image.data, 0, size_t(image.planeStride));
  return true;
}

// One frame of "Frame Average": the frame goes into the next slot (over the oldest once
// full, after its values left the sum), then each pixel is the mean of the frames held.
template <typename T, typename S, typename Loop>
void AverageFrame(SFrameRing& ring, const T* x, S* sum, T* out, size_t n, Loop loop) {
  // Read before Advance, which may raise count to capacity. Read afterwards, the frame that fills
  // the last slot would count as replacing an old one, and values never added would leave the sum.
  const bool full = ring.Full();
  const int slot = ring.Advance();
  // Here ring.count already includes the new frame, so it is the divisor of the mean. At depth 4
  // the third frame uses slot 2 and divisor 3, the fifth slot 0 and divisor 4.
  const filters::SAverageStep<T, S> step{x, static_cast<T*>(ring.frames[size_t(slot)].data), full, sum, ring.count};
  detail::ForPixelBlocks(n, [&](size_t begin, size_t end) { loop(step, out, begin, end); });
}

// One frame of a frame-interval filter: the frame goes into its slot, then every pixel
// keeps the extreme of the slots in slot order.
template <typename T, typename Loop>
void ExtremeFrame(SFrameRing& ring, const T* x, T* out, size_t n, bool max, Loop loop) {
  const int target = ring.Advance();
  // Holds at most 32 slots, so m_maxDepth must not go beyond that for filters that come through
  // here.
  T* slots[32];
  for (int k = 0; k < ring.count; ++k) slots[k] = static_cast<T*>(ring.frames[size_t(k)].data);
  const filters::SExtremeStep<T> step{x, slots, ring.count, target, out};
  detail::ForPixelBlocks(n, [&](size_t begin, size_t end) { loop(step, max, begin, end); });
}

}  // namespace

TypedImageView CFrameAverageImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_accumulator.Reset();
    m_ring.Clear();
    m_resetPending = false;
  }
  // uint16 sums of 32 frames stay below 2^21: 32 bits hold them exactly.
  const EDataType sumType = in.type == UInt16 ? UInt32 : Flt64;
  // A reset leaves m_output without data, so it enters here too, as does a change of type or size.
  if (m_output.type != in.type || m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_ring.Clear();
    if (!detail::EnsureImage(m_output, in.type, in.width, in.height) ||
        !ZeroImage(m_accumulator, sumType, in.width, in.height))
      return input;
  }
  // A new depth drops the history. Ring and sums must restart together, because the sum has to
  // equal the total of the frames held.
  if (m_ring.capacity != m_depth) {
    if (!m_ring.Allocate(m_depth, in.type, in.width, in.height) ||
        !ZeroImage(m_accumulator, sumType, in.width, in.height))
      return input;
  }
  const size_t n = size_t(in.width) * size_t(in.height);
  const filters::SFilterLoops& loops = filters::FilterLoops();
  if (in.type == UInt16)
    AverageFrame(m_ring, static_cast<const uint16_t*>(in.data), static_cast<uint32_t*>(m_accumulator.data),
                 static_cast<uint16_t*>(m_output.data), n, loops.averageU16);
  else
    AverageFrame(m_ring, static_cast<const float*>(in.data), static_cast<double*>(m_accumulator.data),
                 static_cast<float*>(m_output.data), n, loops.averageF32);
  return m_output.view();
}

TypedImageView CFrameIntervalImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_ring.Clear();
    m_resetPending = false;
  }
  if (m_output.type != in.type || m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    m_ring.Clear();
    if (!detail::EnsureImage(m_output, in.type, in.width, in.height)) return input;
  }
  // Also true after the Clear above, so a new shape gets new slots even at an unchanged depth.
  if (m_ring.capacity != m_depth && !m_ring.Allocate(m_depth, in.type, in.width, in.height)) return input;
  const size_t n = size_t(in.width) * size_t(in.height);
  const filters::SFilterLoops& loops = filters::FilterLoops();
  if (in.type == UInt16)
    ExtremeFrame(m_ring, static_cast<const uint16_t*>(in.data), static_cast<uint16_t*>(m_output.data), n, m_max,
                 loops.extremeU16);
  else
    ExtremeFrame(m_ring, static_cast<const float*>(in.data), static_cast<float*>(m_output.data), n, m_max,
                 loops.extremeF32);
  return m_output.view();
}

void CContinuousImageFilter::Reset() {
  m_resetPending = true;
  Notify();
}

TypedImageView CContinuousImageFilter::Process(TypedImageView input, FrameInfoPtr) {
  if (!detail::IsFilterable(input)) return input;
  const TypedImageView in = detail::Packed(input, m_packed);
  if (!in.data) return input;
  if (m_resetPending) {
    detail::ClearKeepType(m_output);
    m_resetPending = false;
  }
  // The first frame after a start, reset or shape change is copied to the output as it is, giving
  // later frames real pixels to compare with.
  if (m_output.type != in.type || m_output.width != in.width || m_output.height != in.height || !m_output.data) {
    if (!detail::EnsureImage(m_output, in.type, in.width, in.height)) return input;
    detail::CopyRows(m_output, in);
    return m_output.view();
  }
  const size_t n = size_t(in.width) * size_t(in.height);
  const filters::SFilterLoops& loops = filters::FilterLoops();
  // The output is both the history and the result and is updated in place, which works in parallel
  // because the blocks do not overlap.
  detail::ForPixelBlocks(n, [&](size_t begin, size_t end) {
    if (in.type == UInt16)
      loops.runningU16(static_cast<const uint16_t*>(in.data), static_cast<uint16_t*>(m_output.data), m_max, begin, end);
    else
      loops.runningF32(static_cast<const float*>(in.data), static_cast<float*>(m_output.data), m_max, begin, end);
  });
  return m_output.view();
}

}  // namespace zvk::ir
