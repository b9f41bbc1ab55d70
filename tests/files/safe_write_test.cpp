// The one writer of every file the program writes: what each kind of target
// chosen becomes, and what a write that fails leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "files/safe_write.h"
#include "../support/endless_input.h"
#include "../support/file_size_limit.h"
#include "../support/file_text.h"
#include "../support/mode_log.h"
#include "../support/stat_failure.h"
#include "../support/sync_log.h"

namespace brevan {
namespace {

using testing::FileSizeLimit;
using testing::ReadFile;
using testing::WriteFile;

namespace fs = std::filesystem;

// The text written: long enough to fill the writer's buffer several times.
std::string NewText() {
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += "line " + std::to_string(i) + "\t1.5\t-2\n";
  return text;
}

// Binds a Unix socket at `path`, left in the folder once the socket closes.
bool MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  if (name.size() >= sizeof address.sun_path) {
    ::close(fd);
    return false;
  }
  name.copy(address.sun_path, name.size());
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

// Links "link0" -> "link1" -> ... -> "link<n-1>" -> "end.txt": a chain of
// `n` links, "end.txt" holding `earlier`.
void MakeChain(const fs::path& dir, int n, const std::string& earlier) {
  WriteFile(dir / "end.txt", earlier);
  for (int i = 0; i < n; ++i)
    fs::create_symlink(i + 1 < n ? "link" + std::to_string(i + 1) : std::string("end.txt"),
                       dir / ("link" + std::to_string(i)));
}

std::set<std::string> ChainEntries(int n) {
  std::set<std::string> names{"end.txt"};
  for (int i = 0; i < n; ++i) names.insert("link" + std::to_string(i));
  return names;
}

// Where the link `path` leads; empty when it is no link.
fs::path LinkTo(const fs::path& path) {
  std::error_code ec;
  fs::path to = fs::read_symlink(path, ec);
  return ec ? fs::path() : to;
}

// Every link of the chain still leads where it led.
void ExpectChain(const fs::path& dir, int n) {
  for (int i = 0; i < n; ++i) {
    const fs::path link = dir / ("link" + std::to_string(i));
    EXPECT_EQ(LinkTo(link), fs::path(i + 1 < n ? "link" + std::to_string(i + 1) : "end.txt"));
  }
}

class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brevan-writer-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  fs::path dir_;
};

// Each kind of target: what the write gives and what is left in the folder.
// The writes run under a deadline: one that waits (on a pipe) fails, and a
// reader is then opened on the pipe and drained so that the write ends.
TEST_F(Writer, EveryKindOfTargetIsReplacedWrittenThroughOrRefused) {
  const std::string earlier = "earlier contents\n";
  // The longest name a folder takes: 255 bytes.
  const std::string longest = std::string(251, 'n') + ".txt";
  // A path of 4 093 bytes, three short of the system's limit on a path
  // (4 096 with its end): the temporary file's whole path, 6 bytes longer,
  // passes it. Folders of 200 bytes, then one that brings it to length.
  const fs::path deepFile = [&] {
    const size_t want = 4093;
    fs::path p = dir_;
    while (p.string().size() + 1 + 200 + 1 + 9 < want) p /= std::string(200, 'd');
    p /= std::string(want - p.string().size() - 1 - 1 - 9, 'e');
    return p / "model.txt";
  }();
  const std::string deepTarget = deepFile.string().substr(dir_.string().size() + 1);
  struct Case {
    const char* name;
    // Makes what the name holds; false when it cannot be had here.
    std::function<bool(const fs::path& dir)> make;
    const char* target;
    const char* problem;  // empty: written
    std::set<std::string> entries;
    std::function<void(const fs::path& dir)> check;
  };
  const Case cases[] = {
      {"a file, replaced keeping its permissions",
       [&](const fs::path& d) {
         WriteFile(d / "model.txt", earlier);
         fs::permissions(d / "model.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
         return true;
       },
       "model.txt", "", {"model.txt"},
       [&](const fs::path& d) {
         EXPECT_TRUE(ReadFile(d / "model.txt") == NewText()) << "the file holds something else";
         EXPECT_EQ(fs::status(d / "model.txt").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
       }},
      {"a link, written through",
       [&](const fs::path& d) {
         fs::create_directories(d / "sub");
         WriteFile(d / "sub" / "real.txt", earlier);
         fs::permissions(d / "sub" / "real.txt", fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink("sub/real.txt", d / "link.txt");
         return true;
       },
       "link.txt", "", {"link.txt", "sub"},
       [&](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.txt"));
         EXPECT_EQ(fs::read_symlink(d / "link.txt"), fs::path("sub/real.txt"));
         EXPECT_TRUE(ReadFile(d / "sub" / "real.txt") == NewText()) << "the file holds something else";
         EXPECT_EQ(fs::status(d / "sub" / "real.txt").permissions() & fs::perms::all,
                   fs::perms::owner_read | fs::perms::owner_write);
         EXPECT_EQ(std::distance(fs::directory_iterator(d / "sub"), fs::directory_iterator()), 1);
       }},
      {"a link that leads nowhere, whose file is made",
       [&](const fs::path& d) {
         fs::create_symlink("made.txt", d / "dangling.txt");
         return true;
       },
       "dangling.txt", "", {"dangling.txt", "made.txt"},
       [&](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "dangling.txt"));
         EXPECT_TRUE(ReadFile(d / "made.txt") == NewText()) << "the file holds something else";
       }},
      {"a device (a copy of /dev/null), refused untouched",
       [&](const fs::path& d) { return ::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0; },
       "null", "it is a device", {"null"},
       [&](const fs::path& d) {
         EXPECT_TRUE(fs::is_character_file(fs::symlink_status(d / "null")));
       }},
      {"a link to a device, refused",
       [&](const fs::path& d) {
         fs::create_symlink("null", d / "to-null.txt");
         return ::mknod((d / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
       },
       "to-null.txt", "it is a device", {"null", "to-null.txt"},
       [&](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "to-null.txt"));
         EXPECT_TRUE(fs::is_character_file(fs::symlink_status(d / "null")));
       }},
      {"a named pipe, refused unopened",
       [&](const fs::path& d) { return ::mkfifo((d / "pipe.txt").c_str(), 0600) == 0; },
       "pipe.txt", "it is a named pipe", {"pipe.txt"},
       [&](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(d / "pipe.txt"))); }},
      {"a socket, refused",
       [&](const fs::path& d) { return MakeSocket(d / "socket.txt"); },
       "socket.txt", "it is a socket", {"socket.txt"},
       [&](const fs::path& d) { EXPECT_TRUE(fs::is_socket(fs::symlink_status(d / "socket.txt"))); }},
      {"a link to itself, refused",
       [&](const fs::path& d) {
         fs::create_symlink("a", d / "a");
         return true;
       },
       "a", "too many levels of symbolic links", {"a"},
       [&](const fs::path& d) {
         EXPECT_EQ(LinkTo(d / "a"), fs::path("a"));
       }},
      {"two links leading to each other, refused",
       [&](const fs::path& d) {
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
         return true;
       },
       "a", "too many levels of symbolic links", {"a", "b"},
       [&](const fs::path& d) {
         EXPECT_EQ(LinkTo(d / "a"), fs::path("b"));
         EXPECT_EQ(LinkTo(d / "b"), fs::path("a"));
       }},
      {"a chain of 41 links, one more than the system follows, refused",
       [&](const fs::path& d) {
         MakeChain(d, 41, earlier);
         return true;
       },
       "link0", "too many levels of symbolic links", ChainEntries(41),
       [&](const fs::path& d) {
         ExpectChain(d, 41);
         EXPECT_EQ(ReadFile(d / "end.txt"), earlier);
       }},
      {"a chain of 40 links, written through to its end",
       [&](const fs::path& d) {
         MakeChain(d, 40, earlier);
         return true;
       },
       "link0", "", ChainEntries(40),
       [&](const fs::path& d) {
         ExpectChain(d, 40);
         EXPECT_TRUE(ReadFile(d / "end.txt") == NewText()) << "the file holds something else";
       }},
      {"a name of 255 bytes, written",
       [&](const fs::path&) { return true; },
       longest.c_str(), "", {longest},
       [&](const fs::path& d) {
         EXPECT_TRUE(ReadFile(d / longest) == NewText()) << "the file holds something else";
       }},
      {"a path of 4 093 bytes, replaced",
       [&](const fs::path&) {
         fs::create_directories(deepFile.parent_path());
         WriteFile(deepFile, earlier);
         return deepFile.string().size() == 4093;
       },
       deepTarget.c_str(), "", {std::string(200, 'd')},
       [&](const fs::path&) {
         EXPECT_TRUE(ReadFile(deepFile) == NewText()) << "the file holds something else";
         EXPECT_EQ(std::distance(fs::directory_iterator(deepFile.parent_path()), fs::directory_iterator()), 1);
       }},
      {"a name in a folder whose link leads to itself, refused",
       [&](const fs::path& d) {
         fs::create_symlink("loop", d / "loop");
         return true;
       },
       "loop/model.txt", "too many levels of symbolic links", {"loop"},
       [&](const fs::path& d) { EXPECT_EQ(LinkTo(d / "loop"), fs::path("loop")); }},
      {"a folder, refused",
       [&](const fs::path& d) {
         fs::create_directories(d / "folder.txt");
         WriteFile(d / "folder.txt" / "inside", earlier);
         return true;
       },
       "folder.txt", "it is a folder", {"folder.txt"},
       [&](const fs::path& d) { EXPECT_EQ(ReadFile(d / "folder.txt" / "inside"), earlier); }},
      {"a folder named with a slash at its end, refused",
       [&](const fs::path& d) {
         fs::create_directories(d / "folder.txt");
         return true;
       },
       "folder.txt/", "it is a folder", {"folder.txt"},
       [&](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "folder.txt")); }},
      {"a link into a folder that is not there, refused",
       [&](const fs::path& d) {
         fs::create_symlink("gone/real.txt", d / "link.txt");
         return true;
       },
       "link.txt", "the file could not be created (No such file or directory)", {"link.txt"},
       [&](const fs::path& d) { EXPECT_EQ(LinkTo(d / "link.txt"), fs::path("gone/real.txt")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Making a device needs root: elsewhere those cases are passed over.
    if (!c.make(dir_)) continue;
    const fs::path target = dir_ / c.target;
    std::string problem;
    bool ok = false;
    const testing::PipeWrite write = testing::WriteUnderDeadline(target, std::chrono::seconds(5), [&] {
      ok = WriteFileReplacing(
          target,
          [](std::ostream& out, std::string*) {
            const std::string text = NewText();
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            return static_cast<bool>(out);
          },
          &problem);
    });
    EXPECT_TRUE(write.inTime) << "the write waited";
    EXPECT_EQ(write.drained, 0u);
    EXPECT_EQ(ok, std::string(c.problem).empty());
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(Entries(), c.entries);  // no temporary file left
    c.check(dir_);
  }
}

// An entry of a POSIX ACL: its tag (ACL_USER_OBJ 1, ACL_USER 2,
// ACL_GROUP_OBJ 4, ACL_GROUP 8, ACL_MASK 16, ACL_OTHER 32), its permissions
// (read 4, write 2, execute 1) and the user or group a named entry is for.
struct AclEntry {
  uint16_t tag;
  uint16_t perm;
  uint32_t id = ~uint32_t{0};
  bool operator==(const AclEntry&) const = default;
};
constexpr uint16_t kAclUserObj = 1, kAclUser = 2, kAclGroupObj = 4, kAclMask = 16, kAclOther = 32;

// Gives `folder` the default ACL `entries` (in the order of their tags),
// as the system stores it: what a file made in the folder is given. False
// when the folder's file system keeps no ACLs.
bool SetDefaultAcl(const fs::path& folder, const std::vector<AclEntry>& entries) {
  std::string bytes;
  const auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // the version
  for (const AclEntry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return ::setxattr(folder.c_str(), "system.posix_acl_default", bytes.data(), bytes.size(), 0) == 0;
}

// The named users' entries and the mask of the ACL of `path`: what its
// permission bits do not tell.
std::vector<AclEntry> NamedAclEntries(const fs::path& path) {
  unsigned char bytes[1024];
  const ssize_t n = ::getxattr(path.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
  std::vector<AclEntry> entries;
  const auto at = [&bytes](ssize_t i, int size) {
    uint32_t value = 0;
    for (int k = size - 1; k >= 0; --k) value = (value << 8) | bytes[i + k];
    return value;
  };
  for (ssize_t i = 4; i + 8 <= n; i += 8) {
    const auto tag = static_cast<uint16_t>(at(i, 2));
    if (tag == kAclUser || tag == kAclMask)
      entries.push_back({tag, static_cast<uint16_t>(at(i + 2, 2)), tag == kAclUser ? at(i + 4, 4) : ~uint32_t{0}});
  }
  return entries;
}

// The temporary file is its owner's alone from the moment it is made (a
// column statistics file stays open for a whole search; a descriptor opened
// in a moment when others could read it reads all that follows), and takes
// its permissions only once complete: a file replaced keeps its own,
// whatever the umask; a file made anew gets 0666 less the umask, or what the
// folder's default ACL gives whatever the umask. Every permission the file
// that takes the name had, from its making to the rename, is looked at.
TEST_F(Writer, TheFileIsPrivateFromItsMakingThenTakesItsPermissions) {
  const uint16_t rw = 6, r = 4, none = 0;
  struct Case {
    const char* name;
    int earlier;  // the permissions of the file replaced; -1: none there
    mode_t umask;
    std::vector<AclEntry> defaultAcl;  // the folder's; empty: none
    unsigned final;
    std::vector<AclEntry> finalAcl;  // its named users and mask once complete
  };
  const Case cases[] = {
      {"a private file stays private", 0600, 022, {}, 0600, {}},
      {"a file all may read stays so", 0644, 077, {}, 0644, {}},
      {"a file its group may write stays so", 0664, 022, {}, 0664, {}},
      {"a file all may write, umask 000", 0666, 0, {}, 0666, {}},
      {"a new file, umask 022", -1, 022, {}, 0644, {}},
      {"a new file, umask 027", -1, 027, {}, 0640, {}},
      {"a new file, umask 002", -1, 002, {}, 0664, {}},
      {"a new file, umask 000", -1, 0, {}, 0666, {}},
      {"a folder whose default ACL lets all read, umask 077", -1, 077,
       {{kAclUserObj, rw}, {kAclGroupObj, r}, {kAclOther, r}}, 0644, {}},
      {"a folder whose default ACL lets its group write, umask 077", -1, 077,
       {{kAclUserObj, rw}, {kAclGroupObj, rw}, {kAclOther, none}}, 0660, {}},
      {"a folder whose default ACL lets a user write, umask 022", -1, 022,
       {{kAclUserObj, rw}, {kAclUser, rw, 54321}, {kAclGroupObj, r}, {kAclMask, rw}, {kAclOther, none}}, 0660,
       {{kAclUser, rw, 54321}, {kAclMask, rw}}},
  };
  const fs::path target = dir_ / "Column Stats.txt";
  const size_t whole = NewText().size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!c.defaultAcl.empty() && !SetDefaultAcl(dir_, c.defaultAcl)) {
      std::cout << "[  SKIPPED ] " << c.name << ": the folder keeps no ACLs here\n";
      continue;
    }
    if (c.earlier >= 0) {
      WriteFile(target, "earlier contents\n");
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.earlier)), 0);
    }
    const mode_t old = ::umask(c.umask);
    std::string problem;
    std::set<std::string> during;
    testing::WatchModes();
    const bool ok = WriteFileReplacing(
        target,
        [&](std::ostream& out, std::string*) {
          out << NewText();  // its end still held by the stream at the commit
          during = Entries();
          return static_cast<bool>(out);
        },
        &problem);
    const std::vector<testing::ModeNote> notes = testing::TakeModes();
    ::umask(old);
    EXPECT_TRUE(ok) << problem;
    EXPECT_EQ(during.size(), c.earlier >= 0 ? 2u : 1u);  // the temporary file beside the target
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The file that took the name, from its making on (a file made before
    // it may have had its inode).
    size_t madeAt = notes.size();
    for (size_t i = 0; i < notes.size(); ++i)
      if (notes[i].made && notes[i].inode == st.st_ino) madeAt = i;
    ASSERT_LT(madeAt, notes.size()) << "the file was never seen made";
    for (size_t i = madeAt; i < notes.size(); ++i) {
      if (notes[i].inode != st.st_ino || static_cast<size_t>(notes[i].size) == whole) continue;
      EXPECT_TRUE((notes[i].mode & 077) == 0)
          << "others could open it holding " << notes[i].size << " bytes: " << std::oct << notes[i].mode;
    }
    EXPECT_EQ(st.st_mode & 07777, c.final) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(NamedAclEntries(target), c.finalAcl);
    EXPECT_TRUE(ReadFile(target) == NewText()) << "the file holds something else";
    EXPECT_EQ(Entries(), std::set<std::string>{"Column Stats.txt"});
  }
}

