#include "app/window1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <algorithm>
#include <utility>

#include "widgets/anchor_layout.h"
#include "widgets/font_growth.h"
#include "app/canvas.h"
#include "app/file_commands.h"
#include "app/wire_export.h"
#include "app/menu_bar.h"
#include "app/drawing_hold.h"
#include "app/model_hold.h"
#include "app/prompter.h"
#include "app/tab_panel.h"
#include "app/wire_dialogs.h"
#include "app/wire_digitize.h"
#include "app/wire_gridsearch.h"
#include "app/wire_transforms.h"
#include "model/fault.h"
#include "model/messages.h"
#include "model/numtext.h"
#include "plot/group2d.h"
#include "plot/history.h"
#include "plot/painter.h"
#include "plot/tables.h"

namespace brevan {

namespace {

// The Plot menu's items and the view-state switch each one drives.
struct PlotItem {
  const char* name;
  bool PlotSwitches::*flag;
};
constexpr PlotItem kPlotItems[] = {
    {"PlotBeds", &PlotSwitches::PlotBeds},
    {"PlotFault", &PlotSwitches::PlotFault},
    {"PlotTrishearZone", &PlotSwitches::PlotTrishearZone},
    {"PlotKinkAxes", &PlotSwitches::PlotKinkAxes},
    {"PlotOldFaults", &PlotSwitches::PlotOldFaults},
    {"PlotEllipses", &PlotSwitches::PlotEllipses},
    {"PlotLNFEs", &PlotSwitches::PlotLNFEs},
    {"PlotPrincipalAxes", &PlotSwitches::PlotPrincipalAxes},
    {"PlotParticlePaths", &PlotSwitches::PlotParticlePaths},
    {"PlotDigitizedBeds", &PlotSwitches::PlotDigitizedBeds},
    {"PlotPicture", &PlotSwitches::PlotPicture},
};

QString Q(const std::string& s) { return QString::fromStdString(s); }

QFrame* VerticalSeparator(QWidget* parent, const char* name) {
  auto* sep = new QFrame(parent);
  sep->setObjectName(QLatin1String(name));
  sep->setFrameShape(QFrame::VLine);
  sep->setFrameShadow(QFrame::Sunken);
  return sep;
}

QLabel* BoldLabel(const QString& text, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  return label;
}

const QString kStartRecording = QStringLiteral("Start Animation Recording");
const QString kStopRecording = QStringLiteral("Stop Animation Recording");

}  // namespace

void WindowMessages::Message(const std::string& text) {
  window_.prompter().Message(&window_, PlainMessageText(text));
}

QString RunStatusText(const GlobalModule& g) {
  return QStringLiteral("Ramp = ") + Q(Format(g.ramp[g.nr] * -kDegPerRad, "-##.0")) +
         QStringLiteral(";    Trishear angle = ") + Q(Format(2.0 * g.gamma * kDegPerRad, "###")) +
         QStringLiteral(";    P/S = ") + Q(Format(g.PS_ratio, "##.0")) +
         QStringLiteral(";    Slip = ") + Q(Format(g.displ * g.scale, "-####"));
}

// ---------------------------------------------------------------------------
// Creation

Window1::Window1(Model& model, PictureReadThreads& pictureReads, QWidget* parent)
    : QMainWindow(parent), model_(model) {
  setObjectName(QStringLiteral("Window1"));
  ownPrompter_ = std::make_unique<Prompter>();
  prompter_ = ownPrompter_.get();

  menuBar1_ = std::make_unique<MenuBar1>(menuBar(), this);
  for (QMenu* menu : menuBar1_->Menus())
    connect(menu, &QMenu::aboutToShow, this, &Window1::EnableMenuItems);
  for (QAction* action : menuBar1_->Actions()) {
    const MenuItemEntry* entry = menuBar1_->Entry(action->objectName());
    if (!entry || entry->kind == ItemKind::Menu || entry->kind == ItemKind::Submenu ||
        entry->kind == ItemKind::Separator)
      continue;
    const QString name = action->objectName();
    if (entry->kind == ItemKind::Quit) {
      // Quit ends the event loop at once. QCoreApplication::quit would first
      // ask every window to close and give up at the first refusal, and the
      // Inspector and the drawing prompts refuse theirs; the windows go with
      // the application instead, and a running search is abandoned then.
      connect(action, &QAction::triggered, this, [] { QCoreApplication::exit(0); });
    } else if (entry->kind == ItemKind::TextEdit) {
      connect(action, &QAction::triggered, this, [this, name] { TextEditCommand(name); });
    } else {
      connect(action, &QAction::triggered, this, [this, action, name](bool checked) {
        // A check item's mark is the command's to set: undo Qt's own toggle.
        if (action->isCheckable()) action->setChecked(!checked);
        Dispatch(name);
      });
    }
  }
  // The Plot menu's marks drive the painter's switches.
  for (const PlotItem& item : kPlotItems) {
    QAction* action = MenuItem(QLatin1String(item.name));
    const auto flag = item.flag;
    connect(action, &QAction::toggled, this, [this, flag](bool on) { view_.plot.*flag = on; });
    action->setChecked(view_.plot.*flag);
  }

  setWindowTitle(QStringLiteral("Untitled"));
  setMinimumSize(64, 64);
  setMaximumSize(32000, 32000);
  BuildControls();
  // At a font larger than the one the window is laid out for, the window and
  // its controls grow with it.
  growth_ = GrowWithFont(this);
  // The History's tab stops grow with it, so its report keeps its columns.
  TextArea1->setTabStopDistance(TextArea1->tabStopDistance() * growth_);
  // List rows as compact as their text in the font they grew to; the columns
  // fill the width, so no horizontal scroll bar, but for results too wide for
  // a narrowed window.
  for (InfoTable* table : {ListboxBeds, ListboxStrain, GridSearchListbox}) {
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setHorizontalScrollBarPolicy(table == GridSearchListbox ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }
  // Grown, the window may be larger than a laptop's screen: it then opens as
  // large as the screen allows, as if the user had made it smaller.
  const int menuHeight = menuBar()->sizeHint().height();
  QSize size(Grown(kWidth, growth_), Grown(kHeight, growth_) + menuHeight);
  if (growth_ != 1.0) size = FitOnScreen(size, QSize(kWidth, kHeight + menuHeight), ScreenRoom(this));
  resize(size);

  Timer_Run.setInterval(kRunTickMs);
  Timer_Run.setSingleShot(false);
  connect(&Timer_Run, &QTimer::timeout, this, &Window1::Timer_Run_Action);
  Timer_GridSearch.setInterval(500);
  Timer_GridSearch.setSingleShot(false);
  connect(&Timer_GridSearch, &QTimer::timeout, this, [this] {
    if (gridSearchTick_) gridSearchTick_();
  });
  Timer_GridSearch.start();

  AddMenuHandlers(pictureReads);
  // Shortcuts and the run's mouse test are watched application-wide.
  qApp->installEventFilter(this);
  EnableMenuItems();
}

Window1::~Window1() {
  qApp->removeEventFilter(this);
}

void Window1::BuildControls() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("CentralArea"));
  setCentralWidget(central);
  auto* windowLayout = new AnchorLayout(central, QSize(kWidth, kHeight));

