// The main window: the tab panel with the Cross Section page (canvas, scroll
// bars, status fields) and the Info page (History, grid-search results, bed and
// strain tables), the menu bar and the dispatch of its commands by item name,
// and the forward run on screen.
//
// The window is thin: it owns the controls and the view state and wires them
// to the model core and the plot views. Other subsystems plug their commands
// in by item name:
//
//   window.SetMenuHandler("ModelModify", [&] { ShowModifyModel(...); return true; });
//
// An item stays disabled until a command is registered for it; the enabling
// step (EnableMenuItems) then also applies the model-state rules.
#pragma once

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "dialogs/dialog_context.h"
#include "model/forward_run.h"
#include "model/messages.h"
#include "model/state.h"
#include "plot/frame_recorder.h"
#include "plot/tables.h"
#include "plot/view_state.h"

class QAction;
class QDialog;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTableWidget;
class QTextEdit;

namespace brevan {

class Canvas;
class Digitizer;
class MenuBar1;
class PictureReadThreads;
class Prompter;
class TabPanel;
class Window1;

using MenuHandler = std::function<bool()>;

// The model core's messages, shown as message boxes over the window.
class WindowMessages : public Messages {
 public:
  explicit WindowMessages(Window1& window) : window_(window) {}
  void Message(const std::string& text) override;

 private:
  Window1& window_;
};

// The run status line: ramp of the tip segment, full trishear angle,
// propagation-to-slip ratio and slip so far in model units.
QString RunStatusText(const GlobalModule& g);

class Window1 : public QMainWindow {
  Q_OBJECT
 public:
  // The laid-out size of the window's client area (below the menu bar).
  static constexpr int kWidth = 1200;
  static constexpr int kHeight = 652;

  // `pictureReads` runs the picture reads and outlives the window.
  Window1(Model& model, PictureReadThreads& pictureReads, QWidget* parent = nullptr);
  ~Window1() override;

  Model& model() { return model_; }
  ViewState& view() { return view_; }

  // ---- Controls -------------------------------------------------------
  TabPanel* TabPanel1 = nullptr;  // page 0 "Cross Section", page 1 "Info"
  QFrame* Separator1 = nullptr;
  QFrame* Separator2 = nullptr;
  QFrame* Separator3 = nullptr;
  QLineEdit* TextField1 = nullptr;  // measuring read-out
  Canvas* Canvas1 = nullptr;
  QScrollBar* ScrollBarY = nullptr;
  QScrollBar* ScrollBarX = nullptr;
  QFrame* Rectangle1 = nullptr;
  InfoTable* ListboxBeds = nullptr;
  QLineEdit* TextField2 = nullptr;  // cursor position read-out
  QLineEdit* TextField3 = nullptr;  // run status line
  InfoTable* ListboxStrain = nullptr;
  QLabel* Label1 = nullptr;  // "Axis 1"
  QLabel* Label2 = nullptr;  // "Axis 3"
  QLabel* Label3 = nullptr;  // "Bedding Info"
  QLabel* Label4 = nullptr;  // "Strain Info"
  QGroupBox* GroupBox1 = nullptr;  // "History"
  QTextEdit* TextArea1 = nullptr;  // the History log
  InfoTable* GridSearchListbox = nullptr;
  QLabel* Label5 = nullptr;  // "Grid Search"
  QLabel* Label6 = nullptr;  // "animation recording on"

  // The forward run: the engine (its StopNow is the window's hand-over flag)
  // and the 50 ms timer that runs one slice per tick on this thread.
  ForwardRun Thread_Run;
  QTimer Timer_Run;
  static constexpr int kRunTickMs = 50;
  // The most work one tick does before it lets the events through; tests put
  // in a clock of their own.
  SliceBudget sliceBudget;
  // The grid search's 500 ms timer, repeating from the window's creation;
  // the grid-search subsystem connects its tick (SetGridSearchTick).
  QTimer Timer_GridSearch;

  // ---- Window properties shared with other subsystems -------------------
  bool& StopNow() { return Thread_Run.StopNow; }
  bool useSame = false;          // File > New keeps the last drawn fault trace
  DrawnFaultCopy drawnFault;     // tempFvert, nrOld and the init arrays
  QImage screenPic;              // the frame picture of the latest paint
  QCursor xcurs;                 // the canvas cursor

  // ---- Menus ------------------------------------------------------------
  QAction* MenuItem(const QString& name) const;
  QMenu* Menu(const QString& name) const;
  bool Checked(const QString& name) const;
  void SetChecked(const QString& name, bool checked);
  MenuBar1& menus() { return *menuBar1_; }

  // Registers the window's command for an item (replacing any earlier one);
  // an empty handler removes it. The item is enabled from then on (subject to
  // the state rules of EnableMenuItems).
  void SetMenuHandler(const QString& name, MenuHandler handler);
  // The application's commands, offered a choice after the window's.
  void SetAppMenuHandler(const QString& name, MenuHandler handler);
  bool HasMenuHandler(const QString& name) const;

  // Runs the command of an item as if it were chosen: the window's command,
  // then the application's; True when one handled it. An item without a
  // command runs nothing. While the model is held, a held command is refused
  // with a message instead (and counts as handled), and so is a command that
  // waits for the fault or the ad hoc bed being drawn (drawing_hold.h).
  bool Dispatch(const QString& name);

