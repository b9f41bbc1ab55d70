// What the model and ad hoc bed files share: their tags, proposed names, the
// Plot menu check marks they read or set, and what an import asks the window
// to do afterwards.
#pragma once

namespace brevan {

inline constexpr const char* kModelTag40 = "Tessaroc.dat_4.0";
inline constexpr const char* kModelTag27 = "Tessaroc.dat_2.7";
inline constexpr const char* kAdHocTag = "TessarocDefBeds.dat";

inline constexpr const char* kModelFileName = "Brevan Model.txt";
inline constexpr const char* kAdHocFileName = "Ad Hoc beds.txt";

// The Plot menu check marks the files touch: LNFEs and Ellipses are stored in
// the model file; Ad Hoc Beds is checked by reading an ad hoc bed file.
struct PlotChecks {
  bool lnfes = false;
  bool ellipses = false;
  bool adHocBeds = false;
  bool operator==(const PlotChecks&) const = default;
};

enum class ImportedKind {
  None,       // nothing was read: an unknown first line, or a failure
  Model,      // a model file replaced the model
  AdHocBeds,  // an ad hoc bed file replaced the ad hoc beds
};

// The result of an import. After a model the window refills the bed and
// strain tables, puts the LNFEs and Ellipses check marks from PlotChecks in
// place and repaints; after ad hoc beds it checks Plot > Ad Hoc Beds and
// repaints. After a failure (a message was given) nothing has changed.
struct ImportOutcome {
  ImportedKind kind = ImportedKind::None;
  bool failed = false;

  bool RefillTables() const { return kind == ImportedKind::Model; }
  bool Repaint() const { return kind != ImportedKind::None; }
};

}  // namespace brevan
