// The plot files: the cross-section as a one-page PDF document and as an SVG
// file, both drawn from the painter's display list (BuildShapes) built from
// the same model state and Plot check marks as the canvas, with the rules of
// each file where they differ from the canvas's (build_options.h). Only the
// collected shapes are taken: the scanned picture, ad hoc bed numbers,
// highlights of selected markers and rubber bands are not exported. The PDF
// adds a white background over the canvas-sized top-left region of its page
// and its own scale; the SVG has neither and is drawn without scroll offsets.
//
// Both first copy the bed table's check boxes into the beds' `shown` flags;
// the PDF also stores the canvas size in ScrWidth and ScrHeight. Nothing else
// of the model changes.
#pragma once

#include <ostream>
#include <string>

#include "model/state.h"
#include "plot/group2d.h"
#include "plot/view_state.h"

namespace brevan {

// The PDF page reaches this far beyond the canvas to the right and below.
inline constexpr int kPdfPageMargin = 500;

// The display list of the PDF for a canvas of the given size (background and
// scale in the Canvas tier, the layers in the Group tier), points shifted by
// the view's scroll offsets. Copies the bed table's checks first when the
// view has the table.
void BuildPdfList(Model& m, const ViewState& view, int canvasWidth, int canvasHeight,
                  Group2D& out);

// The display list of the SVG (Group tier), in stored pixels. Copies the bed
// table's checks first when the view has the table.
void BuildSvgList(Model& m, const ViewState& view, Group2D& out);

// The PDF document of the plot: a page of the canvas's size plus 500 points
// each way. False (with `problem`) when the writer failed.
bool MakePlotPdf(Model& m, const ViewState& view, int canvasWidth, int canvasHeight,
                 std::string* bytes, std::string* problem);

// Writes the whole SVG document of the plot to `out`.
void SaveSVG(Model& m, const ViewState& view, std::ostream& out);

}  // namespace brevan
