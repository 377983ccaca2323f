#include "QX_DbIndexRowChunks.h"
#include "QX_Buffer.h"
#include "QX_DbIndexRowForm.h"
#include "QX_DbRecordSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// A row of record ids ordered by keys the test gives them, beside a plain
// sorted vector of the same ids ordered by std::lower_bound over the same
// keys; each change lands at the place the plain vector finds.
class ChunkedRow {
 public:
  void Insert(int32_t id, int32_t key) {
    mKeys[id] = key;
    const auto at = std::lower_bound(mModel.begin(), mModel.end(), key,
                                     [this](int32_t entry, int32_t k) { return mKeys.at(entry) < k; });
    mRow.InsertAt(static_cast<int32_t>(at - mModel.begin()), id);
    mModel.insert(at, id);
  }
  void Remove(int32_t id) {
    const auto at = std::find(mModel.begin(), mModel.end(), id);
    ASSERT_NE(mModel.end(), at);
    EXPECT_EQ(at - mModel.begin(), mRow.PositionOf(id));
    mRow.RemoveAt(static_cast<int32_t>(at - mModel.begin()));
    mModel.erase(at);
    mKeys.erase(id);
  }
  void Rekey(int32_t id, int32_t key) {
    Remove(id);
    Insert(id, key);
  }
  // The row, read by position, by value and laid out whole, holds the
  // model's order.
  void ExpectModel(const std::string& step) const {
    ASSERT_EQ(static_cast<int32_t>(mModel.size()), mRow.Count()) << step;
    std::vector<int32_t> laid(mModel.size());
    mRow.CopyTo(laid.data());
    EXPECT_EQ(mModel, laid) << step;
    for (int32_t i = 0; i < mRow.Count(); i++) {
      ASSERT_EQ(mModel[static_cast<size_t>(i)], mRow.At(i)) << step << " at " << i;
      ASSERT_EQ(i, mRow.PositionOf(mModel[static_cast<size_t>(i)])) << step << " id " << mModel[static_cast<size_t>(i)];
    }
  }

 private:
  QX_DbIndexRowChunks mRow;
  std::vector<int32_t> mModel;
  std::map<int32_t, int32_t> mKeys;
};

const int32_t kChunk = QX_DbIndexRowChunks::kChunkEntries;

// One step of a workload: count records from the first id on, their keys
// given by the key rule.
enum class Op { kInsert, kRemove, kRekey };
enum class Keys { kRising, kFalling, kScattered, kFew, kSame };
struct Step {
  Op op;
  int32_t first_id;
  int32_t count;
  Keys keys;
  // Every stride-th id from the first (removals and key changes).
  int32_t stride;
};

int32_t KeyOf(Keys keys, int32_t id) {
  switch (keys) {
    case Keys::kRising:
      return id;
    case Keys::kFalling:
      return -id;
    case Keys::kScattered:
      return static_cast<int32_t>((static_cast<uint32_t>(id) * 2654435761u) >> 12);
    case Keys::kFew:
      return id % 7;
    case Keys::kSame:
      return 42;
  }
  return 0;
}

struct Workload {
  const char* name;
  std::vector<Step> steps;
};

