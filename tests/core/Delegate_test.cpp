#include "zvk/Delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

int Twice(int value) { return 2 * value; }

struct Counter {
  int total = 0;
  int Add(int value) { return total += value; }
};

TEST(Delegate, CopiesShareTheCapturesAndTheLastCopyReleasesThem) {
  auto payload = std::make_shared<std::string>("settings");
  std::weak_ptr<std::string> watch = payload;
  std::string seen;
  {
    zvk::delegate<void()> call([payload, &seen] { seen = *payload; });
    payload.reset();
    zvk::delegate<void()> copy = call;
    zvk::delegate<void()> moved = std::move(call);
    EXPECT_FALSE(call);
    // One block of captures: the copies did not duplicate the shared pointer.
    EXPECT_EQ(watch.use_count(), 1);
    copy();
    EXPECT_EQ(seen, "settings");
    copy = zvk::delegate<void()>();
    EXPECT_FALSE(watch.expired());
    moved();
  }
  EXPECT_TRUE(watch.expired());
}

TEST(Delegate, TheLastCopyMayGoOnAnotherThread) {
  auto payload = std::make_shared<int>(7);
  std::weak_ptr<int> watch = payload;
  zvk::delegate<int()> call([payload] { return *payload; });
  payload.reset();
  int answer = 0;
  std::thread worker([copy = call, &answer] { answer = copy(); });
  call = {};
  worker.join();
  EXPECT_EQ(answer, 7);
  EXPECT_TRUE(watch.expired());
}

TEST(Delegate, FunctionsMembersAndTheEmptyDelegate) {
  EXPECT_EQ(zvk::delegate<int(int)>::FromFunction(&Twice)(21), 42);
  EXPECT_FALSE(zvk::delegate<int(int)>::FromFunction(nullptr));

  Counter counter;
  auto add = zvk::delegate<int(int)>::FromMember<Counter, &Counter::Add>(&counter);
  auto again = add;
  add(3);
  EXPECT_EQ(again(4), 7);
  EXPECT_EQ(counter.total, 7);
  EXPECT_FALSE((zvk::delegate<int(int)>::FromMember<Counter, &Counter::Add>(nullptr)));

  zvk::delegate<int(int)> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty(5), 0);
}

}  // namespace
