/*
 * Scores a loose match as its key cost less the weighted log frequency.
 */
#include "rows/weights.hpp"

namespace varnel::rank {

double loose_score(float cost, std::uint16_t weight, const Weights& w) {
  const double ln_frequency = weight > 1 ? (weight - 2) / 1000.0 : -1.0;
  return cost - w.frequency * ln_frequency;
}

}  // namespace varnel::rank
