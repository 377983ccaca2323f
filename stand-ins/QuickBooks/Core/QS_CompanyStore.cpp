#include "QS_CompanyStore.h"

#include "QS_File.h"
#include "QS_FileLock.h"

namespace {
const char kRootName[] = "QuickBooksCompany";
}

QS_CompanyStore::QS_CompanyStore(const std::string& path) : mPath(path), mModified(false) {
  mDoc.Add(QS_XmlDoc::kNone, kRootName);
}

bool QS_CompanyStore::Load(std::string& error) {
  std::string text;
  {
    QS_FileLock lock(mPath);
    if (!QS_File::Read(mPath, text, error)) return false;
  }
  QS_XmlDoc doc;
  if (!doc.Parse(text, error)) {
    error = "company file '" + mPath + "': " + error;
    return false;
  }
  if (doc.Name(doc.Root()) != kRootName) {
    error = "company file '" + mPath + "' is not a stand-in company (root <" + doc.Name(doc.Root()) + ">)";
    return false;
  }
  mDoc = std::move(doc);
  mIndex.clear();
  for (QS_XmlDoc::NodeId record = mDoc.FirstChild(mDoc.Root()); record != QS_XmlDoc::kNone;
       record = mDoc.Next(record)) {
    mIndex[mDoc.Name(record)].push_back(record);
  }
  mModified = false;
  return true;
}

bool QS_CompanyStore::Save(std::string& error) {
  std::string text = "<?xml version=\"1.0\"?>\n<" + std::string(kRootName) + ">\n";
  for (QS_XmlDoc::NodeId record = mDoc.FirstChild(mDoc.Root()); record != QS_XmlDoc::kNone;
       record = mDoc.Next(record)) {
    mDoc.Write(record, text);
    text += '\n';
  }
  text += "</" + std::string(kRootName) + ">\n";
  QS_FileLock lock(mPath);
  if (!QS_File::WriteAtomic(mPath, text, error)) return false;
  mModified = false;
  return true;
}

const std::vector<QS_XmlDoc::NodeId>& QS_CompanyStore::Records(const std::string& retName) const {
  static const std::vector<QS_XmlDoc::NodeId> kNoRecords;
  auto found = mIndex.find(retName);
  return found == mIndex.end() ? kNoRecords : found->second;
}

QS_XmlDoc::NodeId QS_CompanyStore::AddRecord(const std::string& retName) {
  QS_XmlDoc::NodeId record = mDoc.Add(mDoc.Root(), retName);
  mIndex[retName].push_back(record);
  mModified = true;
  return record;
}

bool QS_CompanyStore::AppendLog(const std::string& path, const std::string& text, std::string& error) {
  QS_FileLock lock(path);
  return QS_File::Append(path + ".log", text, error);
}
