#pragma once
/// \file
/// The line-profile and histogram computations the document's worker runs on the frame it
/// has just processed: plain functions over a record and the pipeline, which include nothing
/// of the document, so that the worker calls them and the plots own them.

#include "plots/engine/PlotData.h"

namespace zvk::ir {
class CPipeline;
}

namespace plotengine {

/// With the record's mutex held, on the pipeline's thread: the profile of the record's ROI
/// from the pipeline's final frame, or from the ROI's own converted values, with lengths
/// when the fields of view and the object distance allow. Lists the profiles compute
/// nothing for keep what they held; a record without a ROI is left as it is.
void ComputeLineProfile(LineProfileData& data, zvk::ir::CPipeline& pipeline);

/// With the record's mutex held, on the pipeline's thread: the record's lists sized to its
/// class count and filled from the ROI's pixels of the final frame (or its own values).
/// Nothing is counted without a ROI or a class, or when the frame or the ROI's mask is
/// smaller than the pipeline's size, which would be read past its end.
void ComputeHistogram(HistogramData& data, const zvk::ir::CPipeline& pipeline);

/// With the record's mutex held: the results emptied, as while no frame can be read.
void ClearResults(LineProfileData& data);
void ClearResults(HistogramData& data);

}  // namespace plotengine
