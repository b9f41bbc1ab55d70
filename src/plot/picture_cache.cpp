#include "plot/picture_cache.h"

#include <algorithm>
#include <cmath>

namespace brevan {

const QImage& PictureCache::For(const QImage& source, double scale) {
  if (scale >= 1.0 || source.isNull()) return source;
  if (prepared_.isNull() || key_ != source.cacheKey() || scale_ != scale) {
    const int w = std::max(1, static_cast<int>(std::lround(source.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(source.height() * scale)));
    prepared_ = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    key_ = source.cacheKey();
    scale_ = scale;
    ++preparations_;
  }
  return prepared_;
}

}  // namespace brevan
