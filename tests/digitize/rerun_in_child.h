// Runs the test going on once more, in a child process of this program with
// more in its environment: a dirty heap, or reads made to fail.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace brevan::digitizetest {

// Runs the test going on once more in a child process of this program with
// `vars` added to its environment (each "NAME=value"; ASAN_OPTIONS are
// appended to). True when the child ran the test and passed; its output is
// shown otherwise. Inside the child (`marker` set), false: the test goes on.
inline bool RanInAChild(const char* marker, const std::vector<std::pair<QString, QString>>& vars) {
  if (qEnvironmentVariableIsSet(marker)) return false;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(marker), QStringLiteral("1"));
  for (const auto& [name, value] : vars) {
    const QString old = env.value(name);
    env.insert(name, name == QLatin1String("ASAN_OPTIONS") && !old.isEmpty() ? old + QLatin1Char(':') + value : value);
  }
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("/proc/self/exe"),
              {QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                          QLatin1String(test->name()))});
  const bool ended = child.waitForStarted(30000) && child.waitForFinished(10 * 60000);
  const QByteArray output = child.readAll();
  EXPECT_TRUE(ended) << "the child did not end";
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the child crashed:\n" << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  return true;
}

// glibc fills new and freed memory with 165s (the sanitizers' allocator new
// memory), so that pixels no decoder wrote come out 0x5A5A5A.
inline bool RanInAChildWithADirtyHeap() {
  return RanInAChild("BREVAN_DIRTY_HEAP_CHILD",
                     {{QStringLiteral("MALLOC_PERTURB_"), QStringLiteral("165")},
                      {QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("malloc_fill_byte=165:max_malloc_fill_size=1048576")}});
}

}  // namespace brevan::digitizetest
