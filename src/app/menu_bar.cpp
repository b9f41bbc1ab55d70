/*
 * Describes the whole menu bar as one static table of rows, each with a parent name, an item name,
 * a caption, a shortcut, a kind and a final flag, and builds Qt menus and actions from it in table
 * order. MenuBar1's constructor walks the table once. It creates a QMenu for each menu or submenu
 * row and a QAction for every row, keeping both in lists that Item and Menu search by object name,
 * while Entry searches the table itself. A child's parent menu is looked up among the menus made
 * so far, so each parent row must come before its children.
 */
#include "app/menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace brevan {

namespace {
// One-letter aliases keep each table row on one line: M a top-level menu, S a submenu, Sep a
// separator, C a command, K a checkable item, T a text-edit command, Q the quit command.
constexpr ItemKind M = ItemKind::Menu;
constexpr ItemKind S = ItemKind::Submenu;
constexpr ItemKind Sep = ItemKind::Separator;
constexpr ItemKind C = ItemKind::Command;
constexpr ItemKind K = ItemKind::Check;
constexpr ItemKind T = ItemKind::TextEdit;
constexpr ItemKind Q = ItemKind::Quit;
}  // namespace

// A doubled "&&" is first parked as \x01 so that removing every mnemonic '&' spares it, then
// turned back into one '&': "Cu&t" gives "Cut", "Picture Scale && Position" gives "Picture Scale &
// Position".
QString ShownCaption(const char* caption) {
  QString text = QString::fromUtf8(caption);
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

// Built on the first call and shared after that; the returned reference lives as long as the
// program. Names must differ, the separators too ("UntitledSeparator", "UntitledSeparator0", ...),
// since each lookup returns the first row or action with that name.
const std::vector<MenuItemEntry>& MenuBarTable() {
  static const std::vector<MenuItemEntry> table = {
      {"", "FileMenu", "&File", "", M, true},
      {"FileMenu", "FileNew", "New", "Ctrl+N", C, true},
      {"FileMenu", "FileOpen", "Open", "", S, true},
      {"FileOpen", "OpenModel", "Model", "Ctrl+O", C, true},
      {"FileOpen", "OpenDigitizedBeds", "Ad Hoc Beds", "", C, true},
      {"FileOpen", "OpenPicture", "Picture", "Ctrl+Shift+O", C, true},
      {"FileMenu", "FileImportTextFile", "Import Text File", "", C, true},
      {"FileMenu", "UntitledSeparator", "-", "", Sep, true},
      {"FileMenu", "FileSave", "Save", "Ctrl+S", C, true},
      {"FileMenu", "FileSavePlotasPDF", "Save Plot as PDF", "", C, true},
      {"FileMenu", "FileSavePlotasSVG", "Save Plot as SVG", "", C, true},
      {"FileMenu", "FileExport", "Export", "", S, true},
      {"FileExport", "ExportForwardModel", "Forward Model", "", C, true},
      {"FileExport", "ExportDigitizedBeds", "Ad Hoc Beds", "", C, true},
      {"FileMenu", "FilePrint", "Print", "Ctrl+P", C, true},
      {"FileMenu", "UntitledSeparator0", "-", "", Sep, true},
      {"FileMenu", "FileStartAnimation", "Start Animation Recording", "", C, true},
      {"FileMenu", "FileQuit", "&Quit", "Ctrl+Q", Q, true},

      {"", "EditMenu", "&Edit", "", M, true},
      {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", T, true},
      {"EditMenu", "UntitledMenu1", "-", "", Sep, true},
      {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", T, true},
      {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", T, true},
      {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", T, true},
      {"EditMenu", "EditClear", "&Delete", "", T, true},
      {"EditMenu", "UntitledMenu0", "-", "", Sep, true},
      {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", T, true},
      {"EditMenu", "EditDeselectAll", "Deselect All", "", C, true},

      {"", "ModelMenu", "Model", "", M, true},
      {"ModelMenu", "ModelRun", "Run", "Ctrl+R", C, true},
      {"ModelMenu", "ModelContinue", "Continue", "Ctrl+K", C, true},
      {"ModelMenu", "UntitledSeparator2", "-", "", Sep, true},
      {"ModelMenu", "ModelModify", "Modify", "Ctrl+M", C, true},
      {"ModelMenu", "ModelAddBeds", "Add Beds", "Ctrl+Shift+A", C, true},
      {"ModelMenu", "ModelStartNewFault", "Start New Fault", "Ctrl+F", C, true},
      {"ModelMenu", "UntitledSeparator1", "-", "", Sep, true},
      {"ModelMenu", "ModelRotateModel", "Rotate Model", "Ctrl+Shift+R", C, true},
      {"ModelMenu", "ModelMoveModel", "Move Model", "Ctrl+Shift+M", C, true},
      {"ModelMenu", "ModelSetScaleandOrigin", "Set Scale and Origin", "", C, false},

      {"", "RestoreMenu", "Restore", "", M, true},
      {"RestoreMenu", "RestoreGridSearchParams", "Grid Search Params...", "Ctrl+=", C, true},
      {"RestoreMenu", "RestoreResumeGridSearch", "Resume Grid Search...", "", C, true},

      {"", "PlotMenu", "Plot", "", M, true},
      {"PlotMenu", "PlotBeds", "Beds", "Ctrl+B", K, true},
      {"PlotMenu", "PlotFault", "Fault", "Ctrl+Shift+F", K, true},
      {"PlotMenu", "PlotTrishearZone", "Trishear Zone", "Ctrl+Y", K, true},
      {"PlotMenu", "PlotKinkAxes", "Kink Axes", "Ctrl+Shift+K", K, true},
      {"PlotMenu", "PlotOldFaults", "Old Faults", "", K, true},
      {"PlotMenu", "UntitledSeparator5", "-", "", Sep, true},
      {"PlotMenu", "PlotEllipses", "Ellipses", "Ctrl+E", K, true},
      {"PlotMenu", "PlotLNFEs", "LNFEs", "Ctrl+L", K, true},
      {"PlotMenu", "PlotPrincipalAxes", "Principal Axes", "Ctrl+Shift+P", K, true},
      {"PlotMenu", "PlotParticlePaths", "Particle Paths", "", K, true},
      {"PlotMenu", "UntitledSeparator6", "-", "", Sep, true},
      {"PlotMenu", "PlotDigitizedBeds", "Ad Hoc Beds", "Ctrl+D", K, true},
      {"PlotMenu", "PlotPicture", "Picture", "", K, true},

      {"", "DigitizeMenu", "Digitize", "", M, true},
      {"DigitizeMenu", "DigitizeForwardDigitize", "Forward->Ad Hoc", "", C, true},
      {"DigitizeMenu", "DigitizeDigitizeForward", "Ad Hoc->Forward", "", C, true},
      {"DigitizeMenu", "UntitledSeparator8", "-", "", Sep, true},
      {"DigitizeMenu", "DigitizeDrawDigitizedBed", "Draw Ad Hoc Bed", "Ctrl+Shift+D", C, true},
      {"DigitizeMenu", "DigitizeMoveDigitizedBeds", "Move Ad Hoc Beds", "", C, true},
      {"DigitizeMenu", "DigitizeClearAdHocBeds", "Clear Ad Hoc Beds", "", C, true},
      {"DigitizeMenu", "UntitledSeparator7", "-", "", Sep, true},
      {"DigitizeMenu", "DigitizePictureScalePosition", "Picture Scale && Position", "", C, true},

      {"", "WindowsMenu", "Windows", "", M, true},
      {"WindowsMenu", "WindowsCrossSectionTab", "Cross Section Tab", "", K, true},
      {"WindowsMenu", "WindowsInfoTab", "Info Tab", "", K, true},
      {"WindowsMenu", "UntitledSeparator3", "-", "", Sep, true},
      {"WindowsMenu", "WindowsInspector", "Inspector", "Ctrl+Shift+I", K, true},
      {"WindowsMenu", "WindowsAbout", "About", "", C, true},

      {"", "HelpMenu", "Help", "", M, true},
      {"HelpMenu", "HelpBrevantorHelp", "Brevantor Help", "", C, true},
  };
  return table;
}

MenuBar1::MenuBar1(QMenuBar* bar, QWidget* owner) {
  for (const MenuItemEntry& entry : MenuBarTable()) {
    const QString name = QString::fromLatin1(entry.name);
    QAction* action = nullptr;
    // Menus are given `owner` as their Qt parent, so they go when the owner goes.
    if (entry.kind == ItemKind::Menu || entry.kind == ItemKind::Submenu) {
      QMenu* menu = new QMenu(QString::fromUtf8(entry.caption), owner);
      menu->setObjectName(name);
      if (entry.kind == ItemKind::Menu) {
        bar->addMenu(menu);
      } else {
        // The parent submenu has to be built already, by an earlier row.
        Menu(QString::fromLatin1(entry.parent))->addMenu(menu);
      }
      menus_.push_back(menu);
      // A menu's own action is kept in actions_ as well, so Item(name) reaches a menu or submenu
      // under the same name, for example to grey it.
      action = menu->menuAction();
    } else {
      QMenu* parent = Menu(QString::fromLatin1(entry.parent));
      if (entry.kind == ItemKind::Separator) {
        // The separator action is made and owned by the parent menu.
        action = parent->addSeparator();
      } else {
        action = new QAction(QString::fromUtf8(entry.caption), owner);
        if (entry.kind == ItemKind::Check) action->setCheckable(true);
        // An empty shortcut string means none, tested by its first character. The text is read in
        // QKeySequence's portable form, such as "Ctrl+Shift+O".
        if (*entry.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
        if (entry.kind == ItemKind::Quit) {
          // QuitRole lets Qt place Quit where the platform keeps it.
          action->setMenuRole(QAction::QuitRole);
          // Ctrl+Q quits from every window of the program, the windows
          // without a parent (About) and the non-tool ones included.
          action->setShortcutContext(Qt::ApplicationShortcut);
        } else {
          // Every other item is pinned to NoRole so Qt does not give it a role guessed from its
          // caption, such as "About".
          action->setMenuRole(QAction::NoRole);
        }
        parent->addAction(action);
      }
    }
    // Every action, separators included, carries its row's name.
    action->setObjectName(name);
    actions_.push_back(action);
  }
}

// A linear search in table order; null when no action has that name.
QAction* MenuBar1::Item(const QString& name) const {
  for (QAction* a : actions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

// Only menus and submenus are searched; null for a plain item's name.
QMenu* MenuBar1::Menu(const QString& name) const {
  for (QMenu* m : menus_)
    if (m->objectName() == name) return m;
  return nullptr;
}

// Searches the static table rather than the built actions, so the pointer stays valid for the
// program's life.
const MenuItemEntry* MenuBar1::Entry(const QString& name) const {
  for (const MenuItemEntry& entry : MenuBarTable())
    if (name == QLatin1String(entry.name)) return &entry;
  return nullptr;
}

}  // namespace brevan