  TabPanel1 = new TabPanel(central);
  TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
  QWidget* section = TabPanel1->AddPage(QStringLiteral("Cross Section"));
  QWidget* info = TabPanel1->AddPage(QStringLiteral("Info"));
  section->setObjectName(QStringLiteral("CrossSectionPage"));
  info->setObjectName(QStringLiteral("InfoPage"));
  windowLayout->Add(TabPanel1, QRect(20, 8, 1160, 624), LockAll);

  // The pages are 1158 x 588; their origin lies at (21, 43) of the window.
  const QSize pageSize(1158, 588);
  auto* sectionLayout = new AnchorLayout(section, pageSize);
  auto* infoLayout = new AnchorLayout(info, pageSize);

  Separator3 = VerticalSeparator(info, "Separator3");
  Separator1 = VerticalSeparator(info, "Separator1");
  Separator2 = VerticalSeparator(info, "Separator2");

  TextField1 = new QLineEdit(section);
  TextField1->setObjectName(QStringLiteral("TextField1"));
  TextField1->setAttribute(Qt::WA_MacShowFocusRect, false);

  Canvas1 = new Canvas(section);
  Canvas1->handlers.Paint = [this](QPainter& p) { Canvas1_Paint(p); };
  sectionLayout->Add(Canvas1, QRect(0, 0, kCanvasWidth, kCanvasHeight), LockAll);

