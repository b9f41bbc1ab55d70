/*
 * Grows the forward-bed arrays to a requested bed and point count, keeping what they hold.
 */
#include "model/state.h"

namespace brevan {

void GlobalModule::EnsureBedCapacity(Int n, Int nPts) {
  Int n1 = std::max(beds.ubound1(), n);
  Int n2 = std::max(beds.ubound2(), nPts);
  beds.Resize(n1, n2);
  if (static_cast<Int>(bed.size()) < n + 1) bed.resize(static_cast<size_t>(n + 1));
}

}  // namespace brevan
