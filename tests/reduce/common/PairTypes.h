#pragma once
// The 100 ordered pairs of scalar element codes as test parameters, for tests that run once
// per pair, named "<destination>_from_<source>".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zvk/TypedData.h"

namespace zvk::test {

struct SPair {
  EDataType dst;
  EDataType src;
};

/// Every pair, destination code major.
inline std::vector<SPair> AllPairs() {
  std::vector<SPair> pairs;
  for (uint32_t d = 0; d < 10; ++d)
    for (uint32_t s = 0; s < 10; ++s) pairs.push_back({EDataType(d), EDataType(s)});
  return pairs;
}

inline const char* TypeName(EDataType t) {
  static const char* const kNames[] = {"int8",  "uint8", "int16", "uint16", "int32",
                                       "uint32", "int64", "uint64", "float", "double"};
  return static_cast<uint32_t>(t) < 10 ? kNames[t] : "other";
}

inline std::string PairName(const ::testing::TestParamInfo<SPair>& info) {
  return std::string(TypeName(info.param.dst)) + "_from_" + TypeName(info.param.src);
}

}  // namespace zvk::test
