// The forward run: deforms the whole model step by step until the total slip
// is reached or a stop is requested. The engine does no drawing and touches
// no window: the window runs it in slices on its own thread (one slice of
// i_display steps at a time) and paints between slices; tests run it to the
// end synchronously.
#pragma once

#include <functional>

#include "model/state.h"

namespace brevan {

// The four completion tests, in order: True when displ has reached Slip in
// the direction of slipIncr(1).
bool RunComplete(const GlobalModule& g);

// Model > Continue's extension of the target: each completion test that holds
// adds firstSlip to Slip, the tests applied one after the other.
void ExtendTarget(GlobalModule& g);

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
