#pragma once
// The SEQ-VFF form of the sample recording (`make-sample --format SEQ-VFF`).

#include "Sample.h"

namespace zvk::tools::sample {

/// Writes the scene as a SEQ-VFF sequence with a Norrvik factory calibration and camera
/// information; the exit status (0 written, 1 not).
int WriteSEQVFF(const SOptions& options);

}  // namespace zvk::tools::sample
