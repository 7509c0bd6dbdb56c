// Power laws. See power_law.h.
#include "random/power_law.h"

#include <algorithm>
#include <cmath>

namespace quarvel::random {

double powerLawAt(double a, double ya, double b, double yb, double f) {
  if (f == a) return ya;
  if (f == b) return yb;
  return ya * std::exp(std::log(yb / ya) * (std::log(f / a) / std::log(b / a)));
}

namespace {

// With E(f) = y(f) f^(j+1), the integral is (E(b) - E(a)) / (s + j + 1),
// and s + j + 1 = d / L with d = ln(E(b) / E(a)) = ln(yb / ya) + (j + 1) L
// and L = ln(b / a). Taken from the larger end, it is
// L E_max (1 - e^-|d|) / |d|: no overflow, and expm1 keeps every digit as
// |d| goes to 0 (the 1/f piece, d = 0, where it is L E).
double fromEnds(double logWidth, double ea, double eb, double d) {
  d = std::fabs(d);
  const double shape = d == 0.0 ? 1.0 : -std::expm1(-d) / d;
  return logWidth * std::max(ea, eb) * shape;
}

}  // namespace

double powerLawMoment(double a, double ya, double b, double yb, double j) {
  if (ya == 0.0 && yb == 0.0) return 0.0;
  const double logWidth = std::log(b / a);
  return fromEnds(logWidth, ya * std::pow(a, j + 1), yb * std::pow(b, j + 1),
                  std::log(yb / ya) + (j + 1) * logWidth);
}

void powerLawMoments(double a, double ya, double b, double yb, int highest, double* moments) {
  if (ya == 0.0 && yb == 0.0) {
    for (int j = 0; j <= highest; ++j) moments[j] = 0.0;
    return;
  }
  const double logWidth = std::log(b / a);
  const double logRatio = std::log(yb / ya);
  double ea = ya * a;
  double eb = yb * b;
  for (int j = 0; j <= highest; ++j) {
    moments[j] = fromEnds(logWidth, ea, eb, logRatio + (j + 1) * logWidth);
    ea *= a;
    eb *= b;
  }
}

}  // namespace quarvel::random
