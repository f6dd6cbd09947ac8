// The atmospheric transmission model: a water-vapour content from humidity and air
// temperature, two extinction bands, and the limits that keep the result in [0.4, 1].
#include "zvk/reduce/AtmosphericTransmission.h"

#include <algorithm>
#include <cmath>

namespace zvk::reduce {

namespace priv {

double AtmosphericTransmission(double relativeHumidity, double airTemp, double root, bool distancePositive, double x,
                               double a1, double a2, double b1, double b2) {
  // A negative humidity has no square root; it is no humidity at all.
  const double humidity = std::max(relativeHumidity, 0.0);
  const double t = airTemp - 273.15;
  double w = 0.0;
  // The ends are the polynomial's own values at -30 and 90 degrees, so w stays continuous.
  if (t < -30.0)
    w = -0.79182685;
  else if (t > 90.0)
    w = 6.04974095;
  else
    w = 1.5587 + 0.06939 * t - 0.00027816 * t * t + 0.00000068455 * t * t * t;
  const double h = std::exp(w) * humidity;
  const double s = std::min(6.2365, std::sqrt(h));
  const double k1 = a1 + b1 * s;
  const double k2 = a2 + b2 * s;
  const double e1 = std::exp(-root * k1);
  const double e2 = std::exp(-root * k2);
  const double tau = x * e1 + (1.0 - x) * e2;
  if (tau < 0.4) return 0.4;
  if (tau > 1.0) {
    const double far = x * std::exp(-1000.0 * k1) + (1.0 - x) * std::exp(-1000.0 * k2);
    return far > 1.0 ? 0.4 : 1.0;
  }
  // A transmission that would grow with distance is not trusted beyond the camera.
  const double slope = x * k1 * e1 + (1.0 - x) * k2 * e2;
  if (slope < 0.0 && distancePositive) return 0.4;
  return tau;
}

}  // namespace priv

double calcTao(double relativeHumidity, double airTemp, double distance, double x, double a1, double a2, double b1,
               double b2) {
  const double d = std::max(distance, 0.0);
  return priv::AtmosphericTransmission(relativeHumidity, airTemp, std::sqrt(d), d > 0.0, x, a1, a2, b1, b2);
}

}  // namespace zvk::reduce
