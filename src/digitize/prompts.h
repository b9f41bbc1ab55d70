// The two drawing prompts: small floating windows that tell the user how to
// draw an ad hoc bed or a multi-bend fault. They have no close button and go
// away only when the drawing ends; each class has at most one instance.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace brevan {

class DrawingPrompt : public QWidget {
  Q_OBJECT
 public:
  QLabel* Label1 = nullptr;
  // Closes the prompt for good (the drawing has ended).
  void Finish();

 protected:
  DrawingPrompt(QWidget* parent, const QString& title, const QSize& size, const QRect& label,
                const QString& text);
  void closeEvent(QCloseEvent* event) override;

 private:
  bool finishing_ = false;
};

class DrawingBed : public DrawingPrompt {
  Q_OBJECT
 public:
  explicit DrawingBed(QWidget* parent);
  static const char* const kText;
};

class DrawingFault : public DrawingPrompt {
  Q_OBJECT
 public:
  // `showWindow` brings the main window in front when the prompt opens.
  DrawingFault(QWidget* parent, std::function<void()> showWindow);
  static const char* const kText;
};

// The one instance of each prompt.
class Prompts {
 public:
  explicit Prompts(QWidget* parent) : parent_(parent) {}
  DrawingBed* ShowBed();
  DrawingFault* ShowFault(const std::function<void()>& showWindow);
  void CloseBed();
  void CloseFault();
  DrawingBed* bed() const { return bed_; }
  DrawingFault* fault() const { return fault_; }

 private:
  QWidget* parent_;
  QPointer<DrawingBed> bed_;
  QPointer<DrawingFault> fault_;
};

}  // namespace brevan