// A name near the longest a folder takes (255 bytes) is cut short for its
// temporary file, ".NAME.part" holding 249 bytes of it, where no character
// is split: a name is text, and half a character is none (a file manager
// shows it as garbage, another program may refuse it).
TEST_F(Writer, ALongNameIsCutShortForItsTemporaryFileBetweenCharacters) {
  const std::string e = "\xC3\xA9";           // é, 2 bytes
  const std::string euro = "\xE2\x82\xAC";    // €, 3 bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // 𝄞, 4 bytes
  struct Case {
    const char* name;
    std::string target;
    std::string temporary;
  };
  const Case cases[] = {
      {"plain letters, cut at 249 bytes", std::string(251, 'a') + ".txt",
       "." + std::string(249, 'a') + ".part"},
      {"a character of 2 bytes across the cut, left out", std::string(248, 'a') + e + std::string(5, 'b'),
       "." + std::string(248, 'a') + ".part"},
      {"a character of 2 bytes ending at the cut, kept", std::string(247, 'a') + e + std::string(6, 'b'),
       "." + std::string(247, 'a') + e + ".part"},
      {"a character of 3 bytes across the cut, left out", std::string(247, 'a') + euro + std::string(5, 'b'),
       "." + std::string(247, 'a') + ".part"},
      {"a character of 4 bytes across the cut, left out", std::string(246, 'a') + clef + std::string(5, 'b'),
       "." + std::string(246, 'a') + ".part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.target.size(), 255u);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::set<std::string> during;
    std::string problem;
    const bool ok = WriteFileReplacing(
        dir_ / c.target,
        [&](std::ostream& out, std::string*) {
          out << "text\n";
          during = Entries();
          return static_cast<bool>(out);
        },
        &problem);
    EXPECT_TRUE(ok) << problem;
    EXPECT_EQ(during, (std::set<std::string>{c.temporary}));
    EXPECT_EQ(Entries(), std::set<std::string>{c.target});
  }
}

// What a write in a child process gave: whether it was written, and why not.
struct ChildWrite {
  bool ran = false;
  bool ok = false;
  std::string problem;
};

// Runs `write` in a child process whose real user is `real` and whose
// effective user, the one it acts as, is `effective`, each with the group
// `gid` (root's own when the user is root) and the further groups `groups`
// (root stays root when both are 0), after `prepare` (run as root: a chroot,
// a umask).
ChildWrite WriteInChild(uid_t real, uid_t effective, gid_t gid, const std::vector<gid_t>& groups,
                        const std::function<bool()>& prepare,
                        const std::function<bool(std::string*)>& write) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child < 0) return {};
  if (child == 0) {
    ::close(ends[0]);
    bool ready = prepare();
    if (ready && (real != 0 || effective != 0))
      ready = ::setgroups(groups.size(), groups.data()) == 0 &&
              ::setresgid(real == 0 ? 0 : gid, effective == 0 ? 0 : gid, 0) == 0 &&
              ::setresuid(real, effective, 0) == 0;
    std::string told = "-";
    if (ready) {
      std::string problem;
      told = (write(&problem) ? "1" : "0") + problem;
    }
    (void)!::write(ends[1], told.data(), told.size());
    ::_exit(0);
  }
  ::close(ends[1]);
  std::string told;
  char chunk[512];
  for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    told.append(chunk, static_cast<size_t>(n));
  }
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildWrite result;
  result.ran = !told.empty() && told[0] != '-' && WIFEXITED(status);
  result.ok = result.ran && told[0] == '1';
  if (result.ran) result.problem = told.substr(1);
  return result;
}

