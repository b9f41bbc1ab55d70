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
  // something of that name exists). `path` relative is taken in `folder`,
  // an open folder (AT_FDCWD: the working folder).
  bool Create(const std::filesystem::path& path, unsigned mode = 0666);
  bool Create(int folder, const std::string& name, unsigned mode);
  // Gives the open file the permissions `mode`, the umask aside; false, with
  // errno set, when it cannot.
  bool SetMode(unsigned mode);
  // The open file's descriptor, -1 when none is open.
  int descriptor() const { return buf_.fd; }
  // Puts what was written to the file on the disk (fsync); what the stream
  // still holds is not written out (the stream's flush does that). False,
  // with errno set and the stream's badbit, when it fails.
  bool Sync();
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
// The temporary file is private to its owner (0600) from the moment it is
// made and takes the final permissions only once complete, just before the
// rename: a file replaced keeps its permissions, its owner and its group
// wherever the system lets the writer give them (root: both; anyone else:
// the group, when they belong to it), and a file made anew gets those any
// new file gets (0666 less the umask, or what the folder's default ACL
// gives, as the system applies it: read from an empty file made with 0666
// beside the target and removed at once; when that file's permissions
// cannot be read, nothing is written: "the file could not be created
// (Input/output error)"). A set-user-ID (set-group-ID)
// bit is kept only where the owner (group) was. A file that its user may not
// write (read-only to them, or another's) is not replaced, though the folder
// would allow the rename: "the file could not be replaced (Permission
// denied)", the file untouched; root may replace any. Its name is
// ".NAME.part" beside the target (".NAME.partN" when that is taken), NAME cut
// short where the folder's limit on a name's length asks for it.
//
// The folder is opened once and every step after (the check, the temporary
// file, the rename) is taken in it by name: the folder stays the same one
// throughout, and a path as long as the system allows is replaced though the
// temporary file's whole path would be longer. The file's text is put on the
// disk before it takes the target's name, and the folder's entry after
// (fsync), so that a crash leaves the earlier file or the whole new one.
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
  // pipe", "too many levels of symbolic links", "the file could not be
  // replaced (Permission denied)", or why no temporary file could be made,
  // with the system's reason), when it cannot be written.
  bool Open(const std::filesystem::path& target, std::string* problem);
  bool is_open() const { return file_.is_open(); }
  // A failed write sets the stream's badbit, errno telling why.
  std::ostream& stream() { return file_.stream(); }
  // Writes out what the stream holds, puts it on the disk, closes the file
  // and renames it over the target, then puts the folder on the disk (unless
  // `flushFolder` is false: a writer of many files in one folder, the
  // animation frames, flushes it once with FlushFolder when done). False,
  // with `problem` set (such as "writing failed (No space left on device)"),
  // when any of it fails or the stream had already failed; the target is then
  // as it was and the temporary file is gone.
  bool Commit(std::string* problem, bool flushFolder = true);
  // Closes and removes the temporary file; the target is left as it was.
  void Abandon();

 private:
  NewFile file_;
  int folder_ = -1;        // the folder of what is replaced (the target, or the file its link leads to)
  std::string name_;       // what is replaced, in that folder
  std::string temp_;       // the temporary file, in that folder; empty when none
  unsigned mode_ = 0600;   // the permissions the file takes at the commit
};

// Puts the names in `folder` on the disk (fsync): the files renamed in it
// with their folder's flush left for later. False, errno set, when it cannot
// (EACCES for a folder that may be written but not listed); a file system
// that keeps nothing to put on a disk says true.
bool FlushFolder(const std::filesystem::path& folder);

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
