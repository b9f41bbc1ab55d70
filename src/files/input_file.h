// A file opened for reading, as both readers of the program's text files
// (Import Text File and Resume Grid Search) open theirs. A folder, and
// anything else that is neither a file nor a pipe (a device: a terminal, a
// serial line, a tape, /dev/null), is refused before it is opened, and again
// once opened. Opening never waits: a named pipe that no program writes to
// opens at once and reads as an empty file, while a pipe with a writer is
// read as a file is, taking what the writer has sent so far. A file is read
// without waiting: one whose read would wait (/proc/kmsg) fails its read.
#pragma once

#include <filesystem>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

namespace brevan {

class InputFile {
 public:
  explicit InputFile(const std::filesystem::path& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Why the file could not be opened: "it is a folder", "it is a device", or
  // the system's reason. Empty when it is open.
  const std::string& problem() const { return problem_; }
  // The file's text, read as it is taken. A failed read throws
  // std::ios_base::failure from the buffer: the stream's own reads turn it
  // into badbit, and the line reader (files/line_cursor.h) into a refusal at
  // the line being read.
  std::istream& stream() { return in_; }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd) : fd_(fd), chunk_(size_t{1} << 16) {}

   protected:
    int_type underflow() override;

   private:
    int fd_;
    std::vector<char> chunk_;
  };

  std::string problem_;  // made before the file is opened, which fills it
  int fd_ = -1;
  Buffer buf_;
  std::istream in_;
};

// How a pipe is read once opened: waiting for what its writer has yet to
// send (the text files), or, like everything else, without waiting (a
// picture, read on a thread that could not be stopped inside a read).
enum class PipeReads { Waiting, WithoutWaiting };

// Opens `path` for reading as InputFile does, refusing a folder or a device
// before and after opening and never waiting to open: the descriptor, or -1
// with `problem` set ("it is a folder", "it is a device", or the system's
// reason).
int OpenForReading(const std::filesystem::path& path, std::string& problem,
                   PipeReads pipes = PipeReads::Waiting);

// "Could not open "NAME" (WHY). Nothing was changed."
std::string OpenProblemText(const std::string& name, const std::string& why);

}  // namespace brevan
