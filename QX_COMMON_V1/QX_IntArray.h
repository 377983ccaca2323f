/*
 * Gives the array template for 32-bit signed integers its own class.
 */
#pragma once
#include "QX_ArrayT.h"

#include <cstdint>

class QX_IntArray : public QX_ArrayT<int32_t> {};
