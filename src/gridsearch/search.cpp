#include "gridsearch/search.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

#include "gridsearch/launch.h"
#include "model/construction.h"
#include "model/fault.h"
#include "model/fits.h"
#include "model/kinematics.h"
#include "model/numtext.h"
#include "model/whole.h"

namespace brevan {

void InitLoopCounters(Grid_Search& s) {
  s.iramp_1 = s.iXloop_1 = s.iYloop_1 = s.iXYloop_1 = s.iPS_1 = s.iTSA_1 = 1;
  s.iii = s.kmin == 0 ? 1 : 0;
}

std::string ColumnHeader() { return "Ramp\tTip X\tTip Y\tP/S\tTrishear angle\tDispl\tChi^2"; }

std::unique_ptr<SearchSnapshot> TakeSnapshot(const GlobalModule& g, const Grid_Search& gs) {
  auto snap = std::make_unique<SearchSnapshot>();
  snap->gs = gs;
  snap->ks = static_cast<const KinematicState&>(g);
  snap->beds = g.beds;
  snap->bed = g.bed;
  snap->nbeds = g.nbeds;
  snap->keyBed = ModelBedOfAdHocBed(g, gs.kb);
  snap->RampUp = g.RampUp;
  snap->ScrOriginX = g.ScrOriginX;
  snap->scale = g.scale;
  snap->OriginX = g.OriginX;
  snap->OriginY = g.OriginY;
  return snap;
}

namespace {

// The parameters that make one candidate model, as the loops set them.
struct Candidate {
  double ramp = 0.0;
  Vertex first;
  double PS = 0.0;
  double gamma = 0.0;
  double HWgamma = 0.0;
  double FWgamma = 0.0;
};

// A candidate's score: its chi-squared after every fitted increment (from
// kFirst up to increment 1000), how far it ran and its best increment.
struct CandidateResult {
  bool stopped = false;  // a stop came before the last increment: no result
  double lastK = 0.0;
  Int kFirst = 1;
  std::vector<double> chi;
  bool improved = false;
  double bestChi2 = kNoChi2, bestK = 1000.0;
  double bestX0 = 0.0, bestY0 = 0.0, bestXold = 0.0, bestYold = 0.0;
  double bestProp = 0.0, bestDispl = 0.0;
  double bestPS = 0.0, bestGamma = 0.0, bestRamp = 0.0;
  double bestCCconc = 0.0, bestAsymm = 0.0;
};

// The most point moves the replay of the best model may take once a stop
// has ended the loops: a replay within it (a fraction of a second) still
// leaves the model at the best found so far; a longer one is skipped, so
// that the stop takes effect at once and the model stays as launched.
constexpr double kReplayWorkAfterStop = 2.0e7;

// What every candidate of a search shares, read only once the search runs.
struct CandidateSetup {
  KinematicState base;
  std::vector<double> x, y;  // the key bed, used from 1
  Int nPts = 0;
  Int kmin = 0;
  double DisplMax = 0.0;
  double theRange = 0.0;
  bool toMaxDispl = false;
  const StopSignal* stop = nullptr;
};

// True when the restoration of a candidate is to end before its last
// increment: a stop from outside, or the pool dropping what it computed
// ahead of the committer.
bool Halted(const CandidateSetup& setup, const std::atomic<bool>* dropped) {
  return (setup.stop && setup.stop->Requested()) ||
         (dropped && dropped->load(std::memory_order_relaxed));
}

// The score of the key bed's restored points: the chi-squared of their
// straight-line fit. A bed of one point has no line and the fit gives no
// number, so no increment of it is ever a best; a bed of no points has no
// line either and is scored alike, never by the 0 of a sum of no residuals,
// which would make every increment a perfect fit.
double KeyBedChi2(const double* x, const double* y, Int n) {
  if (n < 1) return std::numeric_limits<double>::quiet_NaN();
  return FIT(x, y, n).chi2;
}

// Restores the key bed of one candidate increment by increment and scores
// each increment by the chi-squared of a straight-line fit. `w` is the
// calling thread's own kinematic state; `x`, `y` its own point arrays. A
// stop is looked at before every increment, so that it takes effect within
// one increment whatever the model's length.
void Evaluate(const CandidateSetup& setup, const Candidate& c, KinematicState& w,
              std::vector<double>& x, std::vector<double>& y, CandidateResult& r,
              const std::atomic<bool>* dropped) {
  w.ramp[1] = c.ramp;
  TS_coordTrans(w);
  w.RampSin[1] = std::sin(w.ramp[1]);
  w.RampCos[1] = std::cos(w.ramp[1]);
  w.xyf[1] = c.first;
  w.PS_ratio = c.PS;
  w.gamma = c.gamma;
  if (w.AsymmTS) {
    w.HWgamma = c.HWgamma;
    w.FWgamma = c.FWgamma;
  }

  const Int n = setup.nPts;
  std::copy(setup.x.begin(), setup.x.begin() + n + 1, x.begin());
  std::copy(setup.y.begin(), setup.y.begin() + n + 1, y.begin());

  r.stopped = false;
  r.improved = false;
  r.bestChi2 = kNoChi2;
  r.bestK = 1000.0;
  r.kFirst = std::max<Int>(setup.kmin, 1);
  r.chi.clear();
  InitModel(w);

  const double kmin = static_cast<double>(setup.kmin);
  const double lastIncrement = std::fabs(setup.DisplMax / w.slipIncr[1]);
  double k = 0.0;
  for (;;) {
    if (Halted(setup, dropped)) {
      r.stopped = true;
      r.lastK = k;
      return;
    }
    k += 1.0;
    MoveFault(w);
    for (Int j = 1; j <= n; ++j) MovePt(w, x[j], y[j]);
    if (k >= kmin) {
      const double chi2 = KeyBedChi2(x.data(), y.data(), n);
      if (k <= static_cast<double>(kChiRows)) r.chi.push_back(chi2);
      if (chi2 < r.bestChi2) {
        r.improved = true;
        r.bestChi2 = chi2;
        r.bestK = k;
        r.bestX0 = w.xyf[w.nr + 1].x;
        r.bestY0 = w.xyf[w.nr + 1].y;
        r.bestProp = w.prop;
        r.bestDispl = w.displ;
        r.bestPS = w.PS_ratio;
        r.bestCCconc = w.CenterConc;
        r.bestAsymm = w.HWpercent;
        r.bestGamma = w.gamma;
        r.bestRamp = w.ramp[1];
        r.bestXold = w.xyf[1].x;
        r.bestYold = w.xyf[1].y;
      }
    }
    if (k > r.bestK + setup.theRange && !setup.toMaxDispl) break;
    if (k >= lastIncrement) break;
  }
  r.lastK = k;
}

// The loop nest. `P` supplies what differs between the committer and the
// enumeration of candidates: the stop test, the model itself and the column
// lines. Both run this same code, so they meet the same candidates in the
// same order.
template <class P>
class Loops {
 public:
  Loops(Grid_Search& s, KinematicState& k, P& p) : s_(s), k_(k), p_(p) {}

