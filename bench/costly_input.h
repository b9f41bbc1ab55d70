// Helpers for the benchmarks that read input made to be costly: a stream
// generated while it is read, so that a gigabyte line costs no memory of
// its own, and the process's peak resident memory.
#pragma once

#include <sys/resource.h>

#include <streambuf>
#include <string>

namespace brevan {

inline double PeakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// head, then unit `repeat` times, then tail, made while it is read.
class RepeatingBuf : public std::streambuf {
 public:
  RepeatingBuf(std::string head, std::string unit, size_t repeat, std::string tail)
      : parts_{std::move(head), std::move(unit), std::move(tail)}, repeat_(repeat) {}

  // Characters made so far: what the reader took, give or take a chunk.
  size_t given() const { return given_; }

 protected:
  int_type underflow() override {
    chunk_.clear();
    while (chunk_.size() < 65536 && stage_ < 3) {
      if (stage_ == 1 && done_ < repeat_) {
        chunk_ += parts_[1];
        ++done_;
        continue;
      }
      if (stage_ != 1) chunk_ += parts_[stage_];
      ++stage_;
    }
    given_ += chunk_.size();
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    return chunk_.empty() ? traits_type::eof() : traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::string parts_[3];
  size_t repeat_;
  size_t done_ = 0;
  int stage_ = 0;
  std::string chunk_;
  size_t given_ = 0;
};

}  // namespace brevan