bool WriteNewText(const fs::path& target, std::string* problem) {
  return WriteFileReplacing(
      target,
      [](std::ostream& out, std::string*) {
        out << NewText();
        return static_cast<bool>(out);
      },
      problem);
}

gid_t GroupId(const char* name) {
  const group* g = ::getgrnam(name);
  return g ? g->gr_gid : static_cast<gid_t>(-1);
}

// A file replaced keeps its owner and group as far as the writer may give
// them, and with them its set-ID bits, never carried to a new owner or
// group; a file its user may not write is not replaced, the user being the
// one the writer acts as. Root writes for itself and for an ordinary user
// ("nobody"), alone in its group or a member of "users" too, and as a
// process whose real user is the one and effective user the other, in a
// folder all may write.
TEST_F(Writer, AFileReplacedKeepsItsOwnerGroupAndProtectionOrIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  const passwd* nobody = ::getpwnam("nobody");
  const gid_t nogroup = GroupId("nogroup");
  const gid_t users = GroupId("users");
  if (!nobody || nogroup == static_cast<gid_t>(-1) || users == static_cast<gid_t>(-1))
    GTEST_SKIP() << "no user nobody or no group nogroup or users here";
  const uid_t nob = nobody->pw_uid;
  // Who writes. A process whose real and effective users differ (a
  // set-user-ID program, or root's that acts for another) may do what its
  // effective user may.
  enum Who { kRoot, kNobody, kNobodyInUsers, kRootActingAsNobody, kNobodyActingAsRoot };
  struct Case {
    const char* name;
    Who who;
    uid_t owner;
    gid_t group;
    unsigned mode;
    const char* problem;  // empty: written
    uid_t ownerAfter;
    gid_t groupAfter;
    unsigned modeAfter;
  };
  const Case cases[] = {
      {"root over nobody's file: owner and group kept", kRoot, nob, nogroup, 0660, "", nob, nogroup, 0660},
      {"a member of the file's group: the group kept", kNobodyInUsers, 0, users, 0660, "", nob, users, 0660},
      {"root over nobody's set-user-ID program: owner and bit kept", kRoot, nob, nogroup, 04755, "", nob,
       nogroup, 04755},
      {"root over a set-group-ID file of a group: group and bit kept", kRoot, nob, users, 02775, "", nob, users,
       02775},
      {"the owner not kept: its set-user-ID bit goes, the group's stays", kNobodyInUsers, 0, users, 06770, "",
       nob, users, 02770},
      {"the group not kept: its set-group-ID bit goes", kNobody, 0, users, 02666, "", nob, nogroup, 0666},
      {"one's own read-only file, refused", kNobody, nob, nogroup, 0444,
       "the file could not be replaced (Permission denied)", nob, nogroup, 0444},
      {"another's file one may only read, refused", kNobody, 0, 0, 0644,
       "the file could not be replaced (Permission denied)", 0, 0, 0644},
      {"another group's file one may only read, refused", kNobody, 0, users, 0664,
       "the file could not be replaced (Permission denied)", 0, users, 0664},
      {"root over a read-only file: replaced, still read-only", kRoot, nob, nogroup, 0444, "", nob, nogroup,
       0444},
      {"root acting as nobody over root's file nobody may only read, refused", kRootActingAsNobody, 0, 0, 0644,
       "the file could not be replaced (Permission denied)", 0, 0, 0644},
      {"nobody acting as root over root's read-only file: replaced", kNobodyActingAsRoot, 0, 0, 0444, "", 0, 0,
       0444},
  };
  const std::string earlier = "earlier contents\n";
  const fs::path target = dir_ / "model.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_EQ(::chmod(dir_.c_str(), 0777), 0);
    WriteFile(target, earlier);
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    const std::vector<gid_t> groups =
        c.who == kNobodyInUsers ? std::vector<gid_t>{nogroup, users} : std::vector<gid_t>{nogroup};
    const ChildWrite w = WriteInChild(
        c.who == kRoot || c.who == kRootActingAsNobody ? 0 : nob,
        c.who == kRoot || c.who == kNobodyActingAsRoot ? 0 : nob, nogroup, groups, [] { return true; },
        [&](std::string* problem) { return WriteNewText(target, problem); });
    ASSERT_TRUE(w.ran) << "the child could not act as the user";
    EXPECT_EQ(w.ok, std::string(c.problem).empty());
    EXPECT_EQ(w.problem, c.problem);
    struct stat st{};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.ownerAfter);
    EXPECT_EQ(st.st_gid, c.groupAfter);
    EXPECT_EQ(st.st_mode & 07777, c.modeAfter) << std::oct << (st.st_mode & 07777);
    if (w.ok)
      EXPECT_TRUE(ReadFile(target) == NewText()) << "the file holds something else";
    else
      EXPECT_EQ(ReadFile(target), earlier);
    EXPECT_EQ(Entries(), std::set<std::string>{"model.txt"});  // no temporary file left
  }
}

