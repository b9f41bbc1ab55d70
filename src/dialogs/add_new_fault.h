// The Start New Fault dialog: gives an existing, usually deformed, model a
// new active fault; the fault active until then is kept as an old fault.
#pragma once

#include <QDialog>
#include <QPushButton>

#include "dialogs/dialog_context.h"
#include "dialogs/fault_group.h"

namespace brevan {

inline const char* const kFaultRequired =
    "You must define a new fault to go with the new forward model!";

class AddNewFault : public QDialog {
  Q_OBJECT
 public:
  AddNewFault(QWidget* parent, const DialogContext& ctx);

  // Fills the fields from the model state; the tip fields stay empty.
  void Open();
  // Okay: keeps the active fault as an old fault (not while nfaults is -1),
  // builds the new fault or hands it to the canvas, writes "Add New Fault"
  // to the History.
  void PushButton3_Action();
  // Cancel: closes, except while nfaults is -1 (the model still needs its fault).
  void PushButton4_Action();

  const FaultGroup& fault() const { return f_; }

 public slots:
  void reject() override;  // Escape and the window's close button act as Cancel

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogContext ctx_;
  FaultGroup f_;
  SenseCoupling* coupling_ = nullptr;
  QPushButton* PushButton3_ = nullptr;  // "Okay"
  QPushButton* PushButton4_ = nullptr;  // "Cancel"
  double growth_ = 1.0;  // how much the window grew with its font
};

// Model > Start New Fault (`asSheet` True: a window-modal sheet of `parent`),
// or Digitize > Ad Hoc->Forward (`asSheet` False: a window of its own that
// keeps the rest of the application waiting until the fault is defined).
// Shown without waiting.
AddNewFault* ShowStartNewFault(QWidget* parent, const DialogContext& ctx, bool asSheet = true);

}  // namespace brevan
