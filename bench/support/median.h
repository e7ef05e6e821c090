// The middle of a run's figures, for the whole-process benchmarks.
#pragma once

#include <algorithm>
#include <vector>

namespace korvel::bench {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each Korvel run paired with the bare run that followed it: the median of
// those differences is steadier than the difference of medians when the
// machine's speed drifts during the job.
inline double MedianOfPairedDifferences(const std::vector<double>& korvel, const std::vector<double>& bare) {
  std::vector<double> paired;
  for (std::size_t i = 0; i < korvel.size() && i < bare.size(); ++i) paired.push_back(korvel[i] - bare[i]);
  return Median(std::move(paired));
}

}  // namespace korvel::bench
