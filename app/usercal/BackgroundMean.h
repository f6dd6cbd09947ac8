#pragma once
/// \file
/// The mean of a background frame, the value a page's background correction subtracts.

#include "zvk/TypedBuffer.h"

/// The sum of every element in double precision divided by the element count; 0 for an
/// empty buffer. Scalar types are summed directly in blocks spread over the task
/// scheduler (the same result on any number of threads), colour types through `getAt` on
/// the caller's thread. Any thread.
double backgroundMean(const zvk::ITypedBuffer& buffer);
