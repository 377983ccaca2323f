/*
 * Takes over the function that the header's OnWrite forwards to.
 */
#include "WriteSeam.h"

WriteSeam::WriteSeam(OnWriteFn on_write) : mOnWrite(std::move(on_write)) {}
