#include "WriteSeam.h"

#include "QX_DbJournal.h"

WriteSeam::WriteSeam(OnWriteFn on_write) : mOnWrite(std::move(on_write)) { QX_DbJournal::SetSeam(this); }

WriteSeam::~WriteSeam() { QX_DbJournal::SetSeam(nullptr); }
