#pragma once
// Runs one benchmark on a given number of threads, ours (TBB) and OpenCV's alike, so that
// every kernel and the call it is compared with share the same threads; 0 leaves both
// libraries at their defaults.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <opencv2/core.hpp>
#include <tbb/global_control.h>

class CBenchThreads {
 public:
  explicit CBenchThreads(int64_t threads) : m_old(cv::getNumThreads()) {
    if (threads <= 0) return;
    m_limit.emplace(tbb::global_control::max_allowed_parallelism, static_cast<size_t>(threads));
    cv::setNumThreads(static_cast<int>(threads));
  }
  ~CBenchThreads() { cv::setNumThreads(m_old); }
  CBenchThreads(const CBenchThreads&) = delete;
  CBenchThreads& operator=(const CBenchThreads&) = delete;

 private:
  int m_old;
  std::optional<tbb::global_control> m_limit;
};