  void Run() {
    if (BoxSearch(s_.Automate))
      GridXY();
    else
      GridLine();
  }

 private:
  // suspInv, or a stop asked for from outside (which then sets it).
  bool Stopped() {
    if (!s_.suspInv && p_.StopRequested()) s_.suspInv = true;
    return s_.suspInv;
  }

  void GridXY() {
    for (s_.iramp = s_.iramp_1; s_.iramp <= s_.nRamp; ++s_.iramp) {
      k_.ramp[1] = -((static_cast<double>(s_.iramp) - 1.0) * s_.rampStep + s_.rampMin) / kDegPerRad;
      TS_coordTrans(k_);
      k_.RampSin[1] = std::sin(k_.ramp[1]);
      k_.RampCos[1] = std::cos(k_.ramp[1]);
      for (s_.iXloop = s_.iXloop_1; s_.iXloop <= s_.nX; ++s_.iXloop) {
        k_.xyf[1].x = (static_cast<double>(s_.iXloop) - 1.0) * s_.XYstep + s_.XminGS;
        for (s_.iYloop = s_.iYloop_1; s_.iYloop <= s_.nY; ++s_.iYloop) {
          k_.xyf[1].y = (static_cast<double>(s_.iYloop) - 1.0) * s_.XYstep + s_.YminGS;
          GridPS_TSA_Disp();
          if (Stopped()) return;
        }
        if (s_.resumeInversion) s_.iYloop_1 = 1;
      }
      if (s_.resumeInversion) s_.iXloop_1 = 1;
    }
  }

