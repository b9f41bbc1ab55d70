// The menu bar, declared once as a table: eight menus, their items, captions,
// shortcuts and kinds. Every QAction carries its item name as objectName, and
// commands are dispatched by that name.
#pragma once

#include <QString>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace brevan {

enum class ItemKind {
  Menu,       // a menu of the bar
  Submenu,    // a submenu header (File > Open, File > Export)
  Separator,  // caption "-"
  Command,    // an ordinary command
  Check,      // a command with a check mark
  TextEdit,   // standard text editing, served by the focused text control
  Quit,       // the application's quit item
};

struct MenuItemEntry {
  const char* parent;    // name of the menu or submenu it belongs to ("" for a menu)
  const char* name;      // item name, the dispatch key
  const char* caption;   // "&" marks a mnemonic, "&&" shows one "&"
  const char* shortcut;  // Qt notation ("Ctrl+Shift+O"), "" for none
  ItemKind kind;
  bool autoEnable;       // enabled by the menu update when it has a command
};

// The whole bar, menus first-to-last, each menu's items top-to-bottom.
const std::vector<MenuItemEntry>& MenuBarTable();

// A caption as the menu shows it: "&" before a letter marks the mnemonic and
// is not shown, "&&" shows one "&".
QString ShownCaption(const char* caption);

// The built bar: the QMenuBar, and name lookups for menus and items.
class MenuBar1 {
 public:
  // Builds every menu and item of the table into `bar`; `owner` parents the
  // actions.
  MenuBar1(QMenuBar* bar, QWidget* owner);

  QAction* Item(const QString& name) const;   // nullptr for an unknown name
  QMenu* Menu(const QString& name) const;     // menus and submenus
  const MenuItemEntry* Entry(const QString& name) const;

  // Every item's action (menus and submenus by their menu action), in table order.
  const std::vector<QAction*>& Actions() const { return actions_; }
  const std::vector<QMenu*>& Menus() const { return menus_; }

 private:
  std::vector<QAction*> actions_;
  std::vector<QMenu*> menus_;
};

}  // namespace brevan
