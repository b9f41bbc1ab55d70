// The model state: plain data, owned by one `Model` object and passed
// explicitly to every routine that reads or writes it.
//
// Arrays are declared from 0 and used from index 1 up to the declared bound.
// Coordinates are stored pixels of the unscrolled drawing (x to the right,
// y downward); angles are radians in that y-down frame.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace brevan {

using Int = std::int64_t;
using Color = std::uint32_t;  // 0x00RRGGBB

struct Vertex {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Vertex&) const = default;
};

struct BedProperties {
  Int nPts = 0;
  double dip = 0.0;
  double elevation = 0.0;
  Color color = 0;
  float weight = 0.0f;
  double fitIntercept = 0.0;
  bool shown = false;
  bool selected = false;
  bool operator==(const BedProperties&) const = default;
};

struct FaultDrawProperties {
  float faultWeight = 0.0f;
  Color faultColor = 0;
  Color zoneColor = 0;
  float zoneWeight = 0.0f;
  Color kinkColor = 0;
  float kinkWeight = 0.0f;
  bool operator==(const FaultDrawProperties&) const = default;
};

struct StrainDrawProperties {
  Color normalColor = 0;
  Color fifthColor = 0;
  float normalWeight = 0.0f;
  float fifthWeight = 0.0f;
  Color lnfeColor = 0;
  float lnfeWeight = 0.0f;
  Color axesColor = 0;
  float axesWeight = 0.0f;
  bool colorFill = false;
  Color selectedColor = 0;
  bool operator==(const StrainDrawProperties&) const = default;
};

// A one-dimensional array with bounds 0..N, used from 1.
template <class T, Int N>
using Array1 = std::array<T, N + 1>;

// A two-dimensional array with bounds 0..n1 by 0..n2, used from (1, 1).
// Resize keeps the elements that fit; nothing is ever addressed outside it.
template <class T>
class Array2 {
 public:
  Array2(Int n1, Int n2) : n1_(n1), n2_(n2), v_(static_cast<size_t>((n1 + 1) * (n2 + 1))) {}

  T& operator()(Int i, Int j) {
    assert(i >= 0 && i <= n1_ && j >= 0 && j <= n2_);
    return v_[static_cast<size_t>(i * (n2_ + 1) + j)];
  }
  const T& operator()(Int i, Int j) const {
    assert(i >= 0 && i <= n1_ && j >= 0 && j <= n2_);
    return v_[static_cast<size_t>(i * (n2_ + 1) + j)];
  }
  // Row i as a pointer: element j of the row is row(i)[j].
  T* row(Int i) { return &v_[static_cast<size_t>(i * (n2_ + 1))]; }
  const T* row(Int i) const { return &v_[static_cast<size_t>(i * (n2_ + 1))]; }

  Int ubound1() const { return n1_; }
  Int ubound2() const { return n2_; }

  void Resize(Int n1, Int n2) {
    if (n1 == n1_ && n2 == n2_) return;
    Array2 grown(n1, n2);
    for (Int i = 0; i <= std::min(n1, n1_); ++i)
      for (Int j = 0; j <= std::min(n2, n2_); ++j) grown(i, j) = (*this)(i, j);
    *this = std::move(grown);
  }

  bool operator==(const Array2&) const = default;

 private:
  Int n1_;
  Int n2_;
  std::vector<T> v_;
};

// Declared bounds of the model's arrays.
constexpr Int kMaxSegments = 99;
constexpr Int kMaxFaultVertices = 100;
constexpr Int kMaxBeds = 20;          // forward beds grow beyond this on demand
constexpr Int kMaxBedPoints = 1000;   // forward beds grow beyond this on demand
constexpr Int kMaxAdHocBeds = 20;
constexpr Int kMaxAdHocPoints = 1000;
constexpr Int kMaxSurfacePoints = 2000;
constexpr Int kMaxOldFaults = 34;
constexpr Int kOldFaultPoints = 500;
constexpr Int kMaxMarkers = 3744;
constexpr Int kMaxMarkerPoints = 24;
constexpr Int kMaxPaths = 936;
constexpr Int kMaxPathPositions = 500;

