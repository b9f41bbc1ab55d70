#include "app/document_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "files/spawn_signals.h"

extern char** environ;

namespace brevan {

namespace {

// Waits for the opener `pid` on the thread it was made on, without holding
// it: the system tells when the opener ends (a pidfd); where it cannot (a
// kernel older than Linux 5.3) the opener is asked after every so often.
class OpenerWatch : public QObject {
 public:
  OpenerWatch(pid_t pid, QObject* context, std::function<void(bool)> done)
      : QObject(context), pid_(pid), done_(std::move(done)) {
    // (By its number: glibc's own declaration lacks C linkage in C++ before 2.37.)
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd_ >= 0) {
      notifier_ = new QSocketNotifier(static_cast<qintptr>(pidfd_), QSocketNotifier::Read, this);
      connect(notifier_, &QSocketNotifier::activated, this, [this] { Check(); });
    } else {
      timer_ = new QTimer(this);
      connect(timer_, &QTimer::timeout, this, [this] { Check(); });
      timer_->start(100);
    }
  }
  ~OpenerWatch() override {
    // The context gone first: an opener that has ended is reaped, one still
    // running is left to run (the system reaps it once the program ends).
    if (pid_ > 0) ::waitpid(pid_, nullptr, WNOHANG);
    if (pidfd_ >= 0) ::close(pidfd_);
  }

 private:
  void Check() {
    int status = 0;
    pid_t ended;
    while ((ended = ::waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (ended == 0) return;
    // Reaped by another (ECHILD): how it ended is not known, and the
    // document is taken as opened, as Qt takes it.
    const bool opened = ended < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
    if (notifier_) notifier_->setEnabled(false);
    if (timer_) timer_->stop();
    // Told once this watch is done with: `done` may show a message box and
    // wait there for the user. The watch goes once the event loop it was
    // told in takes over again.
    std::function<void(bool)> done = std::move(done_);
    deleteLater();
    done(opened);
  }

  pid_t pid_;
  int pidfd_ = -1;
  std::function<void(bool)> done_;
  QSocketNotifier* notifier_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Starts `program` on the file `path`, the two as separate arguments (no
// shell reads the name), in a session of its own, so that the viewer it
// starts outlives a program ended from its terminal. The signals the program
// blocks or ignores (SIGXFSZ) are their defaults there, and it gets no
// descriptor but the standard three. -1 when it could not be started.
pid_t StartOpener(const QString& program, const QString& path) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  SpawnWithDefaultSignals(attr, POSIX_SPAWN_SETSID);
  const QByteArray executable = QFile::encodeName(program);
  const QByteArray file = QFile::encodeName(path);
  char name[] = "xdg-open";
  char* argv[] = {name, const_cast<char*>(file.constData()), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, executable.constData(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return spawned == 0 ? pid : -1;
}

}  // namespace

void OpenDocumentWithSystemOpener(const QString& path, QObject* context, std::function<void(bool opened)> done) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) {
    done(QDesktopServices::openUrl(QUrl::fromLocalFile(path)));
    return;
  }
  const pid_t pid = StartOpener(opener, path);
  if (pid < 0) {
    done(false);
    return;
  }
  new OpenerWatch(pid, context, std::move(done));
}

}  // namespace brevan