const Workload kWorkloads[] = {
    {"single entry in and out", {{Op::kInsert, 1, 1, Keys::kSame, 1}, {Op::kRemove, 1, 1, Keys::kSame, 1}}},
    {"each insert lands first", {{Op::kInsert, 1, 3 * kChunk, Keys::kFalling, 1}}},
    {"each insert lands last", {{Op::kInsert, 1, 3 * kChunk, Keys::kRising, 1}}},
    {"equal keys across chunks",
     {{Op::kInsert, 1, 3 * kChunk, Keys::kSame, 1}, {Op::kRemove, 1, 3 * kChunk, Keys::kSame, 2}}},
    {"runs of equal keys, split and merged",
     {{Op::kInsert, 1, 4 * kChunk, Keys::kFew, 1},
      {Op::kRemove, 1, 4 * kChunk, Keys::kFew, 3},
      {Op::kRemove, 2, 4 * kChunk, Keys::kFew, 3}}},
    {"scattered growth past several chunks, then emptied",
     {{Op::kInsert, 1, 8 * kChunk, Keys::kScattered, 1},
      {Op::kRemove, 1, 8 * kChunk, Keys::kScattered, 2},
      {Op::kRemove, 2, 8 * kChunk, Keys::kScattered, 2},
      {Op::kInsert, 1, kChunk, Keys::kScattered, 1}}},
    {"first and last removed down to nothing",
     {{Op::kInsert, 1, 2 * kChunk, Keys::kRising, 1},
      {Op::kRemove, 1, kChunk, Keys::kRising, 1},
      {Op::kRemove, kChunk + 1, kChunk, Keys::kRising, 1}}},
    {"key changes move entries between chunks",
     {{Op::kInsert, 1, 4 * kChunk, Keys::kScattered, 1},
      {Op::kRekey, 1, 4 * kChunk, Keys::kFalling, 5},
      {Op::kRekey, 3, 4 * kChunk, Keys::kSame, 7},
      {Op::kRekey, 1, 4 * kChunk, Keys::kRising, 1}}},
};

TEST(QX_DbIndexRowChunks, KeepsTheOrderOfAPlainSortedRow) {
  for (const Workload& workload : kWorkloads) {
    SCOPED_TRACE(workload.name);
    ChunkedRow row;
    int32_t step_number = 0;
    for (const Step& step : workload.steps) {
      for (int32_t id = step.first_id; id < step.first_id + step.count; id += step.stride) {
        switch (step.op) {
          case Op::kInsert:
            row.Insert(id, KeyOf(step.keys, id));
            break;
          case Op::kRemove:
            row.Remove(id);
            break;
          case Op::kRekey:
            row.Rekey(id, KeyOf(step.keys, id));
            break;
        }
        // Every change near the start and end of a step, where chunks are
        // born and die, and every few after.
        if (id - step.first_id < 4 || step.first_id + step.count - id <= 4 * step.stride || id % 97 == 0)
          row.ExpectModel("step " + std::to_string(step_number) + " id " + std::to_string(id));
        if (::testing::Test::HasFatalFailure()) return;
      }
      row.ExpectModel("after step " + std::to_string(step_number++));
    }
  }
}

// The distinct kinds keep positions in another row: an insert there adds
// one to every later value.
TEST(QX_DbIndexRowChunks, AddFromShiftsEveryLaterValue) {
  QX_DbIndexRowChunks row;
  std::vector<int32_t> model;
  for (int32_t i = 0; i < 5 * kChunk; i++) {
    row.InsertAt(i, 3 * i);
    model.push_back(3 * i);
  }
  const struct {
    int32_t from, delta;
  } kShifts[] = {{0, 1}, {5 * kChunk - 1, 2}, {kChunk / 2, -1}, {kChunk, 1}, {5 * kChunk, 9}, {2 * kChunk + 7, 1}};
  for (const auto& shift : kShifts) {
    row.AddFrom(shift.from, shift.delta);
    for (size_t i = static_cast<size_t>(shift.from); i < model.size(); i++) model[i] += shift.delta;
    // A later insert and removal meet chunks whose values were shifted.
    row.InsertAt(shift.from / 2, -5);
    model.insert(model.begin() + shift.from / 2, -5);
    row.RemoveAt(shift.from / 3);
    model.erase(model.begin() + shift.from / 3);
    std::vector<int32_t> laid(model.size());
    row.CopyTo(laid.data());
    ASSERT_EQ(model, laid) << "from " << shift.from;
    for (size_t i = 0; i < model.size(); i += 37) EXPECT_EQ(static_cast<int32_t>(i), row.PositionOf(model[i]));
  }
  // Inserts split chunks whose values were shifted; removals join chunks
  // shifted by different amounts.
  for (int32_t i = 0; i < 2 * kChunk; i++) {
    row.InsertAt(3 * kChunk, 7);
    model.insert(model.begin() + 3 * kChunk, 7);
  }
  for (int32_t i = row.Count() - 1; i >= 0; i--) {
    if (i % 9 == 0) continue;
    row.RemoveAt(i);
    model.erase(model.begin() + i);
  }
  std::vector<int32_t> laid(model.size());
  row.CopyTo(laid.data());
  EXPECT_EQ(model, laid);
}

