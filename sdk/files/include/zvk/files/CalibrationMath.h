#pragma once
/// \file
/// Fitting, evaluation, integration and curve helpers of the radiometric calibration.