  ScrollBarY = new QScrollBar(Qt::Vertical, section);
  ScrollBarX = new QScrollBar(Qt::Horizontal, section);
  for (QScrollBar* bar : {ScrollBarY, ScrollBarX}) {
    bar->setRange(0, 100);
    bar->setValue(50);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setTracking(true);
    connect(bar, &QScrollBar::valueChanged, this, [this] { Invalidate(); });
  }
  ScrollBarY->setObjectName(QStringLiteral("ScrollBarY"));
  ScrollBarX->setObjectName(QStringLiteral("ScrollBarX"));
  sectionLayout->Add(ScrollBarY, QRect(1142, 0, 16, 549), LockTop | LockRight | LockBottom);
  sectionLayout->Add(ScrollBarX, QRect(0, 549, 1142, 16), LockLeft | LockRight | LockBottom);

  Rectangle1 = new QFrame(section);
  Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
  Rectangle1->setStyleSheet(QStringLiteral("QFrame#Rectangle1 { background: #FBFBFB; border: 1px solid #FFFFFF; }"));
  sectionLayout->Add(Rectangle1, QRect(1143, 549, 15, 16), LockRight | LockBottom);

  ListboxBeds = new InfoTable(info);
  ListboxBeds->setObjectName(QStringLiteral("ListboxBeds"));
  SetupBedTable(*ListboxBeds);
  ConnectBedTableChange(*ListboxBeds, model_.G, [this] { Invalidate(); });

  TextField2 = new QLineEdit(section);
  TextField2->setObjectName(QStringLiteral("TextField2"));
  TextField3 = new QLineEdit(section);
  TextField3->setObjectName(QStringLiteral("TextField3"));
  TextField3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  TextField3->setAttribute(Qt::WA_MacShowFocusRect, false);
  // The read-outs are written by the system: they take the focus only when
  // clicked (to select and copy), never at launch or when a dialog closes.
  for (QLineEdit* readOut : {TextField1, TextField2, TextField3}) readOut->setFocusPolicy(Qt::ClickFocus);
  // The pointer read-out is wide enough for two coordinates of six digits
  // with an exponent of three ("X = -5.26321e+302;  Y = -6.11259e+302": a
  // "+" is wider than a "-"); a larger font grows the window until it fits.
  TextField2->setProperty(kWidestText, QStringLiteral("X = -5.26321e+302;  Y = -6.11259e+302"));
  sectionLayout->Add(TextField2, QRect(0, 567, 260, 21), LockLeft | LockBottom);
  sectionLayout->Add(TextField1, QRect(262, 567, 253, 21), LockLeft | LockBottom);
  sectionLayout->Add(TextField3, QRect(518, 567, 640, 21), LockLeft | LockRight | LockBottom);

  ListboxStrain = new InfoTable(info);
  ListboxStrain->setObjectName(QStringLiteral("ListboxStrain"));
  SetupStrainTable(*ListboxStrain);
  {
    // Text sizes are laid out in points of a 72-dpi screen: 11 pixels here.
    QFont f = ListboxStrain->font();
    f.setPixelSize(11);
    ListboxStrain->setFont(f);
  }
  ConnectStrainTableChange(*ListboxStrain, model_.G, [this] { Invalidate(); });

