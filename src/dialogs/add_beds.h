// The Add Beds dialog: lists the beds of the current model for reference and
// adds each new row of its bed table as a growth bed on top of the model.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

#include "dialogs/bed_table.h"
#include "dialogs/dialog_context.h"

namespace brevan {

class AddBedsW : public QDialog {
  Q_OBJECT
 public:
  AddBedsW(QWidget* parent, const DialogContext& ctx);

  // Lists the beds, sets nbedsOld = nbeds and opens a first new row.
  void Open();
  // Okay: builds every new row as a growth bed, closes, refills the bed
  // table and repaints.
  void PushButton3_Action();
  // Cancel: closes; only nbedsOld = nbeds remains from the opening.
  void PushButton4_Action();

  BedTable* table() const { return Listbox1_; }

 public slots:
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  DialogContext ctx_;
  QGroupBox* GroupBox1_;
  QPushButton* PushButton1_;  // "Add bed"
  QPushButton* PushButton2_;  // "Delete"
  BedTable* Listbox1_;
  QPushButton* PushButton3_;  // "Okay"
  QPushButton* PushButton4_;  // "Cancel"
  double growth_ = 1.0;  // how much the window grew with its font
};

// Model > Add Beds: creates the dialog, runs its opening and shows it as a
// window-modal sheet of `parent` without waiting.
AddBedsW* ShowAddBeds(QWidget* parent, const DialogContext& ctx);

}  // namespace brevan
