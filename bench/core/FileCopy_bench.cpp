// Copying a large local file through the stream layer against a plain read/write loop
// with the same 512 KiB block, so that the cost of IFile and stdio shows.
//
// The file (256 MiB unless ZVK_BENCH_COPY_MIB says otherwise) lives in a private
// temporary folder that is removed at exit.

#include "zvk/File.h"
#include "zvk/IFileSystem.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using zvk::fileSystem;

// 0x80000 is 2^19 bytes, which the shift by 19 in the fill loop relies on: change one and the
// other must follow.
constexpr size_t kBlock = 0x80000;

// The members initialise in declaration order, so dir has to stay above src and dst, which are
// built from it.
struct SCopyFiles {
  std::string dir = fileSystem()->CreateTempDirectory();
  std::string src = dir + "/source.bin";
  std::string dst = dir + "/copy.bin";
  int64_t size = 0;

  SCopyFiles() {
    const char* mib = std::getenv("ZVK_BENCH_COPY_MIB");
    // MiB to bytes: 256 << 20 is 268435456. Text that atoi cannot read gives 0, hence an empty
    // source.
    size = int64_t{mib ? std::atoi(mib) : 256} << 20;
    auto out = fileSystem()->OpenFile(src, 0x28);
    std::vector<uint8_t> block(kBlock);
    std::mt19937 rng(5);
    for (auto& b : block) b = static_cast<uint8_t>(rng());
    for (int64_t done = 0; out && done < size; done += kBlock) {
      block[0] = static_cast<uint8_t>(done >> 19);  // no two blocks alike
      out->Write(block.data(), static_cast<uint32_t>(std::min<int64_t>(kBlock, size - done)));
    }
  }
  ~SCopyFiles() { fileSystem()->RemoveDir(dir, true); }
};

// Built on the first call, which each benchmark makes ahead of its loop, so writing the source is
// not timed.
SCopyFiles& Files() {
  static SCopyFiles files;
  return files;
}

// Counts each copied byte once, not once for the read and again for the write.
void Finish(benchmark::State& state, bool ok) {
  if (!ok) state.SkipWithError("copy failed");
  state.SetBytesProcessed(state.iterations() * Files().size);
}

void BM_CopyFileByPath(benchmark::State& state) {
  SCopyFiles& f = Files();
  bool ok = true;
  for (auto _ : state) ok &= zvk::IFileSystem::Copy(fileSystem(), f.src, fileSystem(), f.dst, true);
  Finish(state, ok);
}

void BM_CopyOpenStreams(benchmark::State& state) {
  SCopyFiles& f = Files();
  bool ok = true;
  // Both streams are opened and released within the iteration, so that cost is timed, as in the
  // plain loop.
  for (auto _ : state) {
    auto in = fileSystem()->OpenFile(f.src, 0x12);
    auto out = fileSystem()->OpenFile(f.dst, 0x28);
    // The null tests come first, so Copy never gets a missing stream.
    ok &= in && out && zvk::IFileSystem::Copy(in.get(), out.get());
  }
  Finish(state, ok);
}

void BM_CopyPlainReadWrite(benchmark::State& state) {
  SCopyFiles& f = Files();
  std::vector<char> buffer(kBlock);
  bool ok = true;
  for (auto _ : state) {
    const int in = ::open(f.src.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(f.dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ok &= in >= 0 && out >= 0;
    // A short write clears ok and ends the loop; ok outlives the iteration, so later ones copy
    // nothing.
    for (ssize_t got; ok && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
      ok &= ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
    // Tested separately, since one open may succeed where the other fails.
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
  }
  Finish(state, ok);
}

// Wall time, because waiting for the disk uses no CPU time and would otherwise inflate the rate.
BENCHMARK(BM_CopyFileByPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyOpenStreams)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyPlainReadWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
