// The forward run: deforms the whole model step by step until the total slip
// is reached or a stop is requested. The engine does no drawing and touches
// no window: the window runs it in slices on its own thread (one slice of
// i_display steps at a time) and paints between slices; tests run it to the
// end synchronously.
//
// A slice can also pause on a time budget, so that a large model or a large
// display increment never holds the event loop for long: the next call goes
// on where the pause fell. Pauses change nothing in the steps carried out,
// so the model reached and the states at the slice ends are those of a run
// without pauses.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "model/state.h"

namespace brevan {

// The four completion tests, in order: True when displ has reached Slip in
// the direction of slipIncr(1).
bool RunComplete(const GlobalModule& g);

// Model > Continue's extension of the target: each completion test that holds
// adds firstSlip to Slip, the tests applied one after the other.
void ExtendTarget(GlobalModule& g);

// How a call to ForwardRun::Advance ended.
enum class SliceEnd {
  Display,  // i_display steps done since the last slice end: show the state
  Paused,   // the time budget ran out within a slice: call again soon
  Ended,    // the run is over (target reached or stop requested)
};

// The time budget of a call to Advance: a clock in nanoseconds and the work
// allowed per call. Tests put in a clock of their own.
struct SliceBudget {
  using Clock = std::function<std::int64_t()>;
  static std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  Clock now = &SteadyNanoseconds;
  std::int64_t budgetNs = 15'000'000;  // about 15 ms of work per call
};

class ForwardRun {
 public:
  // The worker's start: clears StopNow, applies the completion tests, fills
  // the caches, sets the similar-folding increment of the tip segment (only
  // with more than one segment) and the tip frame.
  void Start(GlobalModule& g);

  // Runs steps until the next yield point (every i_display steps, every step
  // when i_display is 0) or until the run ends. `stopRequested` stands for a
  // mouse press: it stops the run after the step in progress. Returns True
  // while the run goes on.
  bool RunSlice(GlobalModule& g, const std::function<bool()>& stopRequested = {});

  // As RunSlice, but also pauses once the budget's time is spent (after at
  // least one step). Each call is at most one step longer than the budget.
  SliceEnd Advance(GlobalModule& g, const std::function<bool()>& stopRequested,
                   const SliceBudget& budget);

  // Start, then slices until the run ends.
  void RunToEnd(GlobalModule& g);

  // One step of the run (the loop's steps 4 to 11), without the tests.
  static void Step(GlobalModule& g);

  bool running() const { return running_; }
  Int stepCount() const { return steps_; }

  // True stops the run; stays True after a run has ended.
  bool StopNow = false;

 private:
  bool running_ = false;
  Int steps_ = 0;
};

}  // namespace brevan