  void GridLine() {
    if (s_.XYstep == 1.0) k_.ramp[1] = -s_.rampMin / kDegPerRad;
    TS_coordTrans(k_);
    k_.RampSin[1] = std::sin(k_.ramp[1]);
    k_.RampCos[1] = std::cos(k_.ramp[1]);
    const double dx = k_.RampCos[1] * s_.XYstep;
    const double dy = k_.RampSin[1] * s_.XYstep;
    for (s_.iXYloop = s_.iXYloop_1; s_.iXYloop <= s_.nXY; ++s_.iXYloop) {
      const double t = static_cast<double>(s_.iXYloop) - 1.0;
      k_.xyf[1] = Vertex{s_.XminGS + t * dx, s_.YmaxGS + t * dy};
      GridPS_TSA_Disp();
      if (Stopped()) return;
    }
    if (s_.resumeInversion) s_.iXYloop_1 = 1;
  }

  void GridPS_TSA_Disp() {
    std::array<Int, 101> angleDeg{};
    for (s_.iPS = s_.iPS_1; s_.iPS <= s_.nPS; ++s_.iPS) {
      k_.PS_ratio = (static_cast<double>(s_.iPS) - 1.0) * s_.PSstep + s_.PSmin;
      s_.kMax = 0;
      for (s_.iTSA = s_.iTSA_1; s_.iTSA <= s_.nTSA; ++s_.iTSA) {
        if (Stopped()) return;
        if (s_.nModel >= s_.totalModels) {
          s_.suspInv = true;
          return;
        }
        s_.nModel += 1;
        k_.gamma = (static_cast<double>(s_.iTSA) - 1.0) * s_.TSAstep + s_.TSAmin;
        if (k_.AsymmTS) {
          k_.HWgamma = k_.gamma * k_.HWpercent * 2.0;
          k_.FWgamma = k_.gamma * 2.0 - k_.HWgamma;
        }
        if (!p_.PlanarFit(s_, k_)) {
          // Stopped inside the model: it is not counted, and the loop
          // position names it as the first model not yet run.
          s_.nModel -= 1;
          s_.suspInv = true;
          return;
        }
        // The full angle in whole degrees; a resumed search takes its angles
        // from the file as they stand, and one beyond the range of Int is
        // held at the nearest end.
        if (s_.Automate.saveColumnStats && s_.iTSA <= 100)
          angleDeg[static_cast<size_t>(s_.iTSA)] = Truncated(k_.gamma * 2.0 * kDegPerRad);
      }
      if (s_.resumeInversion) s_.iTSA_1 = 1;
      if (s_.Automate.saveColumnStats) p_.ColumnLines(s_, k_, angleDeg);
    }
    if (s_.resumeInversion) {
      s_.iPS_1 = 1;
      s_.iTSA_1 = 1;
    }
  }

