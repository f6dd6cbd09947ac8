#pragma once
/// \file
/// The quadratics between the Cyanel object signal and in-band radiance, fitted over a
/// calibrated temperature range.

#include <vector>

namespace zvk::reduce {

/// Fits radiance ≈ c0 + c1 S + c2 S² and S ≈ d0 + d1 L + d2 L² over the whole degrees
/// `first`..`last` Celsius (both included), S = R / (e^(B / T) − F) the object signal and L
/// the band radiance over [`bandStart`, `bandEnd`] micrometres. `coeffs` and `invCoeffs`
/// hold three doubles each, constant term first. False, writing nothing, when first ≥ last,
/// first < −274 or the range spans more than 10000 degrees (logged); false with only
/// `coeffs` written when the inverse fit alone fails. Pure; any thread.
bool objSigToRad(int first, int last, double R, double B, double F, double bandStart, double bandEnd, double* coeffs,
                 double* invCoeffs);
/// The forward fit alone; its result.
bool objSigToRad(int first, int last, double R, double B, double F, double bandStart, double bandEnd,
                 double* coeffs);
/// Clears `signals`, then appends R / (e^(B / (273.15 + t)) − F) for each t (degrees
/// Celsius) of `temperatures`, in order.
void invrbfCurve(std::vector<double>& temperatures, std::vector<double>& signals, double R, double B, double F);

}  // namespace zvk::reduce
