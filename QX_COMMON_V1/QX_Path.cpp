/*
 * Compares, splits, edits and joins paths purely as text. The getters and setters go through
 * Split, whose four parts laid end to end give back the original text, so an edit swaps one part
 * and rebuilds the rest unchanged. Append is the single join behind the + and += operators.
 */
#include "QX_Path.h"

#include "QX_Assert.h"

#include <cstring>

// At most one trailing separator is cut from each side, so "C:\a\" equals "c:\A", while a path
// ending in two separators still differs from one with none.
bool QX_Path::Equal(const QX_Path& other) const {
  if (mText.CompareNoCase(other.mText) == 0) return true;
  QX_String a = mText, b = other.mText;
  bool trimmed = false;
  if (!a.IsEmpty() && IsDirSep(a.c_str()[a.Length() - 1])) {
    a = a.Left(a.Length() - 1);
    trimmed = true;
  }
  if (!b.IsEmpty() && IsDirSep(b.c_str()[b.Length() - 1])) {
    b = b.Left(b.Length() - 1);
    trimmed = true;
  }
  // Without a trim, a and b are the texts the first compare already found different.
  return trimmed && a.CompareNoCase(b) == 0;
}

QX_Path::Parts QX_Path::Split() const {
  const char* text = mText.c_str();
  const int length = mText.Length();
  Parts parts;
  int start = 0;
  // "C:\dir\name.ext" splits into "C:", "\dir\", "name" and ".ext".
  if (length >= 2 && text[1] == ':') {
    parts.drive = mText.Left(2);
    start = 2;
  }
  int nameStart = start;
  for (int i = start; i < length; ++i)
    if (text[i] == '\\' || text[i] == '/') nameStart = i + 1;
  parts.dir = mText.Mid(start, nameStart - start);
  int extStart = length;
  // Searching backwards and stopping at the name's start makes "x.tar.gz" give ".gz" and "a.b\c"
  // give no extension.
  for (int i = length - 1; i >= nameStart; --i) {
    if (text[i] == '.') {
      extStart = i;
      break;
    }
  }
  parts.name = mText.Mid(nameStart, extStart - nameStart);
  parts.ext = mText.Mid(extStart, length - extStart);
  return parts;
}

QX_String QX_Path::GetDrive() const { return Split().drive; }
QX_String QX_Path::GetDir() const { return Split().dir; }
QX_String QX_Path::GetName() const { return Split().name; }
QX_String QX_Path::GetExt() const { return Split().ext; }
QX_String QX_Path::GetDriveDir() const {
  Parts parts = Split();
  return parts.drive + parts.dir;
}

QX_String QX_Path::DottedExt(const char* ext) {
  if (ext && ext[0] == '.') return ext;
  return QX_String('.') + ext;
}

void QX_Path::AppendToName(const char* text) {
  Parts parts = Split();
  mText = parts.drive + parts.dir + parts.name + text + parts.ext;
}

void QX_Path::SetExt(const char* ext) {
  Parts parts = Split();
  mText = parts.drive + parts.dir + parts.name + DottedExt(ext);
}

void QX_Path::SetName(const char* name) {
  Parts parts = Split();
  mText = parts.drive + parts.dir + name + parts.ext;
}

void QX_Path::SetNameAndExt(const char* name, const char* ext) {
  Parts parts = Split();
  mText = parts.drive + parts.dir + name + DottedExt(ext);
}

QX_Path QX_Path::Append(const QX_Path& head, const QX_Path& tail) {
  if (head.IsEmpty()) return tail;
  if (tail.IsEmpty()) return head;
  const char* a = head.mText.c_str();
  const char* b = tail.mText.c_str();
  const char end = a[head.mText.Length() - 1];
  const char first = b[0];
  // "a\b" and ".txt" give "a\b.txt", but ".." is a directory and takes the separator rules below:
  // "a" and ".." give "a\..". Reading b[1] is valid because tail is not empty, so at worst it is
  // the terminator.
  if (first == '.' && b[1] != '.') {
    QX_ASSERT(!IsDirSep(end));
    return QX_Path(head.mText + tail.mText);
  }
  if (!IsDirSep(end) && !IsDirSep(first)) return QX_Path(head.mText + "\\" + tail.mText);
  // One of the two separators is dropped: "a\" and "\b" give "a\b".
  if (IsDirSep(end) && IsDirSep(first)) return QX_Path(head.mText.Left(head.mText.Length() - 1) + tail.mText);
  return QX_Path(head.mText + tail.mText);
}
