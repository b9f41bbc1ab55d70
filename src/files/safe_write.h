// Writing a file so that a failure never leaves a half-written target: the
// text goes to a temporary file in the same folder, made anew, which is
// renamed over the target only once everything was written and closed
// (ReplacingFile).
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
  // The errno of the last write that failed, 0 when none did.
  int error() const { return buf_.error; }
  // Writes out what the stream holds and closes the file: false, with errno
  // set, when either fails (or the file was not open).
  bool Close();
  // Closes the file without writing out what the stream still holds.
  void Discard();

 private:
  struct Buffer : std::streambuf {
    Buffer() : chunk(size_t{1} << 16) { setp(chunk.data(), chunk.data() + chunk.size()); }
    int fd = -1;
    int error = 0;
    std::vector<char> chunk;
    // Forgets what is held unwritten.
    void Drop() { setp(chunk.data(), chunk.data() + chunk.size()); }

   protected:
    int_type overflow(int_type c) override;
    int sync() override;
  };
  Buffer buf_;
  std::ostream out_;
};

// Every file the program writes goes through this: the text is written to a
// temporary file made anew beside the target and renamed over the target
// only once all of it is written and closed, so that a failure at any point
// leaves the target as it was and no temporary file behind.
//
// The target is checked before anything is made, and never opened: a folder,
// a device (opening one may act on it; the file would take its name's place)
// and a named pipe (opening one waits for a reader; the file would take its
// place) are refused. A symbolic link is written through: the file it leads
// to is replaced, or made when it leads nowhere, and the link stays. A file
// replaced keeps its permissions.
//
// Open, then write the stream (from any one thread at a time), then Commit;
// anything not committed is abandoned, its temporary file removed.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile() { Abandon(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Checks `target` and makes the temporary file. False, with `problem` set
  // ("it is a folder", "it is a device", "it is a named pipe", or why no
  // temporary file could be made), when it cannot be written.
  bool Open(const std::filesystem::path& target, std::string* problem);
  bool is_open() const { return file_.is_open(); }
  // A failed write sets the stream's badbit, errno telling why.
  std::ostream& stream() { return file_.stream(); }
  // Writes out what the stream holds, closes the file and renames it over
  // the target. False, with `problem` set, when any of it fails or the
  // stream had already failed; the target is then as it was and the
  // temporary file is gone.
  bool Commit(std::string* problem);
  // Closes and removes the temporary file; the target is left as it was.
  void Abandon();

 private:
  NewFile file_;
  std::filesystem::path path_;  // what is replaced: the target, or the file its link leads to
  std::filesystem::path temp_;
  bool replacing_ = false;      // a regular file is there, whose permissions are kept
  std::filesystem::perms perms_ = std::filesystem::perms::none;
};

// A ReplacingFile written in one go: `write` fills the stream and returns
// false (with `problem` set) when it cannot. Returns false with `problem` set
// when anything fails; the target is then as it was and the temporary file is
// gone.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::ostream&, std::string*)>& write,
                        std::string* problem);

// "Could not export "name": problem. Any earlier file of that name is unchanged."
std::string ExportProblemText(const std::filesystem::path& target, const std::string& problem);

}  // namespace brevan
