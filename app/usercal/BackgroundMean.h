#pragma once
/// \file
/// The mean of a background frame, the value a page's background correction subtracts.

#include "zvk/TypedBuffer.h"

/// The sum of every element in double precision divided by the element count; 0 for an
/// empty buffer. Scalar types are summed directly, colour types through `getAt`. One
/// thread; any thread.
double backgroundMean(const zvk::ITypedBuffer& buffer);
