// Whole-file reads and writes for the company store and the files beside it.
#pragma once
#include "QS_FileStamp.h"

#include <initializer_list>
#include <string>
#include <string_view>

class QS_File {
 public:
  static bool Exists(const std::string& path);
  // stamp, when given, gets the stamp of the file the content was read from.
  static bool Read(const std::string& path, std::string& content, std::string& error,
                   QS_FileStamp* stamp = nullptr);
  // Writes a temporary file beside the target and renames it over the
  // target, so readers see either the old or the new content, never a part.
  static bool WriteAtomic(const std::string& path, const std::string& content, std::string& error);
  // flush: the content is on the disk, not only in the system's cache, when
  // the call returns.
  static bool Append(const std::string& path, const std::string& content, std::string& error, bool flush = false);
  // The pieces one after the other, as one append.
  static bool Append(const std::string& path, std::initializer_list<std::string_view> pieces, std::string& error,
                     bool flush = false);
};