  Grid_Search& s_;
  KinematicState& k_;
  P& p_;
};

Candidate CandidateOf(const KinematicState& k) {
  return Candidate{k.ramp[1], k.xyf[1], k.PS_ratio, k.gamma, k.HWgamma, k.FWgamma};
}

// Computes candidates ahead of the committer on a pool of threads: one
// thread walks the loop nest on its own copy of the state and queues the
// candidates in loop order; the others score them; the committer takes the
// results by their sequence number. At most `window` candidates are ahead of
// the committer.
class CandidatePool {
 public:
  CandidatePool(const CandidateSetup& setup, const Grid_Search& s, const KinematicState& k,
                unsigned threads)
      : setup_(setup), window_(std::max<Int>(64, 32 * static_cast<Int>(threads))),
        slots_(static_cast<size_t>(window_)) {
    enumState_ = std::make_unique<Grid_Search>(s);
    enumKin_ = std::make_unique<KinematicState>(k);
    enumerator_ = std::thread([this] { Enumerate(); });
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  }

  ~CandidatePool() {
    dropped_.store(true);  // candidates being scored ahead end at once
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    cvSpace_.notify_all();
    cvWork_.notify_all();
    cvResult_.notify_all();
    enumerator_.join();
    for (auto& t : workers_) t.join();
  }

  // The result of candidate `seq` (taken in order 0, 1, 2, ...).
  void Take(Int seq, CandidateResult& out) {
    std::unique_lock lock(m_);
    Slot& slot = slots_[static_cast<size_t>(seq % window_)];
    cvResult_.wait(lock, [&] { return slot.ready && slot.seq == seq; });
    std::swap(out, slot.result);
    slot.ready = false;
    consumed_ = seq + 1;
    lock.unlock();
    cvSpace_.notify_one();
  }

 private:
  struct Slot {
    bool ready = false;
    Int seq = -1;
    CandidateResult result;
  };
  struct Queued {
    Int seq;
    Candidate c;
  };

  // The enumeration's side of the loops: no stop from outside (the
  // committer stops on its own and drops what was computed ahead).
  struct Emit {
    CandidatePool* pool;
    bool StopRequested() const { return pool->Stopping(); }
    bool PlanarFit(Grid_Search&, KinematicState& k) {
      pool->Push(CandidateOf(k));
      return true;
    }
    void ColumnLines(Grid_Search&, KinematicState&, const std::array<Int, 101>&) {}
  };

  bool Stopping() {
    std::lock_guard lock(m_);
    return stopping_;
  }

  void Enumerate() {
    Emit emit{this};
    Loops<Emit> loops(*enumState_, *enumKin_, emit);
    loops.Run();
  }

  void Push(const Candidate& c) {
    std::unique_lock lock(m_);
    cvSpace_.wait(lock, [&] { return stopping_ || next_ < consumed_ + window_; });
    if (stopping_) return;
    queue_.push_back(Queued{next_++, c});
    lock.unlock();
    cvWork_.notify_one();
  }

  void Work() {
    KinematicState w = setup_.base;
    std::vector<double> x(setup_.x.size()), y(setup_.y.size());
    CandidateResult r;
    for (;;) {
      Queued q;
      {
        std::unique_lock lock(m_);
        cvWork_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        q = queue_.front();
        queue_.pop_front();
      }
      Evaluate(setup_, q.c, w, x, y, r, &dropped_);
      {
        std::lock_guard lock(m_);
        Slot& slot = slots_[static_cast<size_t>(q.seq % window_)];
        std::swap(slot.result, r);
        slot.seq = q.seq;
        slot.ready = true;
      }
      cvResult_.notify_all();
    }
  }

  const CandidateSetup& setup_;
  const Int window_;
  std::mutex m_;
  std::condition_variable cvSpace_, cvWork_, cvResult_;
  std::deque<Queued> queue_;
  std::vector<Slot> slots_;
  Int next_ = 0;
  Int consumed_ = 0;
  bool stopping_ = false;
  std::atomic<bool> dropped_{false};
  std::unique_ptr<Grid_Search> enumState_;
  std::unique_ptr<KinematicState> enumKin_;
  std::thread enumerator_;
  std::vector<std::thread> workers_;
};

// The committer's side of the loops: takes each model's result into the
// state in loop order and writes the column lines.
class Committer {
 public:
  Committer(const CandidateSetup& setup, const SearchSettings& settings,
            const StopSignal* stop, std::atomic<Int>* progress, CandidatePool* pool)
      : setup_(setup), settings_(settings), stop_(stop), progress_(progress), pool_(pool),
        w_(setup.base), x_(setup.x.size()), y_(setup.y.size()) {}

