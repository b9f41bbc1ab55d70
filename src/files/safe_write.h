// Writing a file so that a failure never leaves a half-written target: the
// text goes to a temporary file in the same folder, made anew, which is
// renamed over the target only once everything was written and closed.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace brevan {

// A file made anew for writing, written through a stream. It is made only
// where nothing of its name exists, not even a link, so that nothing already
// there is ever opened: not a device (opening one may act on it), a pipe
// (opening one for writing waits for a reader) or a file a link leads to.
class NewFile {
 public:
  NewFile() : out_(&buf_) {}
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Makes the file at `path`, empty; false, with errno set, when it cannot
  // (EEXIST when something of that name exists).
  bool Create(const std::filesystem::path& path);
  bool is_open() const { return buf_.fd >= 0; }
  // A failed write sets the stream's badbit, errno telling why.
  std::ostream& stream() { return out_; }
  // Writes out what the stream holds and closes the file: false, with errno
  // set, when either fails (or the file was not open).
  bool Close();

 private:
  struct Buffer : std::streambuf {
    Buffer() : chunk(size_t{1} << 16) { setp(chunk.data(), chunk.data() + chunk.size()); }
    int fd = -1;
    std::vector<char> chunk;

   protected:
    int_type overflow(int_type c) override;
    int sync() override;
  };
  Buffer buf_;
  std::ostream out_;
};

// Makes a new temporary file beside `target`: ".NAME.part", or ".NAME.partN"
// for the first N from 1 of which nothing exists. False, with `problem` set,
// when none could be made.
bool CreateTemporaryBeside(const std::filesystem::path& target, NewFile& file, std::filesystem::path& temp,
                           std::string* problem);

// `write` fills the stream and returns false (with `problem` set) when it
// cannot. Returns false with `problem` set when anything fails; the target is
// then as it was and the temporary file is gone.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::ostream&, std::string*)>& write,
                        std::string* problem);

// "Could not export "name": problem. Any earlier file of that name is unchanged."
std::string ExportProblemText(const std::filesystem::path& target, const std::string& problem);

}  // namespace brevan
