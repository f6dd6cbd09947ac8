#pragma once
/// \file
/// The two-band extinction model of the air between camera and object, shared by the
/// factory-calibration models.

namespace zvk::reduce {

/// The atmospheric transmission, in [0.4, 1], for `relativeHumidity` (a fraction, 0.5 for
/// 50 %), `airTemp` (kelvin), `distance` (the object parameters' unit) and a calibration's
/// constants X, A1, A2, B1, B2. Double precision throughout. A negative humidity or
/// distance is taken as 0 (so distance 0 or below gives 1). Pure; any thread.
double calcTao(double relativeHumidity, double airTemp, double distance, double x, double a1, double a2, double b1,
               double b2);

namespace priv {

/// The model after the square root of the distance: `root` = √distance, already clamped
/// and in whatever precision the caller took it; `distancePositive` is the caller's test of
/// the distance against 0. Shared by `calcTao` and the Cyanel model's own form.
double AtmosphericTransmission(double relativeHumidity, double airTemp, double root, bool distancePositive, double x,
                               double a1, double a2, double b1, double b2);

}  // namespace priv

}  // namespace zvk::reduce
