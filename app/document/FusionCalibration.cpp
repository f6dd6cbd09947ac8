// The recording's fusion calibration, read from its Norrvik records.

#include "FusionCalibration.h"

#include <cstring>
#include <memory>

#include "zvk/reduce/NorrvikReduceObjects.h"

std::optional<zvk::ir::SFusionCalibration> FusionCalibrationOf(const zvk::reduce::CReduceObjectArray& records)
{
    std::shared_ptr<zvk::reduce::CNorrvikFusionCalReduceObject> fusion;
    std::shared_ptr<zvk::reduce::CNorrvikCameraInfoReduceObject> camera;
    for (uint32_t i = 0; i < records.GetSize(); ++i) {
        const std::shared_ptr<zvk::reduce::IReduceObject> record = records.GetAt(i);
        // Tested before the cast so that the first match stays; a record of another type casts to
        // null and the search goes on.
        if (!fusion)
            fusion = std::dynamic_pointer_cast<zvk::reduce::CNorrvikFusionCalReduceObject>(record);
        if (!camera)
            camera = std::dynamic_pointer_cast<zvk::reduce::CNorrvikCameraInfoReduceObject>(record);
    }
    if (!fusion || !camera)
        return std::nullopt;
    zvk::ir::SFusionCalibration calibration;
    // The order of this list is the order of calibration.c, which receives it as raw bytes, so the
    // two must change together.
    const float values[7] = {fusion->distanceOffset, fusion->parallaxX, fusion->parallaxY, fusion->offsetX,
        fusion->offsetY, fusion->scale, fusion->scaleDistance};
    std::memcpy(calibration.c, values, sizeof values);
    // Copied bytewise because the offset need not be aligned for a float. It reads bytes 1116 to
    // 1119, so the block must hold at least 1120.
    std::memcpy(&calibration.distance, camera->basicData.bytes + 1116, sizeof calibration.distance);
    return calibration;
}
