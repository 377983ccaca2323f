// A window of consecutive bytes of a database file, read in one go: slots
// read one after another in record order lie one after another in the file,
// and each read of the file itself costs a seek and a read (under Wine, calls
// into its server), far more than copying a slot out of memory. A read that
// carries on from the window reads far ahead; any other reads little, as a
// look-up in another order needs only its own slot. The owner drops the
// window whenever the file may hold other bytes there: on every write and
// whenever it reads the file's structure again.
#pragma once
#include <cstdint>
#include <vector>

class QX_File;
class QX_Status;

class QX_DbReadWindow {
 public:
  static const int32_t kSize = 64 << 10;
  // What a read that does not carry on from the bytes held takes.
  static const int32_t kStep = 4 << 10;

  // The count read, short at the end of the file; a read larger than half
  // the window goes to the file directly.
  int32_t Read(QX_Status& status, QX_File& file, int64_t offset, uint8_t* data, int32_t length);
  // Forgets the bytes held, and gives back their memory.
  void Drop();
  // Forgets the bytes held when they overlap the range.
  void Written(int64_t offset, int64_t length);

 private:
  std::vector<uint8_t> mBytes;
  int64_t mStart = 0;
  int32_t mLength = 0;
};
