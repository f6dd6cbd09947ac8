#pragma once
// Buffers that a ROI kernel keeps per thread from one call to the next, so that a document's
// worker measuring every frame allocates them once. A thread that waits for the scheduler
// inside a call may take up a task that makes another call: that call gets buffers of its
// own rather than the ones in use.

namespace zvk::reduce {

template <typename TBuffers>
class CKeptScratch {
 public:
  CKeptScratch() : m_slot(Kept().busy ? m_own : Kept()) { m_slot.busy = true; }
  ~CKeptScratch() { m_slot.busy = false; }
  CKeptScratch(const CKeptScratch&) = delete;
  CKeptScratch& operator=(const CKeptScratch&) = delete;

  TBuffers& operator*() { return m_slot.buffers; }
  TBuffers* operator->() { return &m_slot.buffers; }

 private:
  struct SSlot {
    TBuffers buffers;
    bool busy = false;
  };
  static SSlot& Kept() {
    thread_local SSlot kept;
    return kept;
  }
  SSlot m_own;
  SSlot& m_slot;
};

}  // namespace zvk::reduce
