#include "app/wire_dialogs.h"

#include <QDialog>

#include "app/window1.h"
#include "dialogs/add_beds.h"
#include "dialogs/add_new_fault.h"
#include "dialogs/modify_model.h"
#include "dialogs/new_model.h"

namespace brevan {

namespace {

// New, Modify and Start New Fault give a model that has not run yet: once
// confirmed, the status line no longer shows the previous run.
void ClearRunStatusOnAccept(Window1& w, QDialog* sheet) {
  if (sheet) QObject::connect(sheet, &QDialog::accepted, &w, &Window1::ClearRunStatus, Qt::UniqueConnection);
}

}  // namespace

void InstallModelDialogs(Window1& w) {
  Window1* win = &w;
  w.SetNewModelSheet([win] { ClearRunStatusOnAccept(*win, ShowNewModel(win, win->dialogContext())); });
  w.SetMenuHandler(QStringLiteral("ModelModify"), [win] {
    ClearRunStatusOnAccept(*win, ShowModifyModel(win, win->dialogContext()));
    return true;
  });
  w.SetMenuHandler(QStringLiteral("ModelAddBeds"), [win] {
    ShowAddBeds(win, win->dialogContext());
    return true;
  });
  w.SetMenuHandler(QStringLiteral("ModelStartNewFault"), [win] {
    ClearRunStatusOnAccept(*win, ShowStartNewFault(win, win->dialogContext()));
    return true;
  });
}

}  // namespace brevan
