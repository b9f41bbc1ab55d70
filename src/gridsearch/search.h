// Running a grid search: the loops over ramp angle, tip position, ratio and
// trishear angle, the planar-fit score of every candidate model, the column
// statistics lines, and the replay of the best model on all beds.
//
// The window hands the search a snapshot (the search state, the kinematic
// state and the beds) and touches none of it until the outcome comes back.
// Candidates are computed on a pool of threads, each on its own copy of the
// kinematic state and the key bed; one committer runs the loop nest in its
// serial order and takes the candidates' results in that order, so every
// write of the chi-squared table, every best update, the column lines and the
// stop position are those of a run on one thread, bit for bit.
//
//   auto run = std::make_unique<GridSearchRun>(std::move(snapshot), settings);
//   run->Start([] { /* on the search's thread: post to the GUI */ });
//   ... run->Progress() ... run->RequestStop() ...
//   std::unique_ptr<SearchOutcome> outcome = run->Take();   // joins
//
// A stop is honoured within one increment of the model being restored: the
// model is then dropped, not counted, and the loop position names it as the
// first model not yet run. The replay of the best model runs after a stop
// when it is short (a fraction of a second), so that the model shows the
// best found so far, and is skipped when it is long; a stop asked for while
// it runs ends it, and the search going away (Abandon) ends everything.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gridsearch/grid_search.h"
#include "model/state.h"

namespace brevan {

// What a search starts from. `gs` is prepared by the dialog or the resume
// reader; `ks` is the model's kinematic state (single-segment fault, sense,
// slip increment, trishear field); the beds are the model's beds 1..nbeds.
struct SearchSnapshot {
  Grid_Search gs;
  KinematicState ks;
  Array2<Vertex> beds{0, 0};
  std::vector<BedProperties> bed;
  Int nbeds = 0;
  // The model bed that holds the key bed: gs.kb numbers the ad hoc beds,
  // and the beds of no points among them are not model beds
  // (ModelBedOfAdHocBed). 0 for a key bed of no points, whose models run and
  // are never a fit; -1 when gs.kb names no ad hoc bed, and no model runs.
  Int keyBed = -1;
  // What the placement of the fault's first vertex and the bed fits read.
  bool RampUp = false;
  Int ScrOriginX = 0;
  double scale = 1.0;
  Int OriginX = 0;
  Int OriginY = 0;
};

// The stop asked for from outside a search: every "Suspend" is counted, so
// that the replay can tell a request made while it runs from the one that
// ended the loops; Abandon (the window going away) ends everything at once.
class StopSignal {
 public:
  void Request() { requests_.fetch_add(1); }
  void Abandon() {
    abandoned_.store(true);
    Request();
  }
  Int Requests() const { return requests_.load(std::memory_order_relaxed); }
  bool Requested() const { return Requests() > 0; }
  bool Abandoned() const { return abandoned_.load(std::memory_order_relaxed); }

 private:
  std::atomic<Int> requests_{0};
  std::atomic<bool> abandoned_{false};
};

// Takes the snapshot of a search from the model and the prepared state, as
// the dialog's OK or the resume has left them: the ad hoc beds in place of
// the model's beds.
std::unique_ptr<SearchSnapshot> TakeSnapshot(const GlobalModule& g, const Grid_Search& gs);

// What a search hands back.
struct SearchOutcome {
  Grid_Search gs;            // counts, loop position, bests, table
  bool replayed = false;     // a best existed and was replayed on the beds
  bool replayStopped = false;  // a stop ended or skipped the replay: the model stays as launched
  bool bestFromThisSearch = false;
  KinematicState ks;         // the fault and zone after the replay
  double Slip = 0.0;
  Array2<Vertex> beds{0, 0};
  std::vector<BedProperties> bed;
  Int nbeds = 0;
  bool columnWriteFailed = false;
};

// Puts a finished search's model into `g`: the fault, the zone and the run
// values the replay set, and the beds at the best increment with their dips
// and elevations. With no replay nothing changes. The trishear field options
// (field kind, asymmetry, folding) stay as the model holds them.
void ApplyOutcome(GlobalModule& g, const SearchOutcome& outcome);

struct SearchSettings {
  // Threads that compute candidates; 0 takes the hardware threads. With 1
  // the committer computes each candidate itself.
  unsigned threads = 0;
  // The column statistics stream (header already written), or null.
  std::ostream* column = nullptr;
  // Called on the committer's thread after each model is taken into the
  // search state, with that state and the loops' kinematic state (tests
  // follow the models run and stop a search at a given model).
  std::function<void(const Grid_Search&, const KinematicState&)> onModelCommitted;
  // Called on the committer's thread when the replay of the best model
  // begins, before its first increment; a stop asked for from here is one
  // asked for while the replay runs (tests stop a replay there).
  std::function<void()> onReplayStart;
};

// One search on its own thread.
class GridSearchRun {
 public:
  GridSearchRun(std::unique_ptr<SearchSnapshot> snapshot, SearchSettings settings);
  ~GridSearchRun();  // stops and joins

  GridSearchRun(const GridSearchRun&) = delete;
  GridSearchRun& operator=(const GridSearchRun&) = delete;

  // Starts the search's thread; `done` is called on it as its last act.
  void Start(std::function<void()> done = {});
  // Asks the loops to stop (the "Suspend" button): the model being restored
  // is dropped. Asked again while the best model is replayed, it ends the
  // replay too.
  void RequestStop() { stop_.Request(); }
  // Stops everything, the replay included (the window goes away).
  void Abandon() { stop_.Abandon(); }
  bool StopRequested() const { return stop_.Requested(); }
  // Models counted so far.
  Int Progress() const { return progress_.load(); }
  bool Finished() const { return finished_.load(); }
  // Waits for the thread and returns the outcome (once).
  std::unique_ptr<SearchOutcome> Take();

 private:
  std::unique_ptr<SearchSnapshot> snapshot_;
  SearchSettings settings_;
  StopSignal stop_;
  std::atomic<Int> progress_{0};
  std::atomic<bool> finished_{false};
  std::unique_ptr<SearchOutcome> outcome_;
  std::thread thread_;
};

// Runs a whole search on the calling thread (the committer) and returns its
// outcome. `stop` and `progress` may be null.
std::unique_ptr<SearchOutcome> RunGridSearch(std::unique_ptr<SearchSnapshot> snapshot,
                                             const SearchSettings& settings,
                                             const StopSignal* stop = nullptr,
                                             std::atomic<Int>* progress = nullptr);

// The header line of the column statistics file (without its line end).
std::string ColumnHeader();

}  // namespace brevan
