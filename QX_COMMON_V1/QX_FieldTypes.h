// Field type codes. They are stored in the static schema rows and select the
// byte encoding of each field in a record body.
#pragma once

enum {
  QXFT_STRING = 1,
  QXFT_CHAR = 2,
  QXFT_UCHAR = 3,
  QXFT_INT16 = 4,
  QXFT_UINT16 = 5,
  QXFT_INT32 = 6,
  QXFT_UINT32 = 7,
  QXFT_DOUBLE = 8,
  QXFT_FLOAT = 9,
  QXFT_DATE = 10,
  QXFT_TIME = 11,
  QXFT_DATETIME = 12,
  QXFT_BOOL = 13,
  QXFT_BLOB = 14
};