// Literal constants of the model.
constexpr double kPi = 3.141592653589793;
constexpr double kQuarterTurn = 1.570796326794412;  // the system's quarter turn
constexpr double kVerticalRamp = -1.570796326794412;
constexpr double kVerticalSlope = 999999999999.9;
constexpr double kDegPerRad = 57.2957795131;
constexpr double kFullAngleDegPerRad = 114.5915590262;
constexpr double kUnboundedTyped = 99999999999.9;
constexpr double kUnboundedDrawn = 99999999999.99;
constexpr double kUnboundedImported = 999999999999999.9;

// An angle in degrees as what is left of it over whole turns, with its sign:
// exact, so every angle under a turn stays as it is. Far beyond a turn the
// quarter turn that a rotation matrix adds to the angle would be lost in
// rounding, and the matrix would lay every point on one line.
inline double WithinOneTurn(double degrees) { return std::fmod(degrees, 360.0); }

// Caches filled by the caller before the first move (FillRunCaches,
// TS_coordTrans): sines and cosines of every segment's dip, the tangent of the
// inclined-shear angle and the tip frame (rows and columns 1..2).
struct RunCaches {
  Array1<double, kMaxFaultVertices> RampSin{};
  Array1<double, kMaxFaultVertices> RampCos{};
  double TanAlpha = 0.0;
  double a[3][3] = {};
  // Tangents of the zone's angles and of every dip, each kept with the angle
  // it was computed from: a changed angle is simply recomputed, so the
  // results never depend on whether the cache is fresh.
  double TanGamma = 0.0, TanGammaOf = 0.0;
  double TanHWgamma = 0.0, TanHWgammaOf = 0.0;
  double TanFWgamma = 0.0, TanFWgammaOf = 0.0;
  Array1<double, kMaxFaultVertices> TanRamp{};
  Array1<double, kMaxFaultVertices> TanRampOf{};

  bool operator==(const RunCaches&) const = default;
};

// Everything the kinematics read and write: the active fault, the trishear
// zone, the run values and the per-run caches. It is small (a few kB), so the
// grid search can hand each candidate model its own copy.
struct KinematicState : RunCaches {
  // The active fault: segments 1..nr, vertices 1..nr+1, the tip is xyf[nr+1].
  Int nr = 0;
  Array1<Vertex, kMaxFaultVertices> xyf{};
  Array1<double, kMaxFaultVertices> ramp{};
  Array1<double, kMaxFaultVertices> rampSlope{};
  Array1<double, kMaxFaultVertices> ramplength{};
  Array1<double, kMaxFaultVertices> rampDispl{};
  Array1<double, kMaxFaultVertices> slipIncr{};
  Array1<double, kMaxFaultVertices> slopeKink{};
  Array1<double, kMaxFaultVertices> d{};
  Array1<double, kMaxFaultVertices> e{};
  Int neg = 0;
  double x0 = 0.0, y0 = 0.0;
  double tieSlope = 0.0;

  // The trishear zone and its velocity field.
  double gamma = 0.0;
  double HWgamma = 0.0;
  double FWgamma = 0.0;
  double HWpercent = 0.0;
  bool AsymmTS = false;
  bool NormVelField = false;
  double CenterConc = 0.0;
  double hwbSlope = 0.0;
  double fwbSlope = 0.0;
  double b = 0.0;
  double c = 0.0;

  // Run values the kinematics read and advance.
  double PS_ratio = 0.0;
  double displ = 0.0;
  double prop = 0.0;
  bool parallel = false;
  double Alpha = 0.0;

  bool operator==(const KinematicState&) const = default;
};

// The whole model. Field names follow the model's own vocabulary.
struct GlobalModule : KinematicState {
  // Fault, beyond what the kinematics read.
  Int nrTip = 0;
  bool RampUp = false;
  bool MBfault = false;
  double x_old = 0.0, y_old = 0.0;

  // Run parameters and progress.
  double Slip = 0.0;
  double firstSlip = 0.0;
  Int i_display = 0;

