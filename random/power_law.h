// Power laws: the straight lines of a log-log plot, as test standards
// draw an input profile between two breakpoints and as the random response
// takes |H|^2 between two sweep points. A power law through (a, ya) and
// (b, yb), 0 < a < b, ya > 0, yb > 0, is y(f) = ya (f / a)^s with
// s = ln(yb / ya) / ln(b / a).
#pragma once

namespace quarvel::random {

// y(f) of the power law through (a, ya) and (b, yb); ya at a and yb at b
// exactly.
double powerLawAt(double a, double ya, double b, double yb, double f);

// The integral of f^j y(f) from a to b, j any real order (the fatigue
// estimators need m0.75 and m1.5 too), exact for the power law through
// (a, ya) and (b, yb), 0 <= ya, yb (0 when both are 0; one 0 alone is no
// power law and is the caller's to avoid). The piece whose integrand is
// c / f (exponent -1) gives c ln(b / a), with no special case and no loss of
// digits near it.
double powerLawMoment(double a, double ya, double b, double yb, double j);

// The same for every j from 0 to `highest`, into moments[0..highest], with
// the logarithms shared.
void powerLawMoments(double a, double ya, double b, double yb, int highest, double* moments);

}  // namespace quarvel::random
