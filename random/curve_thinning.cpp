// Thinning a curve for drawing. See curve_thinning.h.
#include "random/curve_thinning.h"

namespace quarvel::random {

std::vector<std::size_t> thinnedIndices(const std::vector<double>& values, std::size_t limit) {
  const std::size_t n = values.size();
  std::vector<std::size_t> kept;
  if (n <= limit || n < 3) {
    for (std::size_t i = 0; i < n; ++i) kept.push_back(i);
    return kept;
  }
  // The points that must stay: the ends, and where the curve turns. A
  // plateau's ends both stay, so that a flat top keeps its width.
  std::vector<bool> must(n, false);
  must[0] = must[n - 1] = true;
  std::size_t needed = 2;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const bool turns = (values[i] > values[i - 1] && values[i] >= values[i + 1]) ||
                       (values[i] < values[i - 1] && values[i] <= values[i + 1]) ||
                       (values[i] == values[i - 1] && values[i] != values[i + 1]);
    if (turns && !must[i]) {
      must[i] = true;
      ++needed;
    }
  }
  // The rest of the budget at even steps over the whole curve.
  if (needed < limit) {
    const std::size_t spare = limit - needed;
    const double step = static_cast<double>(n - 1) / static_cast<double>(spare + 1);
    std::size_t added = 0;
    for (std::size_t k = 1; k <= spare; ++k) {
      const auto i = static_cast<std::size_t>(static_cast<double>(k) * step + 0.5);
      if (i < n && !must[i] && added < spare) {
        must[i] = true;
        ++added;
      }
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (must[i]) kept.push_back(i);
  return kept;
}

}  // namespace quarvel::random