  bool StopRequested() const { return stop_ && stop_->Requested(); }

  // False when a stop ended the model before its last increment.
  bool PlanarFit(Grid_Search& s, KinematicState& k) {
    if (pool_)
      pool_->Take(seq_++, r_);
    else
      Evaluate(setup_, CandidateOf(k), w_, x_, y_, r_, nullptr);
    if (r_.stopped) return false;

    s.bestChi2 = kNoChi2;
    s.bestK = 1000.0;
    // The literal state's fault is restored like the candidate's: the tip
    // segment grows by one step's propagation per increment.
    const double p = k.PS_ratio * (k.parallel ? k.slipIncr[1] : k.slipIncr[k.nr]);
    for (double i = 1.0; i <= r_.lastK; i += 1.0) k.ramplength[k.nr] += p;

    if (s.iTSA >= 1 && s.iTSA <= kChiColumns) {
      Int kk = r_.kFirst;
      for (double chi : r_.chi) s.ChiMatrix(kk++, s.iTSA) = chi;
    }
    if (r_.improved) {
      s.bestChi2 = r_.bestChi2;
      s.bestK = r_.bestK;
      s.bestX0 = r_.bestX0;
      s.bestY0 = r_.bestY0;
      s.bestProp = r_.bestProp;
      s.bestDispl = r_.bestDispl;
      s.bestPS = r_.bestPS;
      s.bestCCconc = r_.bestCCconc;
      s.bestAsymm = r_.bestAsymm;
      s.bestGamma = r_.bestGamma;
      s.bestRamp = r_.bestRamp;
      s.bestXold = r_.bestXold;
      s.bestYold = r_.bestYold;
    }
    if (!s.Automate.toMaxDispl) {
      if (r_.lastK > static_cast<double>(s.kMax)) s.kMax = Truncated(r_.lastK);
    } else {
      s.kMax = Truncated(std::fabs(s.DisplMax / k.slipIncr[1]));
    }
    if (s.bestChi2 < s.globalBestchi2) {
      s.globalBestchi2 = s.bestChi2;
      s.globalbestk = s.bestK;
      s.globalBestX0 = s.bestX0;
      s.globalBestY0 = s.bestY0;
      s.globalBestProp = s.bestProp;
      s.globalBestDispl = s.bestDispl;
      s.globalBestPS = s.bestPS;
      s.globalBestCCconc = s.bestCCconc;
      s.globalBestAsymm = s.bestAsymm;
      s.globalBestGamma = s.bestGamma;
      s.globalbestramp = s.bestRamp;
      s.globalbestXold = s.bestXold;
      s.globalbestYold = s.bestYold;
      bestFromThisSearch = true;
    }
    if (progress_) progress_->store(s.nModel);
    if (settings_.onModelCommitted) settings_.onModelCommitted(s, k);
    return true;
  }

  void ColumnLines(Grid_Search& s, KinematicState& k, const std::array<Int, 101>& angleDeg) {
    std::ostream* out = settings_.column;
    if (!out || columnFailed) return;
    const std::string head = Str(k.ramp[1] * -kDegPerRad) + '\t' + Str(k.xyf[1].x) + '\t' +
                             Str(k.xyf[1].y) + '\t' + Str(k.PS_ratio) + '\t';
    const Int lastRow = std::min<Int>(s.kMax, kChiRows);
    const Int lastColumn = std::min<Int>(s.nTSA, kChiColumns);
    std::string line;
    for (Int i = 1; i <= lastColumn; ++i) {
      for (Int kk = std::max<Int>(s.kmin + s.iii, 1); kk <= lastRow; ++kk) {
        line = head;
        line += Str(angleDeg[static_cast<size_t>(i)]);
        line += '\t';
        line += Str(k.slipIncr[1] * static_cast<double>(kk));
        line += '\t';
        line += Str(s.ChiMatrix(kk, i));
        line += '\n';
        out->write(line.data(), static_cast<std::streamsize>(line.size()));
      }
    }
    if (!out->good()) columnFailed = true;
  }

