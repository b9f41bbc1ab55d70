/*
 * Builds the file types that the dialogs filter with from fixed values, and turns each type's
 * semicolon-separated extension list into glob patterns, into one dialog filter, into a filter
 * joined over several types, or into a test of a file name's ending.
 */
#include "app/file_types.h"

namespace brevan {

// Splitting skips empty pieces, so a doubled or trailing ';' adds no bare "*". Each extension
// keeps its dot: ".png" gives "*.png".
QStringList FileType::Patterns() const {
  QStringList out;
  for (const QString& ext : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    out << QLatin1Char('*') + ext;
  return out;
}

QString FileType::Filter() const {
  return displayName + QLatin1String(" (") + Patterns().join(QLatin1Char(' ')) + QLatin1Char(')');
}

FileType FileTypes1::Text() {
  return {"text/plain", ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt",
          "TEXT", "????", "public.text"};
}
FileType FileTypes1::Jpeg() { return {"image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw", "public.jpeg"}; }
FileType FileTypes1::Png() { return {"image/png", ".png", "PNGf", "ogle", "public.png"}; }
FileType FileTypes1::Pdf() { return {"application/pdf", ".pdf", "PDF ", "prvw", "com.adobe.pdf"}; }
FileType FileTypes1::ImageTiff() { return {"image/tiff", ".jfx;.tif;.tiff", "TIFF", "????", "public.tiff"}; }
FileType FileTypes1::ImageSvg() { return {"image/svg", ".svg", "TEXT", "text", "public.text"}; }

// Display names are comma-joined in the order given, and all patterns are pooled in one bracket:
// Join({Jpeg(), Png()}) gives "image/jpeg, image/png (*.jfif *.jpe *.jpeg *.jpg *.png)".
QString FileTypes1::Join(std::initializer_list<FileType> types) {
  QStringList names;
  QStringList patterns;
  for (const FileType& t : types) {
    names << t.displayName;
    patterns << t.Patterns();
  }
  return names.join(QLatin1String(", ")) + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
         QLatin1Char(')');
}

// The dot is part of the match, so "notes.TXT" is accepted as text but "notestxt" is not.
bool FileTypes1::Accepts(const FileType& type, const QString& fileName) {
  for (const QString& ext : type.extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (fileName.endsWith(ext, Qt::CaseInsensitive)) return true;
  return false;
}

}  // namespace brevan
