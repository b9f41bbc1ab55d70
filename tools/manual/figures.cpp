#include "tools/manual/figures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/prompter.h"
#include "app/canvas.h"
#include "app/window1.h"
#include "digitize/core/drawing_steps.h"
#include "files/adhoc_file.h"
#include "files/fields.h"
#include "files/file_kinds.h"
#include "gridsearch/launch.h"
#include "gridsearch/search.h"
#include "model/construction.h"
#include "model/defaults.h"
#include "model/forward_run.h"
#include "model/messages.h"
#include "plot/painter.h"
#include "plot/view_state.h"

namespace brevan::manual {

namespace {

// Figures are drawn at twice the canvas's pixels so that they stay sharp on
// the printed page.
constexpr int kPixelRatio = 2;

QImage Paint(Model& m, ViewState& view, QSize canvas) {
  QImage image(canvas * kPixelRatio, QImage::Format_RGB32);
  image.setDevicePixelRatio(kPixelRatio);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintCrossSection(p, m, view, canvas);
  p.end();
  return image;
}

std::unique_ptr<Model> LaunchModel() {
  auto m = std::make_unique<Model>();
  SetDefaultValues(*m, kCanvasHeight);
  return m;
}

// The launch model with strain markers and particle paths, run to a total
// slip of 200.
std::unique_ptr<Model> RunModel() {
  auto m = LaunchModel();
  GlobalModule& g = m->G;
  g.plotPP = true;
  g.n_ellipse = 0;
  g.nPP = 0;
  LoadCircles(g, nullptr);
  g.Slip = 200.0;
  g.firstSlip = g.Slip;
  ForwardRun run;
  run.RunToEnd(g);
  return m;
}

// The launch model with the Catskill ad hoc beds read from the data folder.
std::unique_ptr<Model> CatskillModel(const QString& dataFolder, QString* error) {
  auto m = LaunchModel();
  const std::string path = (dataFolder + QStringLiteral("/catskill-adhoc-beds.txt")).toStdString();
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  PlotChecks checks;
  CollectedMessages messages;
  if (!in || !ReadAllLines(in, lines) ||
      !ImportDigBedsLines(lines, 1, "catskill-adhoc-beds.txt", *m, checks, &messages) || m->G.nDbeds != 6) {
    *error = QStringLiteral("the Catskill ad hoc beds could not be read from ") + QString::fromStdString(path);
    return nullptr;
  }
  return m;
}

// A stand-in for a scanned section: the Catskill beds drawn as a printed
// figure would show them (coloured layers, inked bed tops, a caption), with
// the picture's pixels on the drawing's pixels.
QImage SectionPicture(const GlobalModule& g) {
  QImage pic(520, 320, QImage::Format_RGB32);
  pic.fill(QColor(0xF4, 0xEE, 0xDC));
  QPainter p(&pic);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor layers[] = {QColor(0xC9, 0xB2, 0x7C), QColor(0xA8, 0xBF, 0x9A), QColor(0xD8, 0xA0, 0x7A),
                           QColor(0xB9, 0xC4, 0xD6), QColor(0xD9, 0xC9, 0x8E)};
  auto bedPath = [&g](Int i, bool reversed) {
    QPolygonF poly;
    const Int n = g.dBed[static_cast<size_t>(i)].nPts;
    for (Int j = 1; j <= n; ++j) {
      const Vertex& v = g.defBeds(i, reversed ? n + 1 - j : j);
      poly << QPointF(v.x, v.y);
    }
    return poly;
  };
  for (Int i = 1; i < g.nDbeds; ++i) {
    QPolygonF band = bedPath(i, false);
    band << bedPath(i + 1, true);
    p.setPen(Qt::NoPen);
    p.setBrush(layers[(i - 1) % 5]);
    p.drawPolygon(band);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x30, 0x28, 0x20), 1.6));
  for (Int i = 1; i <= g.nDbeds; ++i) p.drawPolyline(bedPath(i, false));
  p.setPen(QPen(QColor(0x30, 0x28, 0x20), 1.0));
  p.drawRect(QRectF(4.5, 4.5, pic.width() - 9, pic.height() - 9));
  QFont font = p.font();
  font.setPixelSize(13);
  font.setItalic(true);
  p.setFont(font);
  p.drawText(QRectF(10, pic.height() - 30, pic.width() - 20, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Fault-propagation fold, Catskill Mountains (after Mitra 1990)"));
  p.end();
  return pic;
}

// The Catskill beds with the best model of the fixed-tip grid search: ramp
// 35 degrees, tip at (230, 300) model units = (260, 215) pixels, P/S 2.4,
// trishear angle 36 degrees, displacement 286 pixels. The key bed (bed 3)
// is restored by exactly these values, all beds are replayed with them, and
// the model is left in its restored state: the search's own dialog and
// engine do it, but over one value of every parameter.
std::unique_ptr<Model> CatskillRestored(const QString& dataFolder, QString* error, double* chi2) {
  auto m = CatskillModel(dataFolder, error);
  if (!m) return nullptr;
  GridSearchDialogInput typed;
  const char* fields[] = {"35", "35", "1", "2.4", "2.4", "1", "36", "36", "1", "286", "286", "2",
                          "230", "230", "300", "300", "1"};
  for (size_t i = 0; i < std::size(fields); ++i) typed.text[i] = fields[i];
  typed.keyBedRow = 2;
  typed.reverse = true;
  Grid_Search gs;
  const DialogOutcome launched = GridSearchDialogOK(typed, gs, *m);
  if (!launched.launch) {
    *error = QStringLiteral("the Catskill model could not be set up: ") + QString::fromStdString(launched.message);
    return nullptr;
  }
  SearchSettings settings;
  settings.threads = 1;
  const auto outcome = RunGridSearch(TakeSnapshot(m->G, gs), settings);
  if (!outcome->replayed) {
    *error = QStringLiteral("the Catskill model restored nothing");
    return nullptr;
  }
  ApplyOutcome(m->G, *outcome);
  *chi2 = outcome->gs.globalBestchi2;
  return m;
}

// The Catskill beds with room on the left for the restored model.
ViewState CatskillView() {
  ViewState view;
  view.plot.PlotDigitizedBeds = true;
  view.dx = 250;
  return view;
}

const QSize kCatskillCanvas(760, 440);
// Tall enough for the scale's "200" under the picture.
const QSize kPictureCanvas(560, 345);

// The launch model's part of the canvas: the beds, the fault and the lower
// part of the trishear zone, with the scale.
ViewState ForwardView() {
  ViewState view;
  view.dy = -180;
  return view;
}

const QSize kForwardCanvas(kCanvasWidth, 400);

}  // namespace

std::map<QString, QImage> RenderFigures(const FigureSources& sources, QString* error) {
  std::map<QString, QImage> figures;
  {
    auto m = LaunchModel();
    ViewState view = ForwardView();
    figures[QStringLiteral("figures/launch.png")] = Paint(*m, view, kForwardCanvas);
  }
  {
    auto m = RunModel();
    ViewState view = ForwardView();
    view.plot.PlotEllipses = true;
    view.plot.PlotParticlePaths = true;
    figures[QStringLiteral("figures/run.png")] = Paint(*m, view, kForwardCanvas);
  }
  QString failure;
  if (auto m = CatskillModel(sources.dataFolder, &failure)) {
    ViewState view;
    view.plot = PlotSwitches{};
    view.plot.PlotBeds = false;
    view.plot.PlotFault = false;
    view.plot.PlotTrishearZone = false;
    view.plot.PlotKinkAxes = false;
    view.plot.PlotOldFaults = false;
    view.plot.PlotDigitizedBeds = true;
    view.plot.PlotPicture = true;
    view.pix.image = SectionPicture(m->G);
    view.pix.x = view.pix.width() / 2.0;
    view.pix.y = view.pix.height() / 2.0;
    // Four of the six beds traced so far, drawn in red and twice as heavy
    // (the Inspector's Plot page) so that they stand out from the picture.
    GlobalModule& g = m->G;
    g.nDbeds = 4;
    m->D.DefBedsColor = 0xE00000;
    m->D.DefBedsWeight = 2.0f;
    for (Int i = 1; i <= g.nDbeds; ++i) g.dBed[static_cast<size_t>(i)].color = m->D.DefBedsColor;
    figures[QStringLiteral("figures/picture.png")] = Paint(*m, view, kPictureCanvas);
  }
  double chi2 = 0.0;
  if (auto m = CatskillRestored(sources.dataFolder, &failure, &chi2)) {
    // As the screen shows it after the search: the bed numbers went with the sheet.
    ViewState view = CatskillView();
    figures[QStringLiteral("figures/catskill-restored.png")] = Paint(*m, view, kCatskillCanvas);
    std::fprintf(stderr, "brevan_manual: Catskill model: chi^2 of the restored key bed %.6g\n", chi2);
  }
  if (!failure.isEmpty()) *error = failure;
  return figures;
}

namespace {

// Answers No to every question but those it is told to answer Yes, and
// keeps messages to itself, so that no message box waits for a user while
// the figures are drawn.
class SilentPrompter : public Prompter {
 public:
  void Message(QWidget*, const QString& text) override {
    std::fprintf(stderr, "brevan_manual: the program said: %s\n", qPrintable(text));
  }
  QMessageBox::StandardButton Ask(QWidget*, const QString& text, QMessageBox::StandardButtons) override {
    return yes.contains(text) ? QMessageBox::Yes : QMessageBox::No;
  }
  QStringList yes;
  QString ChooseFolder(QWidget*, const QString&) override { return {}; }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return {}; }
  QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
  void OpenDocument(const QString&, QObject*, std::function<void(bool)> done) override { done(false); }
};

// The grid-search sheet filled in for the search at one tip of the worked
// example: ramp 35, P/S 2.0 to 3.0 by 0.2, trishear angle 30 to 50 by 2,
// displacement 0 to 500 by 2, tip (230, 300), reverse, key bed 3.
void Settle();
void FillWorkedExample(QWidget* sheet) {
  const char* const fields[][2] = {{"TextField2", "35"},   {"TextField3", "35"},   {"TextField4", "1"},
                                   {"TextField5", "2.0"},  {"TextField6", "3.0"},  {"TextField7", "0.2"},
                                   {"TextField8", "30"},   {"TextField9", "50"},   {"TextField10", "2"},
                                   {"TextField11", "0"},   {"TextField12", "500"}, {"TextField13", "2"},
                                   {"TextField14", "230"}, {"TextField15", "230"}, {"TextField16", "1"},
                                   {"TextField17", "300"}, {"TextField18", "300"}};
  for (const auto& [name, text] : fields)
    if (auto* field = sheet->findChild<QLineEdit*>(QLatin1String(name))) field->setText(QLatin1String(text));
  if (auto* keyBed = sheet->findChild<QComboBox*>(QStringLiteral("PopupMenu1"))) keyBed->setCurrentIndex(2);
  Settle();
}

// Runs the window's timers until `busy` turns false or `limit` ms pass.
template <typename Busy>
bool WaitWhile(Busy busy, int limit) {
  QElapsedTimer clock;
  clock.start();
  while (busy() && clock.elapsed() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !busy();
}

bool ImportCatskill(const FigureSources& sources, Model& model, QString* error) {
  const std::string path = (sources.dataFolder + QStringLiteral("/catskill-adhoc-beds.txt")).toStdString();
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  PlotChecks checks;
  CollectedMessages messages;
  if (!in || !ReadAllLines(in, lines) ||
      !ImportDigBedsLines(lines, 1, "catskill-adhoc-beds.txt", model, checks, &messages)) {
    *error = QStringLiteral("the Catskill ad hoc beds could not be read from ") + QString::fromStdString(path);
    return false;
  }
  return true;
}

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

// The OK button of a sheet (every sheet names it PushButton1), if the sheet
// is there.
QPushButton* OkayOf(const QWidget* sheet) {
  return sheet ? sheet->findChild<QPushButton*>(QStringLiteral("PushButton1")) : nullptr;
}

QImage Grab(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

namespace {
QImage CatskillCheck(const FigureSources& sources, QString* error, QImage* numbered);
}  // namespace

std::map<QString, QImage> RenderWindowFigures(const FigureSources& sources, QString* error) {
  App app;
  SilentPrompter prompter;
  app.SetPrompter(&prompter);
  app.Start();
  Window1& w = app.MainWindow();
  GlobalModule& g = app.model().G;
  std::map<QString, QImage> shots;

  // File > New on the launch model.
  w.Dispatch(QStringLiteral("FileNew"));
  Settle();
  if (QWidget* sheet = TopLevel("NewModel")) {
    shots[QStringLiteral("figures/new-model.png")] = Grab(sheet);
    sheet->close();
    Settle();
  } else {
    *error = QStringLiteral("File > New showed no New Model sheet");
  }

  g.plotPP = true;
  g.n_ellipse = 0;
  g.nPP = 0;
  LoadCircles(g, nullptr);
  // The whole run between two redraws: the same model, without waiting for
  // the run timer's ticks.
  g.i_display = 100;
  w.Dispatch(QStringLiteral("PlotEllipses"));
  w.Dispatch(QStringLiteral("PlotParticlePaths"));
  w.Dispatch(QStringLiteral("ModelRun"));
  QElapsedTimer clock;
  clock.start();
  while (w.Timer_Run.isActive() && clock.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  Settle();
  // The read-outs as a pointer leaves them: a drag on the canvas measured,
  // then the pointer resting at the end of the drag.
  if (QWidget* canvas = w.Canvas1) {
    const QPointF from(560, 300), to(700, 219);
    const auto send = [canvas](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
      QCoreApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
    Settle();
  }
  shots[QStringLiteral("figures/window.png")] = Grab(&w);
  w.Dispatch(QStringLiteral("WindowsInfoTab"));
  Settle();
  shots[QStringLiteral("figures/info.png")] = Grab(&w);
  w.Dispatch(QStringLiteral("WindowsCrossSectionTab"));

  // Restore > Grid Search Params... over the Catskill beds, filled in for
  // the search at one tip of the worked example.
  if (!ImportCatskill(sources, app.model(), error)) return shots;
  w.Dispatch(QStringLiteral("RestoreGridSearchParams"));
  Settle();
  QWidget* sheet = TopLevel("GridSearchWindow");
  if (!sheet) {
    *error = QStringLiteral("Restore > Grid Search Params... showed no sheet");
    return shots;
  }
  FillWorkedExample(sheet);
  shots[QStringLiteral("figures/grid-search.png")] = Grab(sheet);
  sheet->close();
  Settle();

  // File > New with "Initial multi-bend fault": a fault drawn as the canvas
  // draws it from the user's presses and releases (a flat, a ramp and a
  // steeper ramp at the tip), then run.
  w.Dispatch(QStringLiteral("FileNew"));
  Settle();
  QWidget* newModel = TopLevel("NewModel");
  auto* multiBend = newModel ? newModel->findChild<QCheckBox*>(QStringLiteral("CheckBox2")) : nullptr;
  auto* okay = OkayOf(newModel);
  if (!multiBend || !okay) {
    *error = QStringLiteral("File > New showed no sheet with \"Initial multi-bend fault\"");
    return shots;
  }
  multiBend->setChecked(true);
  okay->click();
  Settle();
  ViewState& view = w.view();
  if (!view.DrawingMBfault) {
    *error = QStringLiteral("New Model's Okay did not start the fault drawing");
    return shots;
  }
  FaultDrawing drawing{view.DrawingMBfault, w.drawnFault, nullptr};
  const Vertex start{60.0, 560.0}, flatEnd{300.0, 550.0}, rampEnd{420.0, 480.0}, tip{460.0, 440.0};
  FaultPress(g, drawing, start);
  FaultDrag(g, drawing, flatEnd);
  FaultRelease(g, drawing, start, flatEnd);
  for (const Vertex& v : {rampEnd, tip}) {
    FaultPress(g, drawing, v);
    FaultRelease(g, drawing, v, v);
  }
  FaultPress(g, drawing, tip);
  if (FaultRelease(g, drawing, tip, tip) != DrawOutcome::Ended) {
    *error = QStringLiteral("the drawn fault did not end");
    return shots;
  }
  Settle();
  g.Slip = 120.0;
  g.firstSlip = g.Slip;
  w.Dispatch(QStringLiteral("ModelRun"));
  clock.restart();
  while (w.Timer_Run.isActive() && clock.elapsed() < 20000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ViewState shown = ForwardView();
  shots[QStringLiteral("figures/multibend.png")] = Paint(app.model(), shown, kForwardCanvas);
  QString failure;
  QImage numbered;
  QImage check = CatskillCheck(sources, &failure, &numbered);
  if (!numbered.isNull()) shots[QStringLiteral("figures/catskill-numbered.png")] = numbered;
  if (!check.isNull()) shots[QStringLiteral("figures/catskill-check.png")] = check;
  if (!failure.isEmpty()) *error = failure;
  return shots;
}

namespace {

// The check of the worked example's fit, made as a geologist makes it in the
// program: the search at one tip run through its sheet, then File > New
// answered Yes to forward-model the retrodeformed beds, the New Model sheet
// taken as it comes (the restored tip, the lines fitted to the restored beds,
// the slip found) and Run. The model's beds are drawn over the traced beds.
// `numbered` gets the canvas as it stands while the sheet is open, before
// the search: the launch model and the traced beds, each with its number.
QImage CatskillCheck(const FigureSources& sources, QString* error, QImage* numbered) {
  App app;
  SilentPrompter prompter;
  const QString retrodeformed = QStringLiteral("Do you want to forward model the retrodeformed beds?");
  prompter.yes << retrodeformed;
  app.SetPrompter(&prompter);
  app.Start();
  Window1& w = app.MainWindow();
  if (!ImportCatskill(sources, app.model(), error)) return {};
  w.Dispatch(QStringLiteral("RestoreGridSearchParams"));
  Settle();
  QWidget* sheet = TopLevel("GridSearchWindow");
  auto* ok = OkayOf(sheet);
  if (!ok) {
    *error = QStringLiteral("Restore > Grid Search Params... showed no sheet");
    return {};
  }
  FillWorkedExample(sheet);
  {
    // What the window shows, at the other Catskill figures' offsets; the
    // beds were read as Import Text File reads them, which checks Plot > Ad
    // Hoc Beds.
    ViewState shown = CatskillView();
    shown.plot = w.view().plot;
    shown.plot.PlotDigitizedBeds = true;
    shown.ShowDefBedNumbers = w.view().ShowDefBedNumbers;
    *numbered = Paint(app.model(), shown, kCatskillCanvas);
  }
  ok->click();
  Settle();
  if (!w.ModelHeld() || !WaitWhile([&w] { return w.ModelHeld(); }, 60000)) {
    *error = QStringLiteral("the grid search of the worked example did not run to its report");
    return {};
  }
  w.Dispatch(QStringLiteral("FileNew"));
  Settle();
  QWidget* newModel = TopLevel("NewModel");
  auto* okay = OkayOf(newModel);
  if (!okay) {
    *error = QStringLiteral("File > New after the grid search showed no New Model sheet");
    return {};
  }
  // The sheet shows the search's best model: the text says so.
  QStringList shown;
  for (const char* name : {"TextField1", "TextField2", "TextField3", "TextField4", "TextField5", "TextField6"})
    if (auto* field = newModel->findChild<QLineEdit*>(QLatin1String(name))) shown << field->text();
  std::fprintf(stderr, "brevan_manual: New Model after the search: ramp, trishear, P/S, slip, tip X, Y = %s\n",
               qPrintable(shown.join(QStringLiteral(", "))));
  okay->click();
  Settle();
  w.Dispatch(QStringLiteral("ModelRun"));
  if (!WaitWhile([&w] { return w.Timer_Run.isActive(); }, 20000)) {
    *error = QStringLiteral("the forward run of the retrodeformed beds did not end");
    return {};
  }
  Settle();
  ViewState view;
  view.plot.PlotDigitizedBeds = true;
  return Paint(app.model(), view, kCatskillCanvas);
}

}  // namespace

}  // namespace brevan::manual
