// One file-system path held as text. Paths compare the way the file system
// does: without regard to case or to one trailing separator.
#pragma once
#include "QX_String.h"
#include "QX_StringU.h"

class QX_Path {
 public:
  QX_Path() {}
  QX_Path(const QX_Path& other) = default;
  QX_Path(const QX_String& text) : mText(text) {}
  QX_Path(const char* text) : mText(text) {}

  QX_Path& operator=(const QX_Path& other) = default;
  QX_Path& operator=(const QX_String& text) {
    mText = text;
    return *this;
  }
  QX_Path& operator=(const char* text) {
    mText = text;
    return *this;
  }

  // Joins with exactly one separator between the parts; a part that starts
  // with a single '.' (an extension) is appended directly.
  QX_Path operator+(const QX_Path& other) const { return Append(*this, other); }
  QX_Path operator+(const QX_String& other) const { return Append(*this, QX_Path(other)); }
  QX_Path operator+(const char* other) const { return Append(*this, QX_Path(other)); }
  QX_Path& operator+=(const QX_Path& other) { return *this = Append(*this, other); }
  QX_Path& operator+=(const QX_String& other) { return *this = Append(*this, QX_Path(other)); }
  QX_Path& operator+=(const char* other) { return *this = Append(*this, QX_Path(other)); }

  bool operator==(const QX_Path& other) const { return Equal(other); }
  bool operator==(const char* other) const { return Equal(QX_Path(other)); }
  bool operator!=(const QX_Path& other) const { return !Equal(other); }
  bool operator!=(const char* other) const { return !Equal(QX_Path(other)); }
  bool Equal(const QX_Path& other) const;

  QX_String GetString() const { return mText; }
  QX_StringU GetStringU() const { return QX_StringU(mText); }
  const char* c_str() const { return mText.c_str(); }
  bool IsEmpty() const { return mText.IsEmpty(); }

  static bool IsDirSep(char ch) { return ch == '\\'; }

  // "C:", "\dir\sub\", "name", ".ext"; an absent part is empty.
  QX_String GetDrive() const;
  QX_String GetDir() const;
  QX_String GetName() const;
  QX_String GetExt() const;
  QX_String GetDriveDir() const;

  void AppendToName(const char* text);
  // A '.' is put in front of an extension that lacks one.
  void SetExt(const char* ext);
  void SetName(const char* name);
  void SetNameAndExt(const char* name, const char* ext);

 private:
  struct Parts {
    QX_String drive, dir, name, ext;
  };
  // Any length of path; both '\' and '/' end a directory, as the runtime
  // library's splitter has it.
  Parts Split() const;
  static QX_String DottedExt(const char* ext);
  static QX_Path Append(const QX_Path& head, const QX_Path& tail);

  QX_String mText;
};
