// Prints the contents of the reduce registries as a fresh process first sees them, so the
// tests can look at first use, which happens only once per process.
//
//   RegistryProbe record     first use through the record registry, on one thread
//   RegistryProbe converter  first use through the converter registry, on one thread
//   RegistryProbe race       first use by 8 threads at once, alternating the accessors;
//                            every thread takes its snapshot straight after its first call
//
// Output: one line per entry, "record <name> <GUID>" then "converter <name> <GUID>".
// Exit status 0, or 1 when the threads of a race saw different contents.

#include <barrier>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace {

using namespace zvk;
using namespace zvk::reduce;

std::string Snapshot(CReduceObjectFactory* records, CConverterFactory* converters) {
  std::string text;
  std::vector<std::string> names;
  records->GetNames(names);
  for (const std::string& name : names)
    text += "record " + name + " " + CGUID::ToString(records->GetTypeIDFromName(name)) + "\n";
  converters->GetNames(names);
  for (const std::string& name : names)
    text += "converter " + name + " " + CGUID::ToString(converters->GetGUIDFromName(name)) + "\n";
  return text;
}

int Race() {
  constexpr int kThreads = 8;
  std::vector<std::string> seen(kThreads);
  std::barrier start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Half the threads come in through each accessor, and each looks at once.
      if (t % 2 == 0) {
        CReduceObjectFactory* records = reduceObjectFactory();
        seen[t] = Snapshot(records, converterFactory());
      } else {
        CConverterFactory* converters = converterFactory();
        seen[t] = Snapshot(reduceObjectFactory(), converters);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::fputs(seen[0].c_str(), stdout);
  for (const std::string& s : seen)
    if (s != seen[0]) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "race";
  if (std::strcmp(mode, "race") == 0) return Race();
  if (std::strcmp(mode, "converter") == 0) {
    CConverterFactory* converters = converterFactory();
    std::fputs(Snapshot(reduceObjectFactory(), converters).c_str(), stdout);
    return 0;
  }
  CReduceObjectFactory* records = reduceObjectFactory();
  std::fputs(Snapshot(records, converterFactory()).c_str(), stdout);
  return 0;
}