  Label1 = new QLabel(QStringLiteral("Axis 1"), info);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);
  Label2 = new QLabel(QStringLiteral("Axis 3"), info);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setAlignment(Qt::AlignCenter);
  Label3 = BoldLabel(QStringLiteral("Bedding Info"), info, "Label3");
  Label4 = BoldLabel(QStringLiteral("Strain Info"), info, "Label4");

  // The right part of the Info page: 601 wide from page x 557.
  const unsigned topRight = LockTop | LockRight;
  infoLayout->Add(Label3, QRect(557, 4, 200, 18), topRight);
  infoLayout->Add(ListboxBeds, QRect(557, 24, 601, 180), topRight);
  infoLayout->Add(Label4, QRect(557, 224, 200, 18), topRight);
  infoLayout->Add(Separator3, QRect(689, 248, 16, 20), topRight);
  infoLayout->Add(Label1, QRect(705, 248, 149, 20), topRight);
  infoLayout->Add(Separator1, QRect(854, 248, 16, 20), topRight);
  infoLayout->Add(Label2, QRect(870, 248, 148, 20), topRight);
  infoLayout->Add(Separator2, QRect(1018, 248, 16, 20), topRight);
  infoLayout->Add(ListboxStrain, QRect(557, 270, 601, 316), LockTop | LockRight | LockBottom);

  GroupBox1 = new QGroupBox(QStringLiteral("History"), info);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { font-weight: bold; }"));
  infoLayout->Add(GroupBox1, QRect(1, 2, 550, 584), LockAll);
  auto* groupLayout = new AnchorLayout(GroupBox1, QSize(550, 584));

  TextArea1 = new QTextEdit(GroupBox1);
  TextArea1->setObjectName(QStringLiteral("TextArea1"));
  TextArea1->setAcceptRichText(true);
  TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TextArea1->setFont(QApplication::font());
  KeepLinesWhole(*TextArea1);
  groupLayout->Add(TextArea1, QRect(10, 24, 530, 273), LockAll);

  GridSearchListbox = new InfoTable(GroupBox1);
  GridSearchListbox->setObjectName(QStringLiteral("GridSearchListbox"));
  SetupInfoTable(*GridSearchListbox);
  GridSearchListbox->setColumnCount(6);
  GridSearchListbox->setHorizontalHeaderLabels({QStringLiteral("Run"), QStringLiteral("Param"),
                                                QStringLiteral("Best"), QStringLiteral("Min"),
                                                QStringLiteral("Max"), QStringLiteral("Step")});
  GridSearchListbox->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  GridSearchListbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  GridSearchListbox->SetColumnPercents({10, 20, 17.5, 17.5, 17.5, 17.5});
  // A best value may have seventeen digits: it is shown whole.
  GridSearchListbox->FitColumnsToText();
  Label5 = BoldLabel(QStringLiteral("Grid Search"), GroupBox1, "Label5");
  groupLayout->Add(Label5, QRect(10, 302, 200, 18), LockLeft | LockBottom);
  groupLayout->Add(GridSearchListbox, QRect(10, 322, 530, 259), LockLeft | LockRight | LockBottom);
  // Below the laid-out height the results table gives up its height first,
  // down to a few rows, so the History is not the only one to shrink.
  // (Lengths of the design, grown with the window's font.)
  groupLayout->afterPlace = [this](const QRect& r) {
    const auto px = [this](int length) { return Grown(length, growth_); };
    const int designHeight = px(584), gridFull = px(259), gridLeast = px(80);
    const int deficit = designHeight - GroupBox1->height();
    if (deficit <= 0) return;
    const int gridHeight = gridFull - std::min(deficit, gridFull - gridLeast);
    const int gridTop = r.bottom() - px(2) - gridHeight;
    GridSearchListbox->setGeometry(r.left() + px(10), gridTop, r.width() - px(20), gridHeight);
    Label5->move(r.left() + px(10), gridTop - px(20));
    TextArea1->setGeometry(r.left() + px(10), r.top() + px(24), r.width() - px(20),
                           std::max(0, gridTop - px(25) - (r.top() + px(24))));
  };

  Label6 = new QLabel(QStringLiteral("animation recording on"), central);
  Label6->setObjectName(QStringLiteral("Label6"));
  QFont f6 = Label6->font();
  f6.setBold(true);
  f6.setPixelSize(10);
  Label6->setFont(f6);
  QPalette pal6 = Label6->palette();
  pal6.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
  Label6->setPalette(pal6);
  Label6->setVisible(false);
  windowLayout->Add(Label6, QRect(20, 636, 160, 14), LockLeft | LockBottom);

  view_.ScrollBarX = ScrollBarX;
  view_.ScrollBarY = ScrollBarY;
  view_.ListboxBeds = ListboxBeds;
  view_.ListboxStrain = ListboxStrain;
  TabPanel1->setValue(0);
}