  // The enabling step run before a menu is shown and before a shortcut is
  // carried out: every item with a command is enabled, every other one
  // disabled; then Picture items follow the scanned picture, the ad hoc bed
  // items the ad hoc beds and Old Faults the old faults; while the model is
  // held the held commands are disabled.
  void EnableMenuItems();

  // ---- Hooks for other subsystems ---------------------------------------
  // File > New shows the New Model sheet through this; registering it
  // enables File > New.
  void SetNewModelSheet(std::function<void()> show);
  // The grid search's timer tick (Timer_GridSearch runs it every 500 ms).
  void SetGridSearchTick(std::function<void()> tick);
  // How the model dialogs hand a multi-bend fault to the canvas
  // (DialogContext::startFaultDrawing); empty: they offer none.
  void SetFaultDrawingStart(std::function<void()> start) { startFaultDrawing_ = std::move(start); }
  // A grid search holds the model from its launch until its report is
  // written: the search sets and clears this, everything else only asks it.
  // While it is set the commands that would change the model are disabled
  // and refused (model_hold.h).
  bool ModelHeld() const { return modelHeld_; }
  void SetModelHeld(bool held) {
    if (held == modelHeld_) return;
    modelHeld_ = held;
    emit modelHeldChanged(held);
  }
  // Tells faultDrawingChanged when a multi-bend fault has begun or ended to
  // be drawn since the last call: run after each step that may begin or end
  // one (a sheet's Okay handing a fault to the canvas, a canvas release).
  void NoteFaultDrawing() {
    if (view_.DrawingMBfault == faultDrawingNoted_) return;
    faultDrawingNoted_ = view_.DrawingMBfault;
    emit faultDrawingChanged(faultDrawingNoted_);
  }
  // The digitizing subsystem (canvas interaction, Digitize menu, picture).
  Digitizer* digitizer() const { return digitizer_; }

  // Message boxes, questions and file choices; tests put their own in.
  Prompter& prompter() { return *prompter_; }
  void SetPrompter(Prompter* prompter);  // nullptr restores the window's own
  Messages* messages() { return &messages_; }

  // ---- View helpers -----------------------------------------------------
  void theResult(const QString& text);  // appends a History entry
  void FillBedsListBox();
  void FillStrainListBox();
  void Invalidate();  // asks the canvas for a repaint
  void ShowCrossSectionPage();
  // Empties the run status line: the model shown has not run yet.
  void ClearRunStatus();
  // The window's model, flags and services as the model dialogs use them.
  DialogContext dialogContext();

  // ---- Commands of the window -------------------------------------------
  bool FileNew_Action();
  bool FileStartAnimation_Action();
  bool ModelRun_Action();
  bool ModelContinue_Action();
  bool PlotBeds_Action();
  bool PlotFault_Action();
  bool PlotTrishearZone_Action();
  bool PlotKinkAxes_Action();
  bool PlotOldFaults_Action();
  bool PlotEllipses_Action();
  bool PlotLNFEs_Action();
  bool PlotPrincipalAxes_Action();
  bool PlotParticlePaths_Action();
  bool PlotDigitizedBeds_Action();
  bool PlotPicture_Action();

  // The run timer's tick: one slice of the run, then the status line, the
  // repaint and the animation frame; at the end of the run the History entry,
  // the table refills, the timer switched off and, after the last frame, the
  // History line on the frames the run could not write.
  void Timer_Run_Action();
  bool RunTimerActive() const { return Timer_Run.isActive(); }
  // Ends a run that is going on at once, as a mouse press would at the next
  // tick: no further step, the "End of Run" entry, the table refills and the
  // timer switched off. Does nothing when no run is going.
  void StopRun();
  // The animation recording: its folder, its frame number and its losses.
  const FrameRecorder& recording() const { return recording_; }

  // The canvas's paint handler.
  void Canvas1_Paint(QPainter& p);

 signals:
  void closed();
  void modelHeldChanged(bool held);
  void faultDrawingChanged(bool drawing);
  // A new picture is shown over the cross-section (File > Open > Picture).
  void pictureChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void AddMenuHandlers(PictureReadThreads& pictureReads);
  bool TogglePlotSwitch(const QString& name);
  void StartRun();
  void EndRun();
  void SaveAnimationFrame();
  // The History line on the animation frames lost since the last one, if any.
  void ReportLostFrames();
  void TextEditCommand(const QString& name);
  static QWidget* FocusedTextControl();
  // True when the key is the shortcut of an enabled menu command (the Edit
  // items excepted).
  bool IsMenuCommandKey(const QKeyEvent& key) const;

  Model& model_;
  ViewState view_;
  double growth_ = 1.0;  // how much the window grew with its font
  std::unique_ptr<MenuBar1> menuBar1_;
  QHash<QString, MenuHandler> handlers_;     // the window's commands
  QHash<QString, MenuHandler> appHandlers_;  // the application's commands
  std::function<void()> showNewModel_;
  std::function<void()> gridSearchTick_;
  std::function<void()> startFaultDrawing_;
  Digitizer* digitizer_ = nullptr;
  std::unique_ptr<Prompter> ownPrompter_;
  Prompter* prompter_ = nullptr;
  WindowMessages messages_{*this};
  bool mousePressed_ = false;  // a mouse press was seen while the run was on
  bool watchingMouse_ = false;
  FrameRecorder recording_;
  bool modelHeld_ = false;
  bool faultDrawingNoted_ = false;
};

}  // namespace brevan