// A file made anew gets 0666 less the umask however the system is set up:
// here where /proc is not to be had (a child closed in a folder of its own).
TEST_F(Writer, ANewFileGetsTheUmasksPermissionsWithoutProc) {
  if (::geteuid() != 0) GTEST_SKIP() << "closing a process in a folder (chroot) needs root";
  struct Case {
    mode_t umask;
    unsigned mode;
  };
  const Case cases[] = {{022, 0644}, {027, 0640}, {002, 0664}, {0, 0666}};
  for (const Case& c : cases) {
    SCOPED_TRACE("umask 0" + std::to_string((c.umask >> 6) & 7) + std::to_string((c.umask >> 3) & 7) +
                 std::to_string(c.umask & 7));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const ChildWrite w = WriteInChild(
        0, 0, 0, {},
        [&] {
          ::umask(c.umask);
          return ::chroot(dir_.c_str()) == 0 && ::chdir("/") == 0 && !fs::exists("/proc/self/status");
        },
        [&](std::string* problem) { return WriteNewText("/Column Stats.txt", problem); });
    ASSERT_TRUE(w.ran) << "the child could not be closed in the folder";
    EXPECT_TRUE(w.ok) << w.problem;
    struct stat st{};
    ASSERT_EQ(::stat((dir_ / "Column Stats.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(Entries(), std::set<std::string>{"Column Stats.txt"});
  }
}

// A file made anew whose permissions cannot be learnt (the fstat of the
// empty file made beside it fails, as a disk or a file system may) is not
// made at all: it would have none. The write is refused with the system's
// reason, and the folder holds what it held, the probe's file and the
// temporary file gone.
TEST_F(Writer, ANewFileWhosePermissionsCannotBeLearntIsRefused) {
  const std::string earlier = "earlier contents\n";
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    const char* target;
    int error;
    const char* problem;
    std::set<std::string> entries;
  };
  const Case cases[] = {
      {"a new file beside another", [](const fs::path&) {}, "model.txt", EIO,
       "the file could not be created (Input/output error)", {"other.txt"}},
      {"a link that leads nowhere",
       [](const fs::path& d) { fs::create_symlink("made.txt", d / "dangling.txt"); }, "dangling.txt", EOVERFLOW,
       "the file could not be created (Value too large for defined data type)", {"dangling.txt", "other.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(dir_ / "other.txt", earlier);
    ASSERT_EQ(::chmod((dir_ / "other.txt").c_str(), 0640), 0);
    c.make(dir_);
    testing::FailStatsIn(fs::canonical(dir_).string(), c.error);
    std::string problem;
    const bool ok = WriteNewText(dir_ / c.target, &problem);
    const int failed = testing::StopFailingStats();
    ASSERT_GT(failed, 0) << "no fstat was asked in the folder";
    EXPECT_FALSE(ok);
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(Entries(), c.entries);
    EXPECT_EQ(ReadFile(dir_ / "other.txt"), earlier);
    struct stat st{};
    ASSERT_EQ(::stat((dir_ / "other.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << std::oct << (st.st_mode & 07777);
    if (fs::is_symlink(dir_ / "dangling.txt")) {
      EXPECT_EQ(LinkTo(dir_ / "dangling.txt"), fs::path("made.txt"));
    }
  }
}

// The file's whole text is put on the disk while the name still holds the
// earlier file (or nothing), and the folder that holds the name after the
// rename: a crash leaves either file whole, never the name with an empty or
// half-written file. For a link, the folder is the one the link leads to.
TEST_F(Writer, TheFileIsOnTheDiskBeforeItTakesTheName) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    const char* target;
    const char* lands;  // where the file is, its folder the one put on the disk
  };
  const Case cases[] = {
      {"a new file", [](const fs::path&) {}, "model.txt", "model.txt"},
      {"a file replaced", [](const fs::path& d) { WriteFile(d / "model.txt", "earlier contents\n"); },
       "model.txt", "model.txt"},
      {"a link written through",
       [](const fs::path& d) {
         fs::create_directories(d / "sub");
         WriteFile(d / "sub" / "real.txt", "earlier contents\n");
         fs::create_symlink("sub/real.txt", d / "link.txt");
       },
       "link.txt", "sub/real.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(dir_);
    const fs::path lands = dir_ / c.lands;
    testing::WatchSyncs(lands.string());
    std::string problem;
    const bool ok = WriteNewText(dir_ / c.target, &problem);
    const std::vector<testing::SyncNote> notes = testing::TakeSyncs();
    ASSERT_TRUE(ok) << problem;
    struct stat file{}, folder{};
    ASSERT_EQ(::stat(lands.c_str(), &file), 0);
    ASSERT_EQ(::stat(lands.parent_path().c_str(), &folder), 0);
    size_t fileAt = notes.size(), folderAt = notes.size();
    for (size_t i = 0; i < notes.size(); ++i) {
      if (!notes[i].folder && notes[i].inode == file.st_ino && fileAt == notes.size()) fileAt = i;
      if (notes[i].folder && notes[i].inode == folder.st_ino) folderAt = i;
    }
    ASSERT_LT(fileAt, notes.size()) << "the file was never put on the disk";
    EXPECT_EQ(notes[fileAt].size, static_cast<off_t>(NewText().size())) << "not all of the text was";
    EXPECT_NE(notes[fileAt].nameHeld, file.st_ino) << "the name held the file before it was on the disk";
    ASSERT_LT(folderAt, notes.size()) << "the folder was never put on the disk";
    EXPECT_GT(folderAt, fileAt);
    EXPECT_EQ(notes[folderAt].nameHeld, file.st_ino) << "the folder was put on the disk before the rename";
  }
}

// A write that fails part-way (past the file-size limit) leaves the earlier
// file as it was and no temporary file, whether the writer of the text, the
// commit or the commit's writing out of what the stream still held finds the
// failure.
TEST_F(Writer, AWriteThatFailsPartWayLeavesTheEarlierFile) {
  const fs::path target = dir_ / "Column Stats.txt";
  const std::string earlier = "earlier contents\n";
  WriteFile(target, earlier);
  const std::string text = NewText();

  std::string byWrite, byCommit, byWriteOut;
  bool written = true, committed = true, writtenOut = true;
  {
    FileSizeLimit limit(100000);
    ASSERT_TRUE(limit.set());
    // A text the stream holds whole until the commit writes it out.
    ReplacingFile held;
    if (held.Open(target, &byWriteOut)) {
      held.stream() << text.substr(0, 60000);
      ASSERT_TRUE(held.stream().good());
      FileSizeLimit tighter(1000);
      ASSERT_TRUE(tighter.set());
      writtenOut = held.Commit(&byWriteOut);
    }
    written = WriteFileReplacing(
        target,
        [&](std::ostream& out, std::string* why) {
          out.write(text.data(), static_cast<std::streamsize>(text.size()));
          if (out) return true;
          *why = "writing failed";
          return false;
        },
        &byWrite);
    // The column statistics' way: the stream is written, then committed.
    ReplacingFile file;
    if (file.Open(target, &byCommit)) {
      for (size_t at = 0; at < text.size(); at += 1000) file.stream() << text.substr(at, 1000);
      committed = file.Commit(&byCommit);
    }
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(byWrite, "writing failed (File too large)");
  EXPECT_FALSE(committed);
  EXPECT_EQ(byCommit, "writing failed (File too large)");
  EXPECT_FALSE(writtenOut);
  EXPECT_EQ(byWriteOut, "writing failed (File too large)");
  const std::string left = ReadFile(target);
  EXPECT_TRUE(left == earlier) << "the file holds " << left.size() << " bytes";
  EXPECT_EQ(Entries(), std::set<std::string>{"Column Stats.txt"});
}

// A file left uncommitted (the search abandoned at the quit) is given up:
// the target stays as it was, the temporary file goes.
TEST_F(Writer, AFileNotCommittedIsGivenUp) {
  const fs::path target = dir_ / "Column Stats.txt";
  WriteFile(target, "earlier contents\n");
  {
    ReplacingFile file;
    std::string problem;
    ASSERT_TRUE(file.Open(target, &problem)) << problem;
    file.stream() << NewText();
    EXPECT_EQ(Entries().size(), 2u);  // the temporary file beside the target
  }
  EXPECT_EQ(ReadFile(target), "earlier contents\n");
  EXPECT_EQ(Entries(), std::set<std::string>{"Column Stats.txt"});
}

// A flush to the disk that fails: the file's own gives the file up, named by
// the system's reason, the earlier file left whole; one interrupted is asked
// again; a file system that keeps nothing to put on a disk (EINVAL, EROFS)
// is no failure. The folder's, after the rename, cannot undo the file and is
// not told; one interrupted is asked again.
TEST_F(Writer, AFlushToTheDiskThatFailsIsToldOrAskedAgain) {
  struct Case {
    const char* name;
    std::vector<int> errors;  // what the file's flush, then the folder's, answer in turn (0: done)
    const char* problem;      // empty: written
    bool folderFlushed;       // whether the folder is on the disk in the end
  };
  const Case cases[] = {
      {"the file's flush interrupted, then done", {EINTR}, "", true},
      {"the file's flush fails (a disk's fault)", {EIO}, "writing failed (Input/output error)", false},
      {"a file system that keeps nothing to put on a disk (EINVAL)", {EINVAL}, "", true},
      {"a file system that keeps nothing to put on a disk (EROFS)", {EROFS}, "", true},
      {"the folder's flush interrupted, then done", {0, EINTR}, "", true},
      {"the folder's flush fails once the file has its name", {0, EIO}, "", false},
  };
  const fs::path target = dir_ / "model.txt";
  const std::string earlier = "earlier contents\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WriteFile(target, earlier);
    testing::WatchSyncs(target.string());
    testing::FailSyncs(c.errors);
    std::string problem;
    const bool ok = WriteNewText(target, &problem);
    const std::vector<testing::SyncNote> notes = testing::TakeSyncs();
    EXPECT_EQ(ok, std::string(c.problem).empty());
    EXPECT_EQ(problem, c.problem);
    if (ok) {
      EXPECT_TRUE(ReadFile(target) == NewText()) << "the file holds something else";
    } else {
      EXPECT_EQ(ReadFile(target), earlier);
    }
    EXPECT_EQ(Entries(), std::set<std::string>{"model.txt"});
    struct stat file{};
    ASSERT_EQ(::stat(target.c_str(), &file), 0);
    bool flushed = false;
    for (const testing::SyncNote& note : notes)
      flushed = flushed || (note.folder && note.error == 0 && note.nameHeld == file.st_ino);
    EXPECT_EQ(flushed, c.folderFlushed);
  }
}

// FlushFolder, which a writer of many files calls once at their end, says
// whether the folder is on the disk: an interruption is asked again, a file
// system that keeps nothing to put on a disk is no failure, a disk's fault
// is told.
TEST_F(Writer, AFolderFlushTellsAFailure) {
  struct Case {
    const char* name;
    std::vector<int> errors;
    bool flushed;
    int error;  // errno when not
  };
  const Case cases[] = {
      {"done", {}, true, 0},
      {"interrupted, then done", {EINTR}, true, 0},
      {"a file system that keeps nothing to put on a disk", {EINVAL}, true, 0},
      {"a disk's fault", {EIO}, false, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::WatchSyncs((dir_ / "model.txt").string());
    testing::FailSyncs(c.errors);
    errno = 0;
    const bool flushed = FlushFolder(dir_);
    const int error = errno;
    const std::vector<testing::SyncNote> notes = testing::TakeSyncs();
    EXPECT_EQ(flushed, c.flushed);
    if (!flushed) {
      EXPECT_EQ(error, c.error);
    }
    ASSERT_FALSE(notes.empty());
    EXPECT_TRUE(notes.back().folder);
  }
}

// The descriptors the process has open.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// A writer that was refused, committed or given up holds nothing open,
// though it lives on (the column statistics' writer lives as long as its
// window).
TEST_F(Writer, AWriterDoneWithHoldsNothingOpen) {
  struct Case {
    const char* name;
    const char* target;
    std::function<void(ReplacingFile&, const fs::path&)> use;
  };
  const Case cases[] = {
      {"refused", "folder.txt",
       [](ReplacingFile& file, const fs::path& target) { EXPECT_FALSE(file.Open(target, nullptr)); }},
      {"committed", "model.txt",
       [](ReplacingFile& file, const fs::path& target) {
         ASSERT_TRUE(file.Open(target, nullptr));
         file.stream() << "text\n";
         EXPECT_TRUE(file.Commit(nullptr));
       }},
      {"given up", "model.txt",
       [](ReplacingFile& file, const fs::path& target) {
         ASSERT_TRUE(file.Open(target, nullptr));
         file.stream() << "text\n";
         file.Abandon();
       }},
  };
  fs::create_directories(dir_ / "folder.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplacingFile file;
    const size_t before = OpenDescriptors();
    c.use(file, dir_ / c.target);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_FALSE(file.is_open());
  }
}

// A folder its user may write in but not list (0300, a drop box) takes a
// new file and replaces one there: it is opened only to work in.
TEST_F(Writer, AFolderThatCannotBeListedTakesTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder root cannot be kept from listing; acting as another user needs root";
  const passwd* nobody = ::getpwnam("nobody");
  const gid_t nogroup = GroupId("nogroup");
  if (!nobody || nogroup == static_cast<gid_t>(-1)) GTEST_SKIP() << "no user nobody or no group nogroup here";
  const fs::path drop = dir_ / "drop";
  fs::create_directories(drop);
  WriteFile(drop / "old.txt", "earlier contents\n");
  ASSERT_EQ(::chown(drop.c_str(), nobody->pw_uid, nogroup), 0);
  ASSERT_EQ(::chown((drop / "old.txt").c_str(), nobody->pw_uid, nogroup), 0);
  ASSERT_EQ(::chmod(drop.c_str(), 0300), 0);
  for (const char* name : {"new.txt", "old.txt"}) {
    SCOPED_TRACE(name);
    const ChildWrite w = WriteInChild(
        nobody->pw_uid, nobody->pw_uid, nogroup, {nogroup}, [] { return true; },
        [&](std::string* problem) { return WriteNewText(drop / name, problem); });
    ASSERT_TRUE(w.ran) << "the child could not act as the user";
    EXPECT_TRUE(w.ok) << w.problem;
    EXPECT_TRUE(ReadFile(drop / name) == NewText()) << "the file holds something else";
  }
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(drop)) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"new.txt", "old.txt"}));
  // Its names cannot be put on the disk by that user, and FlushFolder says so.
  const ChildWrite flush = WriteInChild(
      nobody->pw_uid, nobody->pw_uid, nogroup, {nogroup}, [] { return true; },
      [&](std::string* problem) {
        const bool flushed = FlushFolder(drop);
        *problem = std::strerror(errno);
        return flushed;
      });
  ASSERT_TRUE(flush.ran);
  EXPECT_FALSE(flush.ok);
  EXPECT_EQ(flush.problem, "Permission denied");
}

// A file on a drive mounted read-only is refused with the system's reason,
// the same whether it would be made or replaced: only a refusal of its
// user's permission is told as the file's. The drive is a small one mounted
// in a child process of its own (which needs root).
TEST_F(Writer, AReadOnlyDriveIsToldAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a drive needs root";
  const fs::path drive = dir_ / "drive";
  fs::create_directories(drive);
  for (const char* name : {"new.txt", "old.txt"}) {
    SCOPED_TRACE(name);
    const ChildWrite w = WriteInChild(
        0, 0, 0, {},
        [&] {
          if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              ::mount("brevan", drive.c_str(), "tmpfs", 0, "size=64k") != 0)
            return false;
          WriteFile(drive / "old.txt", "earlier contents\n");
          return ::mount(nullptr, drive.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        },
        [&](std::string* problem) { return WriteNewText(drive / name, problem); });
    if (!w.ran) GTEST_SKIP() << "no drive could be mounted here";
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(w.problem, "the file could not be created (Read-only file system)");
  }
  EXPECT_TRUE(fs::is_empty(drive));
}

}  // namespace
}  // namespace brevan
