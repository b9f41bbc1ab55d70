// Brevan: trishear forward models of fault-related folds.
#include <QApplication>

#include "app/app.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Brevan"));
  QCoreApplication::setApplicationVersion(brevan::App::ShortVersion());
  brevan::App app;
  app.Start();
  return qapp.exec();
}