// A row read from the file comes back out as the same bytes.
TEST(QX_DbIndexRowChunks, AssignedRowLaysOutAsItCame) {
  for (int32_t count : {0, 1, kChunk / 2, kChunk / 2 + 1, 7 * kChunk + 3}) {
    std::vector<int32_t> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; i++) entries[static_cast<size_t>(i)] = 11 * i + 1;
    QX_DbIndexRowChunks row;
    row.Assign(entries.data(), count);
    std::vector<int32_t> laid(entries.size());
    row.CopyTo(laid.data());
    EXPECT_EQ(entries, laid) << count;
    if (count > 2) {
      row.InsertAt(count / 2, 0);
      EXPECT_EQ(0, row.At(count / 2)) << count;
      EXPECT_EQ(entries.back(), row.At(count)) << count;
    }
  }
}

// The bytes a row in its in-memory form lays out are those the flat row
// would hold after the same changes: each insert moves the later entries
// up a word, each removal moves them down and leaves the last word as it
// was, and a row that grows gains zero words. The words past the count
// are part of the file.
TEST(QX_DbIndexRowForm, LaysOutTheBytesTheFlatRowWould) {
  const int32_t kHeader = 3;
  std::vector<int32_t> flat = {77, 8, 5, 10, 20, 30, 40, 50, -1, -2, -3};
  QX_DbRecordSlot slot(0);
  auto store = [&slot](const std::vector<int32_t>& words) {
    ASSERT_TRUE(slot.Resize(static_cast<int32_t>(4 * words.size())));
    memcpy(slot.mData.Data(), words.data(), 4 * words.size());
  };
  store(flat);
  QX_Ref<QX_DbIndexRowForm> form(QX_NEW QX_DbIndexRowForm(slot.mData.Data()));
  slot.mForm = form.Get();
  std::mt19937 random(5);
  for (int32_t step = 0; step < 6000; step++) {
    int32_t& count = flat[2];
    const int32_t capacity = flat[1];
    const unsigned action = random() % 16;
    if (count == capacity) {
      // The row doubles as the engine grows it; the form stays as it is.
      flat[1] = 2 * capacity;
      flat.resize(static_cast<size_t>(kHeader + 2 * capacity), 0);
      ASSERT_TRUE(slot.Resize(static_cast<int32_t>(4 * flat.size())));
      memcpy(slot.mData.Data() + 4, &flat[1], 4);
    } else if (count > 0 && (action < 7 || (step / 1500) % 2 == 1)) {
      const int32_t at = static_cast<int32_t>(random() % static_cast<unsigned>(count));
      std::copy(flat.begin() + kHeader + at + 1, flat.begin() + kHeader + count, flat.begin() + kHeader + at);
      count--;
      form->RemoveAt(at);
    } else {
      const int32_t at = static_cast<int32_t>(random() % static_cast<unsigned>(count + 1));
      const int32_t value = static_cast<int32_t>(random() % 100000);
      std::copy_backward(flat.begin() + kHeader + at, flat.begin() + kHeader + count,
                         flat.begin() + kHeader + count + 1);
      flat[static_cast<size_t>(kHeader + at)] = value;
      count++;
      form->InsertAt(at, value);
    }
    // The index keeps the count word itself.
    memcpy(slot.mData.Data() + 8, &flat[2], 4);
    if (random() % 50 != 0 && step % 1000 != 999) continue;
    slot.LayOut();
    std::vector<int32_t> laid(flat.size());
    memcpy(laid.data(), slot.mData.Data(), 4 * laid.size());
    ASSERT_EQ(flat, laid) << "step " << step;
  }
}

}  // namespace