// ---------------------------------------------------------------------------
// Menus and dispatch

QAction* Window1::MenuItem(const QString& name) const { return menuBar1_->Item(name); }

QMenu* Window1::Menu(const QString& name) const { return menuBar1_->Menu(name); }

bool Window1::Checked(const QString& name) const {
  QAction* a = MenuItem(name);
  return a && a->isChecked();
}

void Window1::SetChecked(const QString& name, bool checked) {
  if (QAction* a = MenuItem(name)) a->setChecked(checked);
}

void Window1::SetMenuHandler(const QString& name, MenuHandler handler) {
  if (handler) handlers_.insert(name, std::move(handler));
  else handlers_.remove(name);
  EnableMenuItems();
}

void Window1::SetAppMenuHandler(const QString& name, MenuHandler handler) {
  if (handler) appHandlers_.insert(name, std::move(handler));
  else appHandlers_.remove(name);
  EnableMenuItems();
}

bool Window1::HasMenuHandler(const QString& name) const {
  return handlers_.contains(name) || appHandlers_.contains(name);
}

bool Window1::Dispatch(const QString& name) {
  if (RefuseHeldCommand(*this, name)) return true;
  if (RefuseWhileDrawing(*this, name)) return true;
  // Copies: a command may replace handlers while it runs.
  if (auto it = handlers_.constFind(name); it != handlers_.constEnd()) {
    MenuHandler h = it.value();
    if (h()) return true;
  }
  if (auto it = appHandlers_.constFind(name); it != appHandlers_.constEnd()) {
    MenuHandler h = it.value();
    if (h()) return true;
  }
  return false;
}

void Window1::EnableMenuItems() {
  for (QAction* action : menuBar1_->Actions()) {
    const MenuItemEntry* entry = menuBar1_->Entry(action->objectName());
    if (!entry) continue;
    switch (entry->kind) {
      case ItemKind::Menu:
      case ItemKind::Submenu:
      case ItemKind::Separator:
      case ItemKind::Quit:
        action->setEnabled(true);
        break;
      case ItemKind::TextEdit:
        // Served by the text field or text area that has the keyboard focus.
        action->setEnabled(FocusedTextControl() != nullptr);
        break;
      case ItemKind::Command:
      case ItemKind::Check:
        action->setEnabled(HasMenuHandler(action->objectName()));
        break;
    }
  }
  const GlobalModule& g = model_.G;
  auto also = [this](const char* name, bool on) {
    if (QAction* a = MenuItem(QLatin1String(name))) a->setEnabled(a->isEnabled() && on);
  };
  const bool picture = view_.pix.loaded();
  also("PlotPicture", picture);
  also("DigitizePictureScalePosition", picture);
  const bool adHoc = AdHocBedsHeld(g);
  also("DigitizeDigitizeForward", adHoc);
  also("DigitizeMoveDigitizedBeds", adHoc);
  also("DigitizeClearAdHocBeds", adHoc);
  also("PlotDigitizedBeds", adHoc);
  also("PlotOldFaults", g.nfaults != 0);
  DisableHeldItems(*this);
}

