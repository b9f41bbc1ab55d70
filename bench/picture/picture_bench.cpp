// Repainting the cross-section over a large scanned picture: a 10000 x 8000
// colour scan at several scales and turned, painted onto a canvas-sized
// image as the canvas paints it. The picture is prepared once per picture and
// scale, so a repaint costs the same whatever the scan's size.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "model/defaults.h"
#include "plot/painter.h"
#include "plot/view_state.h"

namespace {

using namespace brevan;

const QImage& Scan() {
  static const QImage scan = [] {
    QImage image(10000, 8000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    for (int y = 0; y < 8000; y += 40) p.drawLine(0, y, 9999, y + 300);
    p.setPen(QPen(QColor(200, 40, 40), 3));
    for (int x = 0; x < 10000; x += 250) p.drawLine(x, 0, x + 500, 7999);
    return image;
  }();
  return scan;
}

void Repaint(benchmark::State& state, double scale, double rotation) {
  Model m;
  SetDefaultValues(m, kCanvasHeight);
  ViewState view;
  view.pix.image = Scan();
  view.pix.x = view.pix.width() * 0.5;
  view.pix.y = view.pix.height() * 0.5;
  view.pix.scale = scale;
  view.pix.rotation = rotation;
  view.pix.opacity = 50.0;
  view.plot.PlotPicture = true;
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  {
    // The first paint prepares the picture for this scale.
    QPainter p(&canvas);
    PaintCrossSection(p, m, view, canvas.size());
  }
  for (auto _ : state) {
    QPainter p(&canvas);
    PaintCrossSection(p, m, view, canvas.size());
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.counters["preparations"] = view.pix.cache->preparations();
  // The share of the canvas the picture's lines tint (a check that it is drawn).
  int tinted = 0;
  for (int y = 0; y < canvas.height(); y += 4)
    for (int x = 0; x < canvas.width(); x += 4) {
      const QColor c = canvas.pixelColor(x, y);
      if (c.red() != c.blue()) ++tinted;
    }
  state.counters["tinted"] = tinted / ((canvas.width() / 4.0) * (canvas.height() / 4.0));
}

void BM_RepaintScale1(benchmark::State& s) { Repaint(s, 1.0, 0.0); }
void BM_RepaintScale05(benchmark::State& s) { Repaint(s, 0.5, 0.0); }
void BM_RepaintScale012(benchmark::State& s) { Repaint(s, 0.12, 0.0); }
void BM_RepaintScale012Turned(benchmark::State& s) { Repaint(s, 0.12, -0.3); }
void BM_RepaintScale3Turned(benchmark::State& s) { Repaint(s, 3.0, 0.02); }
void BM_RepaintWithoutPicture(benchmark::State& s) {
  Model m;
  SetDefaultValues(m, kCanvasHeight);
  ViewState view;
  QImage canvas(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : s) {
    QPainter p(&canvas);
    PaintCrossSection(p, m, view, canvas.size());
  }
}

// Preparing the picture for a new scale (once per picture and scale).
void BM_PrepareScale012(benchmark::State& state) {
  double scale = 0.12;
  for (auto _ : state) {
    PictureCache cache;
    scale += 1e-9;
    benchmark::DoNotOptimize(cache.For(Scan(), scale).constBits());
  }
}

BENCHMARK(BM_RepaintWithoutPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScale1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScale05)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScale012)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScale012Turned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintScale3Turned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareScale012)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
