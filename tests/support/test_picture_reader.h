// The picture reader program of this build, which the tests read pictures
// with (its path comes from the build, BREVAN_PICTURE_READER).
#pragma once

#include <memory>

#include "digitize/picture_loader.h"

namespace brevan::testing {

inline PictureReader TestPictureReader() { return PictureReader{QStringLiteral(BREVAN_PICTURE_READER)}; }

inline std::shared_ptr<PictureReadThreads> TestPictureReads() {
  return std::make_shared<PictureReadThreads>(TestPictureReader());
}

}  // namespace brevan::testing
