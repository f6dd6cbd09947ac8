// The flat C form of the record array.

#include "zvk/reduce/ReduceObjectsC.h"

#include <gtest/gtest.h>

#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

TEST(ReduceObjectsCTest, HandlesShareTheArraysRecords) {
  zvkreduceReduceObjectsHandle objs = zvkreduceReduceObjects_Alloc();
  ASSERT_NE(objs, nullptr);
  EXPECT_EQ(zvkreduceReduceObjects_GetSourceInfo(objs, false), nullptr);

  zvkreduceSourceInfoHandle info = zvkreduceReduceObjects_GetSourceInfo(objs, true);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->get(), objs->GetSourceInfo(false).get());

  zvkreduceObjectParametersHandle params = zvkreduceReduceObjects_GetObjectParameters(objs, true);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->get(), objs->GetObjectParameters(false).get());

  // Records outlive the array while a handle holds them.
  zvkreduceReduceObjects_Free(objs);
  EXPECT_EQ(info->use_count(), 1);
  delete info;
  delete params;
  zvkreduceReduceObjects_Free(nullptr);
}

TEST(ReduceObjectsCTest, FrameInfoPresetsAreCheckedAndFFIsTheAllPresetsKey) {
  zvkreduceReduceObjectsHandle objs = zvkreduceReduceObjects_Alloc();
  EXPECT_EQ(zvkreduceReduceObjects_GetFrameInfo(objs, 256, true), nullptr);
  EXPECT_EQ(zvkreduceReduceObjects_GetFrameInfo(objs, 0x1FF, true), nullptr);  // no wrap onto 0xFF
  EXPECT_EQ(objs->GetSize(), 0u);

  zvkreduceFrameInfoHandle all = zvkreduceReduceObjects_GetFrameInfo(objs, 0xFF, true);
  zvkreduceFrameInfoHandle again = zvkreduceReduceObjects_GetFrameInfo(objs, 0xFF, true);
  zvkreduceFrameInfoHandle two = zvkreduceReduceObjects_GetFrameInfo(objs, 2, true);
  ASSERT_NE(all, nullptr);
  ASSERT_NE(again, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(all->get(), again->get());
  EXPECT_EQ((*two)->preset, 2);
  EXPECT_EQ(objs->GetSize(), 2u);
  delete all;
  delete again;
  delete two;

  EXPECT_EQ(zvkreduceReduceObjects_GetSourceInfo(nullptr, true), nullptr);
  EXPECT_EQ(zvkreduceReduceObjects_GetFrameInfo(nullptr, 0, true), nullptr);
  EXPECT_EQ(zvkreduceReduceObjects_GetObjectParameters(nullptr, true), nullptr);
  zvkreduceReduceObjects_Free(objs);
}

}  // namespace
