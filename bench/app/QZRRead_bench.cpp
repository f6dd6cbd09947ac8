// Frames read from a recording stored in a qzr package (640 x 512, 1280 x 1024 and
// 1920 x 1536 uint16) through the package's bounded entry view, which undoes the package's
// scrambling, beside a plain read() of the same bytes from an ordinary file and a memcpy
// of them, all on one thread with the files in the page cache. And Create of a package
// from a 64 MiB recording, and a settings save of that package, beside a plain copy of
// the same file through a buffer of the same size. No OpenCV call reads or writes raw
// bytes, so none stands beside these.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/QZRFileSystem.h"
#include "zvk/File.h"

namespace {

constexpr int kFrames = 16;

struct SFiles {
    std::string dir = zvk::fileSystem()->CreateTempDirectory();
    std::string plain(size_t bytes) const { return dir + "/rec" + std::to_string(bytes) + ".raw"; }
    std::string package(size_t bytes) const { return dir + "/rec" + std::to_string(bytes) + ".qzr"; }
    ~SFiles() { zvk::fileSystem()->RemoveDir(dir, true); }
};

SFiles& files()
{
    static SFiles instance;
    return instance;
}

// A recording of `frames` frames of `frameBytes` each, and its package.
void makeRecording(size_t frameBytes, int frames)
{
    const std::string plain = files().plain(frameBytes);
    if (std::ifstream(plain).good())
        return;
    std::vector<char> frame(frameBytes);
    for (size_t i = 0; i < frameBytes; ++i)
        frame[i] = static_cast<char>(i * 7919 >> 3);
    std::ofstream out(plain, std::ios::binary);
    for (int f = 0; f < frames; ++f)
        out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    out.close();
    CQZRFileSystem::Create(files().package(frameBytes), {plain}, plain.substr(plain.rfind('/') + 1), nullptr, 0, {});
}

size_t frameBytes(const benchmark::State& state)
{
    return size_t(state.range(0)) * size_t(state.range(1)) * 2;
}

void BM_PackageFrameRead(benchmark::State& state)
{
    const size_t bytes = frameBytes(state);
    makeRecording(bytes, kFrames);
    CQZRFileSystem package;
    if (!package.Open(zvk::fileSystem(), files().package(bytes))) {
        state.SkipWithError("the package does not open");
        return;
    }
    std::unique_ptr<zvk::IFile> entry(package.OpenFile(package.defaultFile(), 0));
    if (!entry) {
        state.SkipWithError("the recording is not in the package");
        return;
    }
    std::vector<char> frame(bytes);
    int f = 0;
    for (auto _ : state) {
        entry->Seek(int64_t(f) * int64_t(bytes), 1);
        benchmark::DoNotOptimize(entry->Read(frame.data(), uint32_t(bytes)));
        f = (f + 1) % kFrames;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_PlainFrameRead(benchmark::State& state)
{
    const size_t bytes = frameBytes(state);
    makeRecording(bytes, kFrames);
    const int fd = ::open(files().plain(bytes).c_str(), O_RDONLY);
    std::vector<char> frame(bytes);
    int f = 0;
    for (auto _ : state) {
        ::lseek(fd, off_t(f) * off_t(bytes), SEEK_SET);
        benchmark::DoNotOptimize(::read(fd, frame.data(), bytes));
        f = (f + 1) % kFrames;
    }
    ::close(fd);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const size_t bytes = frameBytes(state);
    std::vector<char> source(bytes * kFrames, 1);
    std::vector<char> frame(bytes);
    int f = 0;
    for (auto _ : state) {
        std::memcpy(frame.data(), source.data() + size_t(f) * bytes, bytes);
        benchmark::DoNotOptimize(frame.data());
        f = (f + 1) % kFrames;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

constexpr size_t kCreateBytes = size_t(64) << 20;

void BM_PackageCreate(benchmark::State& state)
{
    makeRecording(kCreateBytes / kFrames, kFrames);
    const std::string out = files().dir + "/created.qzr";
    for (auto _ : state) {
        if (!CQZRFileSystem::Create(out, {files().plain(kCreateBytes / kFrames)}, "rec.raw", nullptr, 0, {}))
            state.SkipWithError("Create failed");
    }
    ::unlink(out.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCreateBytes));
}

// A settings save of the package of that recording, which writes the whole package anew
// beside the old one and puts it in place (to set beside the plain copy below).
void BM_PackageSettingsSave(benchmark::State& state)
{
    makeRecording(kCreateBytes / kFrames, kFrames);
    CQZRFileSystem package;
    if (!package.Open(zvk::fileSystem(), files().package(kCreateBytes / kFrames))) {
        state.SkipWithError("the package does not open");
        return;
    }
    const std::string settings = "<settings>" + std::string(4000, 'x') + "</settings>";
    for (auto _ : state) {
        if (!package.WriteSettings(reinterpret_cast<const uint8_t*>(settings.data()), uint32_t(settings.size())))
            state.SkipWithError("WriteSettings failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCreateBytes));
}

// The same bytes copied as Create copies them: 512 KiB at a time, read then written.
void BM_PlainCopy(benchmark::State& state)
{
    makeRecording(kCreateBytes / kFrames, kFrames);
    const std::string out = files().dir + "/copied.raw";
    std::vector<char> buffer(size_t(512) << 10);
    for (auto _ : state) {
        const int in = ::open(files().plain(kCreateBytes / kFrames).c_str(), O_RDONLY);
        const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            benchmark::DoNotOptimize(::write(to, buffer.data(), size_t(n)));
        ::close(to);
        ::close(in);
    }
    ::unlink(out.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCreateBytes));
}

void frameSizes(benchmark::internal::Benchmark* b)
{
    b->Args({640, 512})->Args({1280, 1024})->Args({1920, 1536})->ArgNames({"width", "height"});
}

} // namespace

BENCHMARK(BM_PackageFrameRead)->Apply(frameSizes);
BENCHMARK(BM_PlainFrameRead)->Apply(frameSizes);
BENCHMARK(BM_MemcpyFrame)->Apply(frameSizes);
BENCHMARK(BM_PackageCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackageSettingsSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);
