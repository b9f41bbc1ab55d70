// A file's bytes read and written whole, for tests that compare files with
// the texts they expect or lay a file down before a command reads it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace brevan::testing {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

}  // namespace brevan::testing