void Window1::AddMenuHandlers(PictureReadThreads& pictureReads) {
  SetMenuHandler(QStringLiteral("FileStartAnimation"), [this] { return FileStartAnimation_Action(); });
  SetMenuHandler(QStringLiteral("ModelRun"), [this] { return ModelRun_Action(); });
  SetMenuHandler(QStringLiteral("ModelContinue"), [this] { return ModelContinue_Action(); });
  SetMenuHandler(QStringLiteral("PlotBeds"), [this] { return PlotBeds_Action(); });
  SetMenuHandler(QStringLiteral("PlotFault"), [this] { return PlotFault_Action(); });
  SetMenuHandler(QStringLiteral("PlotTrishearZone"), [this] { return PlotTrishearZone_Action(); });
  SetMenuHandler(QStringLiteral("PlotKinkAxes"), [this] { return PlotKinkAxes_Action(); });
  SetMenuHandler(QStringLiteral("PlotOldFaults"), [this] { return PlotOldFaults_Action(); });
  SetMenuHandler(QStringLiteral("PlotEllipses"), [this] { return PlotEllipses_Action(); });
  SetMenuHandler(QStringLiteral("PlotLNFEs"), [this] { return PlotLNFEs_Action(); });
  SetMenuHandler(QStringLiteral("PlotPrincipalAxes"), [this] { return PlotPrincipalAxes_Action(); });
  SetMenuHandler(QStringLiteral("PlotParticlePaths"), [this] { return PlotParticlePaths_Action(); });
  SetMenuHandler(QStringLiteral("PlotDigitizedBeds"), [this] { return PlotDigitizedBeds_Action(); });
  SetMenuHandler(QStringLiteral("PlotPicture"), [this] { return PlotPicture_Action(); });
  AddFileCommands(*this);
  InstallPlotExport(*this);
  InstallGridSearch(*this);
  InstallModelDialogs(*this);
  // Canvas interaction, digitizing and the scanned picture.
  digitizer_ = InstallDigitize(*this, pictureReads);
  InstallTransforms(*this);
}

void Window1::ClearRunStatus() { TextField3->clear(); }

void Window1::SetNewModelSheet(std::function<void()> show) {
  showNewModel_ = std::move(show);
  if (showNewModel_) SetMenuHandler(QStringLiteral("FileNew"), [this] { return FileNew_Action(); });
  else SetMenuHandler(QStringLiteral("FileNew"), {});
}

void Window1::SetGridSearchTick(std::function<void()> tick) { gridSearchTick_ = std::move(tick); }

void Window1::SetPrompter(Prompter* prompter) { prompter_ = prompter ? prompter : ownPrompter_.get(); }

QWidget* Window1::FocusedTextControl() {
  QWidget* focus = QApplication::focusWidget();
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
      qobject_cast<QPlainTextEdit*>(focus))
    return focus;
  return nullptr;
}

void Window1::TextEditCommand(const QString& name) {
  QWidget* focus = FocusedTextControl();
  if (!focus) return;
  if (name == QLatin1String("EditClear")) {
    if (auto* line = qobject_cast<QLineEdit*>(focus)) line->del();
    else if (auto* text = qobject_cast<QTextEdit*>(focus)) text->textCursor().removeSelectedText();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) plain->textCursor().removeSelectedText();
    return;
  }
  // The other items are slots of the same name on every text control.
  static const QHash<QString, const char*> kSlots = {{QStringLiteral("EditUndo"), "undo"},
                                                     {QStringLiteral("EditCut"), "cut"},
                                                     {QStringLiteral("EditCopy"), "copy"},
                                                     {QStringLiteral("EditPaste"), "paste"},
                                                     {QStringLiteral("EditSelectAll"), "selectAll"}};
  if (const char* slot = kSlots.value(name, nullptr)) QMetaObject::invokeMethod(focus, slot);
}

// ---------------------------------------------------------------------------
// View helpers

void Window1::theResult(const QString& text) { brevan::theResult(*TextArea1, model_.G, text); }

void Window1::FillBedsListBox() { brevan::FillBedsListBox(*ListboxBeds, model_.G); }

void Window1::FillStrainListBox() { brevan::FillStrainListBox(*ListboxStrain, model_.G); }

void Window1::Invalidate() { Canvas1->Invalidate(); }

void Window1::ShowCrossSectionPage() { TabPanel1->setValue(0); }

