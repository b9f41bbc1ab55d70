// The file types the open and save dialogs are filtered with. Built from
// constants; nothing adds or removes a type at run time.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace brevan {

struct FileType {
  QString displayName;  // what the dialogs show, written like a MIME type
  QString extensions;   // ".a;.b;..." each with its leading dot
  QString macType;
  QString macCreator;
  QString uti;

  // The extensions as glob patterns ("*.txt", ...).
  QStringList Patterns() const;
  // One name filter for a Qt file dialog: "text/plain (*.asc *.ascii ...)".
  QString Filter() const;
};

// The file-type set: one accessor per type.
struct FileTypes1 {
  static FileType Text();
  static FileType Jpeg();
  static FileType Png();
  static FileType Pdf();
  static FileType ImageTiff();
  static FileType ImageSvg();

  // Several types joined into one filter, in the order given, named after
  // the display names: "image/jpeg, image/png (*.jfif ... *.png)".
  static QString Join(std::initializer_list<FileType> types);
  // True when `fileName` ends with one of the type's extensions (letter case ignored).
  static bool Accepts(const FileType& type, const QString& fileName);
};

}  // namespace brevan
