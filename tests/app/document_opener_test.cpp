// Help opens the manual with the system's opener (xdg-open) and learns how
// that ended. A fake opener first in PATH stands for the system's: the
// manual opened, no program set for PDF files (xdg-open's exit status 3), an
// opener killed or that cannot be started.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <string>

#include "app/document_opener.h"
#include "app_test_support.h"

namespace brevan::apptest {
namespace {

// A folder holding a fake "xdg-open" (a shell script that runs `body`, or
// none when `body` is empty), put alone in PATH for as long as this lives.
// The script may write to Log().
class FakeOpener {
 public:
  explicit FakeOpener(const QByteArray& body, const QByteArray& interpreter = "/bin/sh")
      : path_(qgetenv("PATH")) {
    if (!body.isEmpty()) {
      QFile script(QDir(folder_.path()).filePath(QStringLiteral("xdg-open")));
      EXPECT_TRUE(script.open(QIODevice::WriteOnly));
      QByteArray text = "#!" + interpreter + "\n" + body + "\n";
      text.replace("LOG", QFile::encodeName(Log()));
      script.write(text);
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(folder_.path()));
  }
  ~FakeOpener() { qputenv("PATH", path_); }
  QString Log() const { return QDir(folder_.path()).filePath(QStringLiteral("log")); }
  // What the script wrote to its log, line by line.
  QStringList Logged() const {
    QFile log(Log());
    if (!log.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
  }

 private:
  QTemporaryDir folder_;
  QByteArray path_;
};

// A manual in a folder whose name a shell would take apart: spaces, quotes,
// a command substitution and a semicolon.
class ManualFile {
 public:
  ManualFile() : folder_(QDir::tempPath() + QStringLiteral("/brevan it's $(echo x); `y` -XXXXXX")) {
    EXPECT_TRUE(folder_.isValid());
    QFile manual(path());
    EXPECT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("%PDF-1.3\n");
  }
  QString folder() const { return folder_.path(); }
  QString path() const { return QDir(folder_.path()).filePath(QStringLiteral("BVT manual.pdf")); }

 private:
  QTemporaryDir folder_;
};

TEST(DocumentOpener, TellsWhetherTheSystemsOpenerOpenedTheDocument) {
  TheQApp();
  const ManualFile manual;
  struct Case {
    const char* name;
    QByteArray body;  // the fake opener's script; empty: no opener in PATH
    QByteArray interpreter;
    bool opened;
    bool ran;  // whether the script ran (and logged its arguments)
  };
  const QByteArray logArguments = "printf '%s\\n' \"$#\" \"$@\" > 'LOG'\n";
  const Case cases[] = {
      {"the opener opens it", logArguments + "exit 0", "/bin/sh", true, true},
      {"no program is set for PDF files (exit status 3)", logArguments + "exit 3", "/bin/sh", false, true},
      {"the opener is killed", logArguments + "kill -KILL $$", "/bin/sh", false, true},
      {"the opener cannot be started (its interpreter is missing)", logArguments, "/nonexistent/sh", false, false},
      // Qt's own way is then asked, which has nothing to open with here.
      {"no opener in PATH", "", "/bin/sh", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeOpener opener(c.body, c.interpreter);
    auto context = std::make_unique<QObject>();
    int told = 0;
    bool opened = !c.opened;
    bool onThisThread = false;
    Prompter prompter;
    prompter.OpenDocument(manual.path(), context.get(), [&](bool answer) {
      ++told;
      opened = answer;
      onThisThread = QThread::currentThread() == context->thread();
    });
    ASSERT_TRUE(RunEventsUntil([&] { return told > 0; }));
    RunEventsUntil([&] { return context->children().isEmpty(); });
    EXPECT_EQ(told, 1);
    EXPECT_EQ(opened, c.opened);
    EXPECT_TRUE(onThisThread);
    EXPECT_TRUE(context->children().isEmpty()) << "the watch on the opener was kept";
    // The file is the opener's one argument, whole.
    EXPECT_EQ(opener.Logged().join(QLatin1Char('\n')).toStdString(),
              c.ran ? "1\n" + manual.path().toStdString() : std::string());
  }
}

// Records messages as the scripted prompter does, but opens documents with
// the system's opener.
class SystemOpenerPrompter : public ScriptedPrompter {
 public:
  void OpenDocument(const QString& path, QObject* context, std::function<void(bool)> done) override {
    opened << path;
    Prompter::OpenDocument(path, context, std::move(done));
  }
};

// The system's opener starts and then fails, which it tells only once it
// has ended: Help then says where the manual is, so that the user can open
// it by hand. Opened, it says nothing.
TEST_F(LaunchedAppTest, HelpSaysWhereTheManualIsWhenTheSystemsOpenerFails) {
  const ManualFile manual;
  app->manualFolder = manual.folder();
  SystemOpenerPrompter system;
  app->SetPrompter(&system);
  struct Case {
    const char* name;
    QByteArray body;
    QStringList messages;
  };
  const Case cases[] = {
      {"opened", "exit 0", {}},
      {"no program is set for PDF files", "exit 3",
       {QStringLiteral("The manual could not be opened: no program for PDF files took it. The manual is the file "
                       "\"%1\"; open it with a PDF viewer.")
            .arg(manual.path())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeOpener opener(c.body);
    system.messages.clear();
    system.opened.clear();
    const int watched = app->children().size();
    EXPECT_TRUE(w->Dispatch(QStringLiteral("HelpBrevantorHelp")));
    EXPECT_EQ(system.opened.join(QLatin1Char('\n')).toStdString(), manual.path().toStdString());
    // The opener is watched until it ends, without holding the window.
    EXPECT_EQ(app->children().size(), watched + 1);
    ASSERT_TRUE(RunEventsUntil([&] { return app->children().size() == watched; }));
    EXPECT_EQ(system.messages.join(QLatin1Char('\n')).toStdString(), c.messages.join(QLatin1Char('\n')).toStdString());
  }
  app->SetPrompter(&prompter);
}

}  // namespace
}  // namespace brevan::apptest
