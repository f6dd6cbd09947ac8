#pragma once
/// \file
/// A plotted measurement function as the threads that evaluate it hold it: the function and
/// everything it uses, copied in evaluation order, with one evaluation context per document
/// the functions read. It travels inside the plot's shared record; the fields a build across
/// recordings writes are guarded by the mutex of the record being built.

#include "functions/engine/MeasFuncDocumentContextInfo.h"
#include "functions/engine/MeasFuncEvaluator.h"
#include "functions/engine/MeasFuncRecords.h"

#include "zvk/DateTime.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class MeasurementFunctionModel;

/// How the documents of a function over several recordings are lined up; numbered as the
/// temporal item model's alignment.
enum MeasFuncAlign : int32_t { kAlignFrame = 0, kAlignRelativeTime = 1, kAlignAbsoluteTime = 2 };

/// The number a plot shows for a function's value: booleans as 1 and 0; NaN (a gap) for no
/// value, an infinity or NaN.
inline double PlottedValue(const zvk::SMeasVar& value)
{
    if (!zvk::MeasFuncEvaluator::IsValue(value))
        return std::numeric_limits<double>::quiet_NaN();
    if (value.type == zvk::SMeasVar::Number)
        return value.value;
    return value.boolValue ? 1.0 : 0.0;
}

/// Never copied or moved once made: each context refers to `functions`.
struct MeasFuncWorkerData {
    MeasFuncWorkerData() = default;
    MeasFuncWorkerData(const MeasFuncWorkerData&) = delete;
    MeasFuncWorkerData& operator=(const MeasFuncWorkerData&) = delete;

    /// In evaluation order; the last is the plotted function.
    std::vector<zvk::SFunction> functions;
    /// One per document the functions read, in order of first use.
    std::vector<zvk::SMeasFuncDocumentContextInfo> documents;
    bool circular = false;
    MeasurementFunctionModel* function = nullptr;
    /// Samples taken by the current build across recordings.
    uint64_t sampleCount = 0;
    MeasFuncAlign align = kAlignFrame;
    /// The common time of the next sample of a build across recordings.
    zvk::CDateTime alignTime;
    /// At least one document, and every one a recording.
    bool allFiles = false;
    /// Cleared when the function stops compiling: no worker evaluates it any more.
    bool enabled = true;
};
