/*
 * Exercises the growable arrays: order and growth of plain values, construction and release of
 * strings, and the question of who deletes the elements of a pointer array. Deletions are observed
 * through Tracked, whose destructor writes its id to a log that outlives the array. Calls with bad
 * indexes run under AssertCapture, which lets the test count the asserts and go on.
 */
#include "QX_IntArray.h"
#include "QX_PtrArrayT.h"
#include "QX_StringArray.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(QX_Array, GrowsPastEightKeepingOrder) {
  QX_IntArray a;
  for (int i = 0; i < 9; ++i) a.Add(i * 10);
  ASSERT_EQ(a.Count(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(a.GetAt(i), i * 10);
  a.InsertAt(0, -1);
  a.RemoveAt(5);
  std::vector<int> got;
  for (int i = 0; i < a.Count(); ++i) got.push_back(a.GetAt(i));
  // The insert at the front moves all values up by one, so position 5 holds 40 when it is removed.
  EXPECT_EQ(got, (std::vector<int>{-1, 0, 10, 20, 30, 50, 60, 70, 80}));
}

TEST(QX_Array, StringElementsAreConstructedAssignedAndDestroyed) {
  QX_MemStats before = QXU_MemGetStats();
  {
    QX_StringArray a;
    for (int i = 0; i < 40; ++i) a.Add(QXU_Format("item %d", i));
    a.SetAt(3, "replaced");
    // Indexing at the count appends: after 40 adds this creates element 40, and AddNew then
    // creates element 41.
    a[a.Count()] = "via index";
    a.AddNew() = "added";
    EXPECT_TRUE(a.GetAt(3) == "replaced");
    EXPECT_TRUE(a.GetAt(40) == "via index");
    EXPECT_TRUE(a[41] == "added");
    a.RemoveAt(0);
    EXPECT_TRUE(a.GetAt(0) == "item 1");
    a.RemoveAll();
    EXPECT_EQ(a.Count(), 0);
    // The array must be usable after RemoveAll. This last string is left for the destructor to
    // release, which the memory count after the block confirms.
    a.Add("again");
  }
  EXPECT_EQ(QXU_MemGetStats().outstandingCount, before.outstandingCount);
}

TEST(QX_Array, OutOfRangeIndexesAreRejected) {
  AssertCapture asserts;
  QX_IntArray a;
  a.Add(1);
  a.SetAt(2, 5);   // one beyond the count
  a.SetAt(-1, 5);  // negative
  a.RemoveAt(-1);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(asserts.Count(), 3u);
}

// The destructor is virtual because arrays of Tracked pointers also delete objects of derived
// types.
struct Tracked {
  explicit Tracked(std::vector<int>* log, int id) : log(log), id(id) {}
  virtual ~Tracked() { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

TEST(QX_PtrArray, OwningArrayDeletesReplacedAndRemaining) {
  std::vector<int> deleted;
  {
    QX_PtrArrayT<Tracked> owning(true);
    for (int i = 0; i < 20; ++i) owning.Add(new Tracked(&deleted, i));
    owning.SetAt(2, new Tracked(&deleted, 100));
    // Slot 2 held id 2, so that object is deleted and the new one, 100, is not.
    EXPECT_EQ(deleted, std::vector<int>{2});
    Tracked* same = owning.GetAt(5);
    owning.SetAt(5, same);  // the element already held stays alive
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_EQ(owning.GetAt(5)->id, 5);
    owning.RemoveAt(0, false);  // taken out, not deleted
    EXPECT_EQ(deleted, std::vector<int>{2});
    deleted.clear();
    owning.RemoveAll();
    // Twenty elements less the one taken out leave 19, with 100 standing where 2 was.
    ASSERT_EQ(deleted.size(), 19u);
    EXPECT_EQ(deleted.front(), 19);  // last first
    EXPECT_EQ(deleted.back(), 1);
  }
  std::vector<int> ignored;
  delete new Tracked(&ignored, 0);
}

TEST(QX_PtrArray, NonOwningArrayDeletesOnlyOnRequest) {
  std::vector<int> deleted;
  // Both objects live on the stack, so a list that deleted them would break the program.
  Tracked a(&deleted, 1), b(&deleted, 2);
  QX_PtrArrayT<Tracked> list(false);
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);
  EXPECT_EQ(list.Find(&a), 0);
  list.SetAt(0, &b);
  list.RemoveAll();
  EXPECT_TRUE(deleted.empty());
  list.Add(new Tracked(&deleted, 3));
  list.RemoveAt(0, true);
  EXPECT_EQ(deleted, std::vector<int>{3});
}

TEST(QX_PtrArray, ElementSeesArrayWithoutItselfWhileDeleted) {
  struct SelfCheck : Tracked {
    SelfCheck(std::vector<int>* log, int id, QX_PtrArray* owner) : Tracked(log, id), owner(owner) {}
    // By the time an element's destructor runs the array must have dropped its pointer, or a
    // destructor that looks back at its owner would find itself half destroyed.
    ~SelfCheck() override { EXPECT_EQ(owner->Find(this), -1); }
    QX_PtrArray* owner;
  };
  std::vector<int> deleted;
  QX_PtrArrayT<Tracked> owning(true);
  for (int i = 0; i < 3; ++i) owning.Add(new SelfCheck(&deleted, i, &owning));
  owning.RemoveAll();
  EXPECT_EQ(deleted.size(), 3u);
}

TEST(QX_PtrArray, PreconditionsAndIndexAppend) {
  AssertCapture asserts;
  int x = 0;
  QX_PtrArrayT<int> list(false);
  // Index 1 is beyond an empty list, and the Remove that follows asks for a pointer the list does
  // not hold: one assert each, and nothing is added.
  list.SetAt(1, &x);
  list.Remove(&x);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(asserts.Count(), 2u);
  // Even a read through the index operator appends at the count, here a null pointer, so the list
  // then has one element.
  EXPECT_EQ(list[0], nullptr);
  EXPECT_EQ(list.Count(), 1);
  list.FreeAll();
  list.Add(&x);  // grows again after the storage was freed
  EXPECT_EQ(list.GetAt(0), &x);
}

}  // namespace
