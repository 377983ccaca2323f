#include "QS_CompanyStore.h"

#include "QS_File.h"
#include "QS_FileLock.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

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
  mCountersRead = false;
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

void QS_CompanyStore::AttachRecord(QS_XmlDoc::NodeId record) {
  mDoc.Append(mDoc.Root(), record);
  mIndex[mDoc.Name(record)].push_back(record);
  mModified = true;
}

void QS_CompanyStore::ReadCounters() {
  mCountersRead = true;
  for (QS_XmlDoc::NodeId node = 0; node < mDoc.NodeCount(); ++node) {
    const std::string& name = mDoc.Name(node);
    if (name == "ListID" || name == "TxnID" || name == "TxnLineID") {
      mIdSerial = std::max(mIdSerial, static_cast<uint32_t>(std::strtoul(mDoc.Text(node).c_str(), nullptr, 16)));
    } else if (name == "EditSequence") {
      mEditSequence = std::max(mEditSequence, static_cast<uint32_t>(std::strtoul(mDoc.Text(node).c_str(), nullptr, 10)));
    } else if (name == "TxnNumber") {
      mTxnNumber = std::max(mTxnNumber, static_cast<uint32_t>(std::strtoul(mDoc.Text(node).c_str(), nullptr, 10)));
    }
  }
}

std::string QS_CompanyStore::NewId() {
  if (!mCountersRead) ReadCounters();
  char text[32];
  std::snprintf(text, sizeof text, "%X-%010lu", ++mIdSerial, static_cast<unsigned long>(std::time(nullptr)));
  return text;
}

std::string QS_CompanyStore::NewEditSequence() {
  if (!mCountersRead) ReadCounters();
  // QuickBooks takes the time in seconds; two changes within a second still
  // get different sequences.
  mEditSequence = std::max(mEditSequence + 1, static_cast<uint32_t>(std::time(nullptr)));
  return std::to_string(mEditSequence);
}

std::string QS_CompanyStore::NextTxnNumber() {
  if (!mCountersRead) ReadCounters();
  return std::to_string(++mTxnNumber);
}

std::string QS_CompanyStore::Now() {
  std::time_t now = std::time(nullptr);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", std::localtime(&now));
  return text;
}

std::string QS_CompanyStore::Today() { return Now().substr(0, 10); }

bool QS_CompanyStore::AppendLog(const std::string& path, const std::string& text, std::string& error) {
  QS_FileLock lock(path);
  return QS_File::Append(path + ".log", text, error);
}