DialogContext Window1::dialogContext() {
  DialogContext c(model_, view_.DrawingMBfault, useSame);
  c.messages = messages();
  c.askYesNo = [this](const QString& question) {
    return prompter().Ask(this, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  c.theResult = [this](const QString& text) { theResult(text); };
  c.fillBedsListBox = [this] { FillBedsListBox(); };
  c.repaint = [this] { Invalidate(); };
  c.showCrossSectionPage = [this] { ShowCrossSectionPage(); };
  c.setPlotChecked = [this](const QString& item, bool checked) { SetChecked(item, checked); };
  c.stopRun = [this] { StopRun(); };
  c.modelHeld = [this] { return ModelHeld(); };
  c.drawingRefusal = [this](const char* step) { return DrawingRefusal(view_, step); };
  if (startFaultDrawing_)
    c.startFaultDrawing = [this] {
      startFaultDrawing_();
      NoteFaultDrawing();
    };
  return c;
}

void Window1::Canvas1_Paint(QPainter& p) {
  view_.runActive = Thread_Run.running();
  PaintCrossSection(p, model_, view_, Canvas1->size(), model_.G.SvAnimation ? &screenPic : nullptr);
}

// ---------------------------------------------------------------------------
// File > New, Model > Run, Model > Continue and the run timer

bool Window1::FileNew_Action() {
  GlobalModule& g = model_.G;
  useSame = false;
  if (g.MBfault) {
    const auto answer = prompter().Ask(
        this, QStringLiteral("Do you want to use the same multibend fault trace as last time?"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
      InitMBfault(g, drawnFault, 0);
      useSame = true;
    }
  }
  if (showNewModel_) showNewModel_();
  theResult(QStringLiteral("Start of Run"));
  return true;
}

bool Window1::ModelRun_Action() {
  StartRun();
  return true;
}

bool Window1::ModelContinue_Action() {
  ExtendTarget(model_.G);
  StartRun();
  return true;
}

void Window1::StartRun() {
  // The timer first, then the engine, which clears StopNow unless the target
  // is already reached. A run still going is not started a second time.
  Timer_Run.start();
  if (!Thread_Run.running()) {
    mousePressed_ = false;
    Thread_Run.Start(model_.G);
  }
  watchingMouse_ = true;
  view_.runActive = Thread_Run.running();
}

void Window1::EndRun() {
  Timer_Run.stop();
  Timer_Run.setInterval(kRunTickMs);
  watchingMouse_ = false;
  mousePressed_ = false;
  view_.runActive = false;
}

void Window1::StopRun() {
  if (!Timer_Run.isActive()) return;
  StopNow() = true;
  Timer_Run_Action();
}

void Window1::Timer_Run_Action() {
  GlobalModule& g = model_.G;
  if (mousePressed_) StopNow() = true;

  // This tick's share of the run: up to i_display steps, or less when the
  // time budget runs out first. With StopNow set the engine ends without
  // another step.
  if (Thread_Run.running()) {
    const SliceEnd end = Thread_Run.Advance(g, [this] { return mousePressed_; }, sliceBudget);
    if (end == SliceEnd::Paused && !StopNow()) {
      // Mid-slice: nothing is shown (the states shown stay those at the slice
      // ends); the rest of the slice follows as soon as the pending events
      // (a mouse press among them) have been seen.
      if (Timer_Run.interval() != 0) Timer_Run.setInterval(0);
      return;
    }
  }
  if (Timer_Run.interval() != kRunTickMs) Timer_Run.setInterval(kRunTickMs);

  const bool ending = StopNow();
  if (ending) {
    theResult(QStringLiteral("End of Run"));
    FillBedsListBox();
    if (g.n_ellipse >= 1 && g.calcStrain) FillStrainListBox();
    Invalidate();
    EndRun();
  }

  TextField3->setText(RunStatusText(g));
  // In a narrow window the line shows its beginning, not its end.
  TextField3->setCursorPosition(0);
  Invalidate();
  if (g.SvAnimation) SaveAnimationFrame();
  // The frames a run could not write are told once, after its end.
  if (ending) ReportLostFrames();
}

void Window1::SaveAnimationFrame() {
  // Every tick numbers a frame; one that cannot be written is skipped (the
  // picture is made only for a name that can be written).
  recording_.Record([this] {
    if (screenPic.isNull()) {
      // No paint with recording on has happened yet: render the frame now.
      Group2D group;
      BuildCrossSection(model_, view_, group, Canvas1->width(), Canvas1->height());
      screenPic = RenderFrame(group, Canvas1->size());
    }
    return screenPic;
  });
}

void Window1::ReportLostFrames() {
  recording_.FlushFolder();
  const QString line = recording_.TakeReport();
  if (line.isEmpty()) return;
  AppendToHistory(*TextArea1, line + QLatin1Char('\n'));
  TextArea1->moveCursor(QTextCursor::End);
}

// ---------------------------------------------------------------------------
// File > Start Animation Recording and the Plot menu

bool Window1::FileStartAnimation_Action() {
  QAction* item = MenuItem(QStringLiteral("FileStartAnimation"));
  GlobalModule& g = model_.G;
  if (item->text() == kStartRecording) {
    item->setText(kStopRecording);
    g.SvAnimation = true;
    // A picture left from an earlier recording is not this recording's frame.
    screenPic = QImage();
    // The ticks of a run go on while the dialog is open: they record nothing,
    // and the recording's first frame is the first after the dialog.
    recording_.AwaitFolder();
    recording_.Start(
        prompter().ChooseFolder(this, QStringLiteral("Choose the folder for the animation frames")));
  } else {
    item->setText(kStartRecording);
    g.SvAnimation = false;
    ReportLostFrames();
  }
  Label6->setVisible(g.SvAnimation);
  return true;
}

bool Window1::TogglePlotSwitch(const QString& name) {
  SetChecked(name, !Checked(name));
  Invalidate();
  return true;
}

bool Window1::PlotBeds_Action() { return TogglePlotSwitch(QStringLiteral("PlotBeds")); }
bool Window1::PlotFault_Action() { return TogglePlotSwitch(QStringLiteral("PlotFault")); }
bool Window1::PlotTrishearZone_Action() { return TogglePlotSwitch(QStringLiteral("PlotTrishearZone")); }
bool Window1::PlotKinkAxes_Action() { return TogglePlotSwitch(QStringLiteral("PlotKinkAxes")); }
bool Window1::PlotOldFaults_Action() { return TogglePlotSwitch(QStringLiteral("PlotOldFaults")); }
bool Window1::PlotEllipses_Action() { return TogglePlotSwitch(QStringLiteral("PlotEllipses")); }
bool Window1::PlotLNFEs_Action() { return TogglePlotSwitch(QStringLiteral("PlotLNFEs")); }
bool Window1::PlotPrincipalAxes_Action() { return TogglePlotSwitch(QStringLiteral("PlotPrincipalAxes")); }
bool Window1::PlotParticlePaths_Action() { return TogglePlotSwitch(QStringLiteral("PlotParticlePaths")); }
bool Window1::PlotDigitizedBeds_Action() { return TogglePlotSwitch(QStringLiteral("PlotDigitizedBeds")); }
bool Window1::PlotPicture_Action() { return TogglePlotSwitch(QStringLiteral("PlotPicture")); }

// ---------------------------------------------------------------------------
// Events

bool Window1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
      // A press anywhere in the application stops a run after its step.
      if (watchingMouse_) mousePressed_ = true;
      break;
    case QEvent::KeyPress: {
      // The key of a command greyed while a search holds the model.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window() == this && RefuseHeldShortcut(*this, *static_cast<QKeyEvent*>(event)))
        return true;
      break;
    }
    case QEvent::ShortcutOverride: {
      // A shortcut is about to be matched: bring the enabled states up to date.
      EnableMenuItems();
      // Text controls claim keys such as Ctrl+Y (redo) or Ctrl+E (end of line)
      // for themselves. A menu command's key goes to the command whatever
      // control has the focus; only the Edit items' keys stay with the text
      // control. Refusing the claim lets the menu's shortcut run.
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window() == this && IsMenuCommandKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool Window1::IsMenuCommandKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination().key() |
                             (key.modifiers() & ~Qt::KeypadModifier & Qt::KeyboardModifierMask));
  for (QAction* action : menuBar1_->Actions()) {
    if (!action->isEnabled() || action->shortcut().isEmpty() || action->shortcut() != pressed) continue;
    const MenuItemEntry* entry = menuBar1_->Entry(action->objectName());
    return entry && (entry->kind == ItemKind::Command || entry->kind == ItemKind::Check);
  }
  return false;
}

void Window1::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
  if (event->isAccepted()) emit closed();
}

}  // namespace brevan
