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

  // Makes the file at `path`, empty, with the permissions `mode` (less the
  // process's umask); false, with errno set, when it cannot (EEXIST when
  // something of that name exists).
  bool Create(const std::filesystem::path& path, unsigned mode = 0666);
  // Gives the open file the permissions `mode`, the umask aside; false, with
  // errno set, when it cannot.
  bool SetMode(unsigned mode);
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
// a device (opening one may act on it; the file would take its name's place),
// a socket and a named pipe (opening one waits for a reader; the file would
// take its place) are refused. A symbolic link is written through: the file
// it leads to is replaced, or made when it leads nowhere, and the link stays;
// links in a loop, or more in a row than the system follows, are refused with
// the system's reason and left as they are.
//
// The temporary file is private to its owner (0600) while it is written and
// takes the final permissions only once complete, just before the rename: a
// file replaced keeps its permissions, a file made anew gets those any new
// file gets (0666 less the umask). Its name is ".NAME.part" beside the target
// (".NAME.partN" when that is taken), NAME cut short where the folder's limit
// on a name's length asks for it.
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
  // ("it is a folder", "it is a device", "it is a socket", "it is a named
  // pipe", "too many levels of symbolic links", or why no temporary file
  // could be made, with the system's reason), when it cannot be written.
  bool Open(const std::filesystem::path& target, std::string* problem);
  bool is_open() const { return file_.is_open(); }
  // A failed write sets the stream's badbit, errno telling why.
  std::ostream& stream() { return file_.stream(); }
  // Writes out what the stream holds, closes the file and renames it over
  // the target. False, with `problem` set (such as "writing failed (No space
  // left on device)"), when any of it fails or the stream had already failed;
  // the target is then as it was and the temporary file is gone.
  bool Commit(std::string* problem);
  // Closes and removes the temporary file; the target is left as it was.
  void Abandon();

 private:
  NewFile file_;
  std::filesystem::path path_;  // what is replaced: the target, or the file its link leads to
  std::filesystem::path temp_;
  unsigned mode_ = 0600;        // the permissions the file takes at the commit
};

// A ReplacingFile written in one go: `write` fills the stream and returns
// false (with `problem` set) when it cannot. Returns false with `problem` set
// when anything fails; the target is then as it was and the temporary file is
// gone. A stream that failed is reported by the system's reason, "writing
// failed (No space left on device)", whatever `write` said of it.
bool WriteFileReplacing(const std::filesystem::path& target,
                        const std::function<bool(std::ostream&, std::string*)>& write,
                        std::string* problem);

// "Could not export "name": problem. Any earlier file of that name is unchanged."
std::string ExportProblemText(const std::filesystem::path& target, const std::string& problem);

}  // namespace brevan
