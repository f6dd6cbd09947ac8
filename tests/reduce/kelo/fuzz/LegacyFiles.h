#pragma once
// A scratch folder for the legacy-file fuzz targets, made once per process, holding what
// the seeds name beside the input: 2 x 2 gain, offset and bad-pixel tables ("g.scg",
// "o.sco", "b.sbp"), a 2 x 2 background image ("img.bgimg") and a one-page calibration
// ("cal.cal").

#include <cstddef>
#include <cstdint>
#include <string>

namespace zvk::fuzz {

/// The folder; empty when it could not be made.
const std::string& LegacyFolder();
/// Writes the input as `name` in the folder and returns its path.
std::string WriteInput(const std::string& name, const uint8_t* data, size_t size);

}  // namespace zvk::fuzz
