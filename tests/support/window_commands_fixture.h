// A launched model in a main window whose dialogs are answered by a test
// prompter, with a temporary folder for the files the commands write.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

#include "app/window1.h"
#include "digitize/picture_loader.h"
#include "model/defaults.h"
#include "model/state.h"
#include "test_picture_reader.h"

namespace brevan::testing {

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <class TestPrompter>
class WindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDefaultValues(model, 565);
    w = std::make_unique<Window1>(model, pictureReads);
    w->SetPrompter(&prompter);
    w->FillBedsListBox();
    ASSERT_TRUE(dir.isValid());
  }
  QString Path(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }

  Model model;
  PictureReadThreads pictureReads{TestPictureReader()};  // declared before the window, which it outlives
  TestPrompter prompter;
  std::unique_ptr<Window1> w;
  QTemporaryDir dir;
};

}  // namespace brevan::testing
