//===- SmallVectorTest.cpp - Inline storage, growth, copies and moves -----===//
#include "quor/SmallVector.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using quor::SmallVector;
using quor::SmallVectorImpl;

/// Counts live objects so that a lost or doubled destruction shows.
struct Tracked {
  // Shared by all instances and zeroed by SetUp, so within one test it equals the number of
  // constructed but not yet destroyed elements.
  static int live;
  int value;
  explicit Tracked(int value) : value(value) { ++live; }
  Tracked(const Tracked &other) : value(other.value) { ++live; }
  // The source is marked -1 but stays counted until its own destructor runs, so a vector that
  // moves elements out must still destroy them for the count to balance.
  Tracked(Tracked &&other) noexcept : value(other.value) {
    other.value = -1;
    ++live;
  }
  // Assignment neither creates nor ends an object, so both forms leave `live` alone. The defaulted
  // move just copies the int and sets no -1 mark.
  Tracked &operator=(const Tracked &) = default;
  Tracked &operator=(Tracked &&) = default;
  ~Tracked() { --live; }
  bool operator==(const Tracked &other) const { return value == other.value; }
};
int Tracked::live = 0;

class SmallVectorTest : public testing::Test {
protected:
  void SetUp() override { Tracked::live = 0; }
  // Locals of the test body are gone by now, so a positive count means a leak and a negative one a
  // double destruction.
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "objects leaked or destroyed twice"; }
};

// True when the data pointer falls within the bytes of the vector object itself. Pass the concrete
// SmallVector: SmallVectorImpl does not know N, so its size cannot cover the inline buffer.
template <typename Vector> bool holdsInline(const Vector &vector) {
  auto *begin = reinterpret_cast<const unsigned char *>(&vector);
  auto *data = reinterpret_cast<const unsigned char *>(vector.data());
  return data >= begin && data < begin + sizeof(Vector);
}

// Elements get the values 0 to count - 1, and count against N picks the storage: numbered<4>(3)
// stays inline, numbered<2>(6) is on the heap.
template <unsigned N> SmallVector<Tracked, N> numbered(int count) {
  SmallVector<Tracked, N> vector;
  for (int i = 0; i < count; ++i)
    vector.emplace_back(i);
  return vector;
}

// Taking SmallVectorImpl makes this work for any N. Only the ints are copied, so calling it does
// not disturb `live`.
template <typename T> std::vector<int> valuesOf(const SmallVectorImpl<T> &vector) {
  std::vector<int> values;
  for (const T &element : vector)
    values.push_back(element.value);
  return values;
}

// Longer than any short-string buffer, so a dangling element is a heap error.
const std::string kFirst = "the first element, long enough to live on the heap";
const std::string kSecond = "the second element, long enough to live on the heap";