  bool bestFromThisSearch = false;
  bool columnFailed = false;

 private:
  const CandidateSetup& setup_;
  const SearchSettings& settings_;
  const StopSignal* stop_;
  std::atomic<Int>* progress_;
  CandidatePool* pool_;
  Int seq_ = 0;
  KinematicState w_;
  std::vector<double> x_, y_;
  CandidateResult r_;
};

// Sets the model to the overall best, replays it on all beds up to its best
// increment, fits a line to every bed and finishes the fault at the best
// restored tip. False, with the model half moved, when a stop ended it: one
// asked for after the replay began, the search being abandoned, or, for a
// replay longer than kReplayWorkAfterStop, the stop that ended the loops.
//
// Past the best increment (search to the largest displacement) only the
// fault moves on: the beds are taken at the best increment, so moving them
// further would change nothing that is kept.
bool ReplayBest(GlobalModule& g, Grid_Search& s, bool bestFromThisSearch, const StopSignal* stop,
                const std::function<void()>& onStart) {
  const Int requestsAtStart = stop ? stop->Requests() : 0;
  if (onStart) onStart();
  auto halted = [&] { return stop && (stop->Abandoned() || stop->Requests() != requestsAtStart); };
  g.PS_ratio = s.globalBestPS;
  g.gamma = s.globalBestGamma;
  // A best read from a suspended file carries no trishear concentration or
  // asymmetry: the model keeps its own.
  if (bestFromThisSearch) g.CenterConc = s.globalBestCCconc;
  if (g.AsymmTS) {
    if (bestFromThisSearch) g.HWpercent = s.globalBestAsymm;
    g.HWgamma = g.gamma * g.HWpercent * 2.0;
    g.FWgamma = g.gamma * 2.0 - g.HWgamma;
  }
  g.ramp[1] = s.globalbestramp;
  g.RampSin[1] = std::sin(g.ramp[1]);
  g.RampCos[1] = std::cos(g.ramp[1]);
  g.xyf[1] = Vertex{s.globalbestXold, s.globalbestYold};
  g.Slip = s.globalBestDispl;
  TS_coordTrans(g);
  InitModel(g);
  s.theRange = 0.0;

  const Int nb = std::min<Int>(g.nbeds, g.beds.ubound1());
  const double lastIncrement = std::fabs(s.DisplMax / g.slipIncr[1]);
  if (requestsAtStart > 0) {
    double points = 1.0;  // the fault's move counts as one point
    for (Int i = 1; i <= nb; ++i)
      points += static_cast<double>(std::min(g.bed[static_cast<size_t>(i)].nPts, g.beds.ubound2()));
    const double tail =
        s.Automate.toMaxDispl ? std::max(0.0, LastIncrement(s.DisplMax, g.slipIncr[1]) - s.globalbestk) : 0.0;
    if (s.globalbestk * points + tail > kReplayWorkAfterStop) return false;
  }
  Array2<Vertex> atBest(std::max<Int>(nb, 0), g.beds.ubound2());
  double c = 0.0;
  for (;;) {
    if (halted()) return false;
    c += 1.0;
    MoveFault(g);
    const bool keep = c == s.globalbestk;
    for (Int i = 1; i <= nb && c <= s.globalbestk; ++i) {
      const Int np = std::min(g.bed[static_cast<size_t>(i)].nPts, g.beds.ubound2());
      Vertex* row = g.beds.row(i);
      for (Int j = 1; j <= np; ++j) {
        MovePt(g, row[j]);
        if (keep) atBest(i, j) = row[j];
      }
    }
    // The replay always reaches the best increment, so the beds are taken
    // at it even when a resumed best lies beyond the last increment.
    if (c < s.globalbestk) continue;
    if (!s.Automate.toMaxDispl) {
      if (c >= s.globalbestk + s.theRange) break;
    } else if (c >= lastIncrement) {
      break;
    }
  }

  for (Int i = 1; i <= nb; ++i) {
    const Int np = std::min(g.bed[static_cast<size_t>(i)].nPts, g.beds.ubound2());
    for (Int j = 1; j <= np; ++j) g.beds(i, j) = atBest(i, j);
    // Each bed's record holds its fitted line as New Model builds a bed: the
    // dip in the drawing's frame (y downward, so a bed rising to the right
    // has a negative dip and shows a positive one in the bed table) and the
    // elevation of the line where the beds of a new model start. File > New
    // on the restored beds then builds them along these lines. A bed that
    // has no line keeps the dip and intercept it had, as Rotate and Rescale
    // Model leave such a bed; the launch gave it the flat line through its
    // first point.
    FitBedRecord(g, i);
  }

  SetFirstPt(g);
  g.xyf[g.nr + 1] = Vertex{s.globalBestX0, s.globalBestY0};
  g.prop = s.globalBestProp;
  g.displ = s.globalBestDispl;
  CalcIntercepts(g, false);
  return true;
}

}  // namespace

std::unique_ptr<SearchOutcome> RunGridSearch(std::unique_ptr<SearchSnapshot> snap,
                                             const SearchSettings& settings,
                                             const StopSignal* stop,
                                             std::atomic<Int>* progress) {
  auto outcome = std::make_unique<SearchOutcome>();
  Grid_Search& s = snap->gs;
  KinematicState& k = snap->ks;

  if (!s.resumeInversion) {
    InitLoopCounters(s);
    s.globalBestchi2 = kNoChi2;
  }

  // The key bed, as every candidate starts from it: a key bed of no points
  // is no model bed, and its candidates restore no point.
  CandidateSetup setup;
  setup.base = k;
  const Int kb = snap->keyBed;
  const bool keyBedOk = kb >= 0 && kb <= snap->nbeds && kb <= snap->beds.ubound1();
  setup.nPts =
      keyBedOk && kb >= 1 ? std::min(snap->bed[static_cast<size_t>(kb)].nPts, snap->beds.ubound2()) : 0;
  setup.x.assign(static_cast<size_t>(setup.nPts + 1), 0.0);
  setup.y.assign(static_cast<size_t>(setup.nPts + 1), 0.0);
  for (Int j = 1; j <= setup.nPts; ++j) {
    setup.x[static_cast<size_t>(j)] = snap->beds(kb, j).x;
    setup.y[static_cast<size_t>(j)] = snap->beds(kb, j).y;
  }
  setup.kmin = s.kmin;
  setup.DisplMax = s.DisplMax;
  setup.theRange = s.theRange;
  setup.toMaxDispl = s.Automate.toMaxDispl;
  setup.stop = stop;

  bool bestFromThisSearch = false;
  bool columnFailed = false;
  // Without a key bed or a slip increment no model can be restored.
  if (keyBedOk && k.slipIncr[1] != 0.0) {
    unsigned threads = settings.threads ? settings.threads : std::thread::hardware_concurrency();
    if (threads == 0) threads = 1;
    std::unique_ptr<CandidatePool> pool;
    if (threads > 1) pool = std::make_unique<CandidatePool>(setup, s, k, threads);
    Committer committer(setup, settings, stop, progress, pool.get());
    Loops<Committer> loops(s, k, committer);
    loops.Run();
    pool.reset();
    bestFromThisSearch = committer.bestFromThisSearch;
    columnFailed = committer.columnFailed;
  }
  if (settings.column && !columnFailed) {
    settings.column->flush();
    if (!settings.column->good()) columnFailed = true;
  }

  outcome->bestFromThisSearch = bestFromThisSearch;
  outcome->columnWriteFailed = columnFailed;
  // No best at all: nothing to replay, the model stays as launched.
  if (s.globalBestchi2 < kNoChi2 && s.globalbestk >= 1.0 && keyBedOk && k.slipIncr[1] != 0.0) {
    auto g = std::make_unique<GlobalModule>();
    static_cast<KinematicState&>(*g) = k;
    g->beds = std::move(snap->beds);
    g->bed = std::move(snap->bed);
    g->nbeds = snap->nbeds;
    g->RampUp = snap->RampUp;
    g->ScrOriginX = snap->ScrOriginX;
    g->scale = snap->scale;
    g->OriginX = snap->OriginX;
    g->OriginY = snap->OriginY;
    if (ReplayBest(*g, s, bestFromThisSearch, stop, settings.onReplayStart)) {
      outcome->replayed = true;
      outcome->ks = static_cast<const KinematicState&>(*g);
      outcome->Slip = g->Slip;
      outcome->beds = std::move(g->beds);
      outcome->bed = std::move(g->bed);
      outcome->nbeds = g->nbeds;
    } else {
      outcome->replayStopped = true;
      outcome->ks = k;
    }
  } else {
    s.theRange = 0.0;
    outcome->ks = k;
  }
  s.suspInv = true;
  outcome->gs = std::move(s);
  return outcome;
}

void ApplyOutcome(GlobalModule& g, const SearchOutcome& o) {
  if (!o.replayed) return;
  const KinematicState& k = o.ks;
  g.PS_ratio = k.PS_ratio;
  g.gamma = k.gamma;
  g.CenterConc = k.CenterConc;
  g.HWpercent = k.HWpercent;
  g.HWgamma = k.HWgamma;
  g.FWgamma = k.FWgamma;
  g.nr = k.nr;
  g.ramp = k.ramp;
  g.RampSin = k.RampSin;
  g.RampCos = k.RampCos;
  g.xyf = k.xyf;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) g.a[i][j] = k.a[i][j];
  g.displ = k.displ;
  g.prop = k.prop;
  g.x0 = k.x0;
  g.y0 = k.y0;
  g.tieSlope = k.tieSlope;
  g.hwbSlope = k.hwbSlope;
  g.fwbSlope = k.fwbSlope;
  g.rampSlope = k.rampSlope;
  g.ramplength = k.ramplength;
  g.b = k.b;
  g.c = k.c;
  g.d = k.d;
  g.e = k.e;
  g.Slip = o.Slip;
  const Int nb = std::min<Int>(o.nbeds, o.beds.ubound1());
  Int maxPts = 0;
  for (Int i = 1; i <= nb; ++i) maxPts = std::max(maxPts, o.bed[static_cast<size_t>(i)].nPts);
  g.EnsureBedCapacity(nb, maxPts);
  for (Int i = 1; i <= nb; ++i) {
    const BedProperties& from = o.bed[static_cast<size_t>(i)];
    BedProperties& to = g.bed[static_cast<size_t>(i)];
    const Int np = std::min(from.nPts, o.beds.ubound2());
    for (Int j = 1; j <= np; ++j) g.beds(i, j) = o.beds(i, j);
    to.dip = from.dip;
    to.elevation = from.elevation;
    to.fitIntercept = from.fitIntercept;
  }
}

GridSearchRun::GridSearchRun(std::unique_ptr<SearchSnapshot> snapshot, SearchSettings settings)
    : snapshot_(std::move(snapshot)), settings_(std::move(settings)) {
  progress_.store(snapshot_->gs.nModel);
}

GridSearchRun::~GridSearchRun() {
  Abandon();
  if (thread_.joinable()) thread_.join();
}

void GridSearchRun::Start(std::function<void()> done) {
  thread_ = std::thread([this, done = std::move(done)] {
    outcome_ = RunGridSearch(std::move(snapshot_), settings_, &stop_, &progress_);
    finished_.store(true);
    if (done) done();
  });
}

std::unique_ptr<SearchOutcome> GridSearchRun::Take() {
  if (thread_.joinable()) thread_.join();
  return std::move(outcome_);
}

}  // namespace brevan
