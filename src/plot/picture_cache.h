// The scanned picture as it is drawn. Reducing a large scan while painting
// costs time at every paint and loses its thin lines, so the picture is
// prepared once per picture and scale: below scale 1 a copy reduced smoothly
// to the drawn size, otherwise the picture itself (drawn through the
// painter's transform, which touches only what the canvas shows).
#pragma once

#include <QImage>

namespace brevan {

class PictureCache {
 public:
  // The image to draw `source` from at `scale` (finite and above 0).
  const QImage& For(const QImage& source, double scale);

  // How many times a picture has been prepared (for tests and benchmarks).
  int preparations() const { return preparations_; }

 private:
  qint64 key_ = 0;
  double scale_ = 0.0;
  QImage prepared_;
  int preparations_ = 0;
};

}  // namespace brevan
