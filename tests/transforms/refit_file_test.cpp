// The model files written after Rotate, Move and Set Scale and Origin: the
// forward beds' dips are refitted while the model file's flag says ad hoc
// beds go with the model or while ad hoc beds are held, and the files match
// the ones in tests/transforms/data byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include "files/model_file.h"
#include "model/defaults.h"
#include "transforms/whole_model.h"
#include "../support/file_text.h"

namespace brevan {
namespace {

using testing::ReadFile;

std::filesystem::path Data(const char* name) {
  return std::filesystem::path(BREVAN_TESTS_DIR) / "transforms" / "data" / name;
}

// The text with the first field of line 6 (the ad hoc beds flag) set.
std::string WithFlag(std::string text, bool flag) {
  size_t at = 0;
  for (int line = 1; line < 6; ++line) at = text.find('\n', at) + 1;
  const size_t end = text.find('\t', at);
  return text.replace(at, end - at, flag ? "True" : "False");
}

// Reads the model file text as File > Import Text File would over the
// launch model.
Model Imported(const std::string& text) {
  Model m;
  SetDefaultValues(m, 565);
  std::istringstream in(text);
  std::string tag;
  std::getline(in, tag);
  PlotChecks checks;
  EXPECT_TRUE(ImportForwardModel(in, tag, "flagged-model.txt", m, checks, nullptr));
  return m;
}

TEST(TransformedModelFiles, DipsAreRefittedByTheFlagOrTheBedsHeld) {
  struct Transform {
    const char* what;
    std::function<void(GlobalModule&)> apply;
    const char* refitted;  // the file written when the dips are refitted
    const char* kept;      // and when they are kept
  };
  const Transform transforms[] = {
      {"Rotate 30 about (400, 300)", [](GlobalModule& g) { RotateModel(g, 30.0, 400.0, 300.0); },
       "rotated-refitted.txt", "rotated-kept.txt"},
      // Moving keeps every dip: one file whatever the state.
      {"Move 12.5 across and -7.25 up", [](GlobalModule& g) { MoveModel(g, 12.5, -7.25); }, "moved.txt",
       "moved.txt"},
      {"Set Scale 100 px = 37, origin (123, 456), rescaled",
       [](GlobalModule& g) { SetScaleAndOrigin(g, ScaleRequest{100, 37, true, 123, 456, true}); },
       "rescaled-refitted.txt", "rescaled-kept.txt"},
  };
  struct State {
    bool flag;
    bool held;
    bool refitted;  // the dips refitted, the file written
  };
  // A model saved after a search and opened again keeps the flag but no
  // beds; beds drawn or imported over a model saved without them are held
  // with the flag False. Only with neither are the dips kept.
  const State states[] = {
      {true, false, true},
      {true, true, true},
      {false, true, true},
      {false, false, false},
  };
  const std::string flagged = ReadFile(Data("flagged-model.txt"));
  ASSERT_FALSE(flagged.empty());
  for (const Transform& t : transforms) {
    for (const State& s : states) {
      const std::string what = std::string(t.what) + ", flag " + (s.flag ? "True" : "False") + ", " +
                               (s.held ? "an ad hoc bed held" : "no ad hoc bed held");
      Model m = Imported(WithFlag(flagged, s.flag));
      GlobalModule& g = m.G;
      ASSERT_EQ(g.dbeds, s.flag) << what;
      g.nDbeds = 0;
      if (s.held) {
        g.nDbeds = 1;
        g.dBed[1].nPts = 3;
        for (Int j = 1; j <= 3; ++j) g.defBeds(1, j) = Vertex{100.0 * j, 400.0 + 5.0 * j};
      }
      t.apply(g);
      std::ostringstream out;
      ASSERT_TRUE(WriteModelFile(out, g, PlotChecks{})) << what;
      const std::string expected = WithFlag(ReadFile(Data(s.refitted ? t.refitted : t.kept)), s.flag);
      ASSERT_FALSE(expected.empty()) << what;
      EXPECT_EQ(out.str(), expected) << what;
    }
  }
}

}  // namespace
}  // namespace brevan
