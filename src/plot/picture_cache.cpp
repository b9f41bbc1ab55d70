/*
 * Returns the image to draw: the source itself at scale 1 or above, or when it is null; otherwise
 * a smoothly reduced copy, kept until the source's cache key or the scale changes.
 */
#include "plot/picture_cache.h"

#include <algorithm>
#include <cmath>

#include "model/whole.h"

namespace brevan {

const QImage& PictureCache::For(const QImage& source, double scale) {
  if (scale >= 1.0 || source.isNull()) return source;
  if (prepared_.isNull() || key_ != source.cacheKey() || scale_ != scale) {
    const int w = Truncated<int>(std::round(source.width() * scale), 1);
    const int h = Truncated<int>(std::round(source.height() * scale), 1);
    prepared_ = source.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    key_ = source.cacheKey();
    scale_ = scale;
    // Counts only real reductions, so repeated paints at an unchanged picture and scale leave it
    // unchanged.
    ++preparations_;
  }
  return prepared_;
}

}  // namespace brevan
