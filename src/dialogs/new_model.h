// The New Model dialog: the fault and its trishear zone on the left, the
// stack of beds on the right. Its Okay builds a complete new model.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>

#include "dialogs/bed_table.h"
#include "dialogs/dialog_context.h"
#include "dialogs/fault_group.h"
#include "model/state.h"

namespace brevan {

class NewModel : public QDialog {
  Q_OBJECT
 public:
  NewModel(QWidget* parent, const DialogContext& ctx);

  // Fills every control from the model state (asks about the retrodeformed
  // beds first when ad hoc beds exist).
  void Open();
  // Okay: builds the new model from the controls, refills the bed table,
  // closes and repaints.
  void PushButton1_Action();
  // Cancel: closes; nothing changes.
  void PushButton2_Action();

  const FaultGroup& fault() const { return f_; }
  BedTable* table() const { return Listbox1_; }

 public slots:
  void reject() override;  // Escape and the window's close button act as Cancel

 private:
  DialogContext ctx_;
  FaultGroup f_;
  SenseCoupling* coupling_ = nullptr;
  QGroupBox* GroupBox2_ = nullptr;
  BedTable* Listbox1_ = nullptr;
  QPushButton* PushButton3_ = nullptr;  // "Add bed"
  QPushButton* PushButton4_ = nullptr;  // "Delete"
  QPushButton* PushButton1_ = nullptr;  // "Okay"
  QPushButton* PushButton2_ = nullptr;  // "Cancel"
};

// File > New's dialog part: creates the dialog (running its opening, with
// its question), shows it as a window-modal sheet of `parent` without
// waiting and returns it. An instance already open is brought to the front.
NewModel* ShowNewModel(QWidget* parent, const DialogContext& ctx);

}  // namespace brevan
