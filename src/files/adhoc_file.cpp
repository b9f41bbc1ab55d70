/*
 * Writes and reads the ad hoc bed file. WriteAdHocFile checks every count against the ad hoc
 * arrays before it formats anything, builds the whole text in memory and writes it in one call;
 * ExportAdHocFile runs it through WriteFileReplacing. ImportDigBeds reads into a copy of the model
 * and moves it into place only once every line has been read.
 */
#include "files/adhoc_file.h"

#include <istream>
#include <sstream>
#include <utility>

#include "files/fields.h"
#include "files/line_cursor.h"
#include "files/safe_write.h"
#include "model/numtext.h"

namespace brevan {

namespace {

Int AdHocRows(const GlobalModule& g) {
  // dBed's slot 0 is unused, so its last bed is size - 1; the smaller of that and the point
  // table's row bound limits the bed count.
  return std::min(g.defBeds.ubound1(), static_cast<Int>(g.dBed.size()) - 1);
}

}  // namespace

bool WriteAdHocFile(std::ostream& out, const GlobalModule& g, std::string* problem) {
  auto refuse = [&](const std::string& why) {
    if (problem) *problem = why;
    return false;
  };
  // Every check runs before any text is built, so a refusal writes nothing.
  if (g.nDbeds < 0 || g.nDbeds > AdHocRows(g))
    return refuse("the number of ad hoc beds is " + Str(g.nDbeds) + ", outside 0.." +
                  Str(AdHocRows(g)));
  for (Int i = 1; i <= g.nDbeds; ++i)
    if (g.dBed[i].nPts < 0 || g.dBed[i].nPts > g.defBeds.ubound2())
      return refuse("the point count of ad hoc bed " + Str(i) + " is " + Str(g.dBed[i].nPts) +
                    ", outside 0.." + Str(g.defBeds.ubound2()));

  // A bed of no points (one that Draw Ad Hoc Bed opened and no click has
  // reached yet, or one read from an older file) is left out: the count says
  // how many beds follow, and read back they are numbered 1, 2, ... in order.
  Int written = 0;
  for (Int i = 1; i <= g.nDbeds; ++i)
    if (g.dBed[i].nPts > 0) ++written;
  std::string text = std::string(kAdHocTag) + '\n' + Str(written) + '\n';
  for (Int i = 1; i <= g.nDbeds; ++i) {
    if (g.dBed[i].nPts == 0) continue;
    text += Str(g.dBed[i].nPts);
    text += '\n';
    // Rows and points are indexed from 1, so nPts is the last index.
    const Vertex* row = g.defBeds.row(i);
    for (Int j = 1; j <= g.dBed[i].nPts; ++j) {
      text += Str(row[j].x);
      text += '\t';
      text += Str(row[j].y);
      text += '\n';
    }
  }
  // The finished text goes out in one write, and a stream error after it reports failure.
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) return refuse("writing failed");
  return true;
}

bool ExportAdHocFile(const std::filesystem::path& path, const GlobalModule& g, Messages* messages) {
  std::string problem;
  bool ok = WriteFileReplacing(
      path, [&](std::ostream& out, std::string* why) { return WriteAdHocFile(out, g, why); },
      &problem);
  if (!ok) Tell(messages, ExportProblemText(path, problem));
  return ok;
}

bool ImportDigBeds(std::istream& rest, const std::string& name, Model& m, PlotChecks& checks,
                   Messages* messages, const std::function<void()>& beforeChange) {
  // All reading works on this copy, so a FileProblem caught below leaves m as it was.
  Model staging = m;
  GlobalModule& g = staging.G;
  try {
    // Lines are numbered from 2, as the tag line was already read.
    LineCursor in(rest, 2);
    Int at = in.number();
    const Int n = in.Count("the number of ad hoc beds");
    CheckCount(n, 0, AdHocRows(g), at, "the number of ad hoc beds");
    // Beds above n are not cleared; only nDbeds says how many count.
    g.nDbeds = n;
    for (Int i = 1; i <= n; ++i) {
      at = in.number();
      const Int pts = in.Count("the point count of an ad hoc bed");
      CheckCount(pts, 0, g.defBeds.ubound2(), at, "the point count of an ad hoc bed");
      g.dBed[i].nPts = pts;
      // Each bed read takes the current default ad hoc colour, not one from the file.
      g.dBed[i].color = staging.D.DefBedsColor;
      Vertex* row = g.defBeds.row(i);
      for (Int j = 1; j <= pts; ++j) row[j] = in.Point("a point of an ad hoc bed");
    }
  } catch (const FileProblem& p) {
    Tell(messages, ImportProblemText(name, p));
    return false;
  }
  // Set on the copy, so it moves into m with the rest.
  g.dbeds = true;
  // The callback runs while m is still unchanged.
  if (beforeChange) beforeChange();
  m = std::move(staging);
  checks.adHocBeds = true;
  return true;
}

bool ImportDigBedsLines(const std::vector<std::string>& lines, size_t start,
                        const std::string& name, Model& m, PlotChecks& checks, Messages* messages) {
  // The lines are joined with LF and read as a stream, so both entry points share one reader; no
  // beforeChange is passed.
  std::istringstream in(JoinedLines(lines, start));
  return ImportDigBeds(in, name, m, checks, messages);
}

}  // namespace brevan
