#pragma once
/// \file
/// Histograms of a frame or of a ROI's pixels: the samples counted into equal-width
/// classes between a range minimum and maximum, with the value at the middle of each class.
/// The plots' worker computes one per histogram record after every frame.

#include <cstdint>

#include "zvk/TypedData.h"

namespace zvk::reduce {

/// Counts the samples into `numClasses` classes and writes each class's count and centre.
///
/// `samples` holds `width` x `height` values of its element type, packed rows. With a mask
/// (one byte per pixel, rows `maskStride` >= `width` bytes apart, `height` rows) only the
/// samples whose byte is non-zero are counted. The range is [`rangeMin`, `rangeMax`] (each
/// rounded to float) with `fixedRange`, else the least and greatest sample that is not NaN.
/// Class width w = (max - min) / numClasses in float; a sample's class is (v - min) / w in
/// float (double for double samples), held within 0..numClasses-1, so that samples below
/// or above the range count in the first or the last class; the centre of class i is
/// min + i w + w/2. NaN samples are counted nowhere. With w = 0 every counted sample lies in
/// class 0 and every centre is the minimum.
///
/// Writes nothing and returns false for uint64 and the colour and invalid types, a null
/// pointer, no classes, or a mask that selects no sample (the caller's lists keep what they
/// held). An automatic range without a sample that is not NaN gives every count and centre
/// 0. Runs on the calling thread and spreads large frames over the task scheduler; the
/// result does not depend on how many threads run it.
bool UpdateHistogram(STypedData samples, uint32_t width, uint32_t height, const uint8_t* mask,
                     uint32_t maskStride, uint32_t* counts, float* centres, bool fixedRange, double rangeMin,
                     double rangeMax, uint16_t numClasses);

}  // namespace zvk::reduce