TEST_F(SmallVectorTest, GrowsFromInlineStorageToTheHeapKeepingOrder) {
  SmallVector<Tracked, 2> vector;
  vector.emplace_back(0);
  vector.emplace_back(1);
  EXPECT_TRUE(holdsInline(vector));
  EXPECT_EQ(vector.capacity(), 2u);
  for (int i = 2; i < 10; ++i)
    vector.emplace_back(i);
  EXPECT_FALSE(holdsInline(vector));
  // A lower bound only, so the test does not depend on the growth factor.
  EXPECT_GE(vector.capacity(), 10u);
  EXPECT_EQ(valuesOf(vector), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // Exactly ten: the elements left behind in each outgrown buffer must have been destroyed.
  EXPECT_EQ(Tracked::live, 10);

  vector.reserve(100);
  EXPECT_GE(vector.capacity(), 100u);
  EXPECT_EQ(valuesOf(vector), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  vector.pop_back();
  EXPECT_EQ(Tracked::live, 9);
  vector.clear();
  EXPECT_TRUE(vector.empty());
  EXPECT_EQ(Tracked::live, 0);
}

TEST_F(SmallVectorTest, CopiesAreIndependentOfTheirSource) {
  // One element leaves inline room, two fill the inline buffer, seven need the heap.
  for (int count : {1, 2, 7}) {
    SCOPED_TRACE(count);
    SmallVector<Tracked, 2> source = numbered<2>(count);
    SmallVector<Tracked, 2> copy(source);
    // Starts with five elements, so the assignment shrinks it for counts 1 and 2 and enlarges it
    // for 7.
    SmallVector<Tracked, 2> assigned = numbered<2>(5);
    assigned = source;
    copy[0].value = 100;
    assigned[0].value = 200;
    copy.emplace_back(50);
    EXPECT_EQ(source[0].value, 0);
    EXPECT_EQ(source.size(), static_cast<size_t>(count));
    EXPECT_EQ(assigned.size(), static_cast<size_t>(count));
    EXPECT_EQ(copy.size(), static_cast<size_t>(count) + 1);
    // The source and `assigned` hold count each and `copy` one more; for 7 that is 22. The five
    // elements `assigned` began with must not add to it.
    EXPECT_EQ(Tracked::live, 3 * count + 1);
  }
}

TEST_F(SmallVectorTest, MoveTakesTheHeapBufferAndLeavesAUsableEmptySource) {
  SmallVector<Tracked, 2> source = numbered<2>(6);
  const Tracked *buffer = source.data();
  SmallVector<Tracked, 2> moved(std::move(source));
  // The same address shows that the heap block changed hands and no element was relocated.
  EXPECT_EQ(moved.data(), buffer);
  EXPECT_EQ(valuesOf(moved), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(holdsInline(source));
  // The third append exceeds the inline capacity of 2, so the emptied source must also be able to
  // grow again.
  source.emplace_back(9);
  source.emplace_back(10);
  source.emplace_back(11);
  EXPECT_EQ(valuesOf(source), (std::vector<int>{9, 10, 11}));
  EXPECT_EQ(Tracked::live, 9);
}

// Inline storage is part of the vector object and cannot be handed over, so new elements are built
// in the target. The final count of 3 rather than 6 requires the moved-from ones to be destroyed
// during the move.
TEST_F(SmallVectorTest, MoveOfInlineElementsMovesEachElement) {
  SmallVector<Tracked, 4> source = numbered<4>(3);
  SmallVector<Tracked, 4> moved(std::move(source));
  EXPECT_TRUE(holdsInline(moved));
  EXPECT_EQ(valuesOf(moved), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(Tracked::live, 3);
}

TEST_F(SmallVectorTest, MoveAssignmentReplacesWhatTheTargetHeld) {
  struct Case {
    int targetCount;
    int sourceCount;
  };
  // Inline or heap on either side.
  for (Case c : {Case{1, 1}, Case{1, 6}, Case{6, 1}, Case{6, 7}}) {
    SCOPED_TRACE(testing::Message() << c.targetCount << " <- " << c.sourceCount);
    SmallVector<Tracked, 2> target = numbered<2>(c.targetCount);
    // Shifts the old values to 100 and up, so an element that survives the assignment cannot pass
    // for one from the source.
    for (Tracked &element : target)
      element.value += 100;
    SmallVector<Tracked, 2> source = numbered<2>(c.sourceCount);
    target = std::move(source);
    EXPECT_EQ(target.size(), static_cast<size_t>(c.sourceCount));
    EXPECT_EQ(target[0].value, 0);
    EXPECT_EQ(target.back().value, c.sourceCount - 1);
    EXPECT_TRUE(source.empty()); // NOLINT(bugprone-use-after-move)
    // For 6 <- 7 this is 7, not 13: the target's old elements are gone and the source keeps none.
    EXPECT_EQ(Tracked::live, c.sourceCount);
  }
}

TEST_F(SmallVectorTest, AssigningAVectorToItselfKeepsItsElements) {
  SmallVector<Tracked, 2> vector = numbered<2>(5);
  // Through a reference the statements below do not read as plain self-assignment, which compilers
  // warn about. With five elements the data is on the heap, where releasing the target's buffer
  // first would destroy the source too.
  SmallVector<Tracked, 2> &alias = vector;
  vector = alias;
  EXPECT_EQ(valuesOf(vector), (std::vector<int>{0, 1, 2, 3, 4}));
  vector = std::move(alias);
  EXPECT_EQ(valuesOf(vector), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SmallVectorTest, PushingAnOwnElementWhileFullCopiesItBeforeGrowing) {
  SmallVector<std::string, 2> vector;
  vector.push_back(kFirst);
  vector.push_back(kSecond);
  // The pushes below only test the aliasing case if the vector is full, since otherwise nothing is
  // reallocated.
  ASSERT_EQ(vector.size(), vector.capacity());
  // The argument refers into the buffer that this call replaces, so it must be read before the old
  // elements are moved or freed.
  vector.push_back(vector[0]); // inline -> heap
  EXPECT_EQ(vector[2], kFirst);
  while (vector.size() < vector.capacity())
    vector.push_back(kSecond);
  vector.push_back(vector[1]); // heap -> larger heap
  EXPECT_EQ(vector.back(), kSecond);
  while (vector.size() < vector.capacity())
    vector.push_back(kSecond);
  // Same aliasing through emplace_back, which receives the reference as a constructor argument.
  vector.emplace_back(vector.front());
  EXPECT_EQ(vector.back(), kFirst);
  EXPECT_EQ(vector[0], kFirst);
  EXPECT_EQ(vector[1], kSecond);
}

TEST_F(SmallVectorTest, VectorsOfDifferentInlineSizesShareOneInterface) {
  SmallVector<Tracked, 1> small = numbered<1>(3);
  SmallVector<Tracked, 8> large = numbered<8>(3);
  const SmallVectorImpl<Tracked> &smallView = small;
  const SmallVectorImpl<Tracked> &largeView = large;
  // Three elements overflow N = 1 but fit in N = 8, so this compares a heap vector with an inline
  // one by content.
  EXPECT_TRUE(smallView == largeView);
  large.emplace_back(3);
  EXPECT_TRUE(smallView != largeView);
  SmallVector<Tracked, 8> fromView(smallView);
  EXPECT_EQ(valuesOf(fromView), (std::vector<int>{0, 1, 2}));
  // Assigning through the base replaces four elements with three, so the extra one must go.
  large = smallView;
  EXPECT_EQ(valuesOf(large), (std::vector<int>{0, 1, 2}));
}

} // namespace
