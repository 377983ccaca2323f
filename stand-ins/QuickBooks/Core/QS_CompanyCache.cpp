/*
 * Hands one company store from session to session through a single slot under a mutex: Take moves
 * it out, so the session alone owns it, and Keep moves it back.
 */
#include "QS_CompanyCache.h"

#include <mutex>
#include <string.h>

namespace {

std::mutex sLock;
std::unique_ptr<QS_CompanyStore> sKept;
uint64_t sFileLoads = 0;

}  // namespace

std::unique_ptr<QS_CompanyStore> QS_CompanyCache::Take(const std::string& path, std::string& error) {
  std::unique_ptr<QS_CompanyStore> kept;
  {
    std::lock_guard<std::mutex> lock(sLock);
    kept = std::move(sKept);
  }
  // Checked after sLock is released, because IsCurrent waits for the company's file lock.
  if (kept && _stricmp(kept->Path().c_str(), path.c_str()) == 0 && kept->IsCurrent()) return kept;
  // Dropped before the file is read: two companies of this size need not
  // be in memory at once.
  kept.reset();
  auto store = std::make_unique<QS_CompanyStore>(path);
  {
    std::lock_guard<std::mutex> lock(sLock);
    ++sFileLoads;
  }
  if (!store->Load(error)) return nullptr;
  return store;
}

void QS_CompanyCache::Keep(std::unique_ptr<QS_CompanyStore> store) {
  if (store && !store->IsCurrent()) store.reset();
  // Declared outside the block so that the old company is destroyed only after sLock is released.
  std::unique_ptr<QS_CompanyStore> replaced;
  {
    std::lock_guard<std::mutex> lock(sLock);
    replaced = std::move(sKept);
    sKept = std::move(store);
  }
}

bool QS_CompanyCache::HoldsCompany() {
  std::lock_guard<std::mutex> lock(sLock);
  return sKept != nullptr;
}

uint64_t QS_CompanyCache::FileLoads() {
  std::lock_guard<std::mutex> lock(sLock);
  return sFileLoads;
}