  // Forward beds and growth strata (both bounds of `beds` and `bed` grow).
  Array2<Vertex> beds{kMaxBeds, kMaxBedPoints};
  std::vector<BedProperties> bed = std::vector<BedProperties>(kMaxBeds + 1);
  Int nbeds = 0;
  Int nbedsStart = 0;
  Int nbedsOld = 0;
  double BedLength = 0.0;
  double BedPtSpacing = 0.0;
  Int LeftEdge = 0;
  std::vector<Vertex> surface = std::vector<Vertex>(kMaxSurfacePoints + 1);
  Int nSurfVert = 0;
  bool ClipGrowth = false;

  // Old faults, each exactly 500 points.
  Array2<Vertex> oldFaults{kMaxOldFaults, kOldFaultPoints};
  Int nfaults = 0;

  // Strain markers and particle paths. The selection flags and the position
  // counts are as large as the arrays they describe.
  Array2<Vertex> ellipse{kMaxMarkers, kMaxMarkerPoints};
  Int n_ellipse = 0;
  Int ptperEllps = 0;
  double radius = 7.0;
  bool DenseEllipses = false;
  bool highRes = false;
  bool calcStrain = false;
  std::vector<bool> ellipSelected = std::vector<bool>(kMaxMarkers + 1, false);
  Array2<Vertex> PP{kMaxPaths, kMaxPathPositions};
  Int nPP = 0;
  std::vector<Int> nPPsteps = std::vector<Int>(kMaxPaths + 1, 0);
  bool plotPP = false;

  // Ad hoc (digitized) beds. Whether any are held is their count
  // (AdHocBedsHeld below); `dbeds` is the flag the model file carries: set
  // with the beds, cleared with them, and read back from a model file, which
  // holds no ad hoc beds and so neither gives nor takes any. While it is set
  // a turn or a rescale refits the forward beds' dips, beds held or not.
  Array2<Vertex> defBeds{kMaxAdHocBeds, kMaxAdHocPoints};
  std::vector<BedProperties> dBed = std::vector<BedProperties>(kMaxAdHocBeds + 1);
  Int nDbeds = 0;
  bool dbeds = false;

  // View, screen and counters.
  double scale = 0.0;
  Int OriginX = 0, OriginY = 0;
  Int ScrOriginX = 0, ScrOriginY = 0;
  Int ScrWidth = 0, ScrHeight = 0;
  bool SvAnimation = false;
  Int nGridSearches = 0;

  // Display styles.
  FaultDrawProperties Fault;
  StrainDrawProperties strn;

  // Grows `bed` and the bed bound of `beds` to hold bed n, and the point
  // bound of `beds` to hold nPts points; never shrinks.
  void EnsureBedCapacity(Int n, Int nPts);

  bool operator==(const GlobalModule&) const = default;
};

struct DefaultsModule {
  Color preGrowthColor = 0;
  float preGrowthWeight = 0.0f;
  Color GrowthStrataColor = 0;
  float GrowthStrataWeight = 0.0f;
  Color DefBedsColor = 0;
  float DefBedsWeight = 0.0f;
  Color OFcolor = 0;
  float OFweight = 0.0f;
  bool operator==(const DefaultsModule&) const = default;
};

// True while the model holds ad hoc beds: the one test of every command that
// needs them (the exchanges with the forward beds, Clear, Move, Resume Grid
// Search, the menus) and of the transforms that carry them, as the canvas and
// the exports draw and write them, by their count.
inline bool AdHocBedsHeld(const GlobalModule& g) { return g.nDbeds > 0; }

// The main window's copy of the multi-bend fault last drawn with the mouse,
// from which File > New can put that fault back.
struct DrawnFaultCopy {
  Int nrOld = 0;
  Array1<Vertex, kMaxFaultVertices> tempFvert{};
  Array1<double, kMaxFaultVertices> initSlipIncr{};
  Array1<double, kMaxFaultVertices> initSlopeKink{};
  Array1<double, kMaxFaultVertices> initRamp{};
  Array1<double, kMaxFaultVertices> initRampLength{};
  Array1<double, kMaxFaultVertices> initRampSlope{};
};

// The one owner of the model state.
struct Model {
  GlobalModule G;
  DefaultsModule D;
  bool operator==(const Model&) const = default;
};

}  // namespace brevan
