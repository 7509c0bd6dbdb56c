// Thinning a curve for drawing: a sweep of many points keeps its shape with
// fewer. Every local maximum and minimum stays (a resonance peak is never
// cut), and the points between them are taken at even steps until the
// limit is reached. The numbers of a run always come from the full curve;
// only its pictures use the thinned one.
#pragma once

#include <cstddef>
#include <vector>

namespace quarvel::random {

// Curves of up to this many points are drawn whole.
constexpr std::size_t kDrawnPointLimit = 2000;

// The indices, increasing, of the points of `values` to draw: all of them
// when there are at most `limit`; otherwise the first and the last, every
// local maximum and minimum (on a plateau, its first and last point), and
// points at even index steps between them up to `limit` in all. When the
// extremes alone are more than `limit`, they are all kept.
std::vector<std::size_t> thinnedIndices(const std::vector<double>& values, std::size_t limit = kDrawnPointLimit);

}  // namespace quarvel::random
