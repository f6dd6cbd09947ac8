// x264: the MP4 encoder the export starts, taking the arguments of the x264 command line
// that the export uses and raw I420 frames on standard input. Debian's x264 writes no MP4,
// so this program hands the same job to ffmpeg with libx264 (a fixed program path, an
// argument list, no shell), which inherits standard input and writes the movie.
//
// usage: x264 --input-res WxH --input-csp i420 --fps F --crf C -o OUT - --stdin raw
//             [--pass 1|2 --stats FILE]

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int usage(const char* problem)
{
    std::fprintf(stderr, "x264: %s\n", problem);
    return 2;
}

bool isSize(const std::string& text)
{
    unsigned width = 0;
    unsigned height = 0;
    char tail = 0;
    return std::sscanf(text.c_str(), "%ux%u%c", &width, &height, &tail) == 2 && width > 0 && height > 0
        && width % 2 == 0 && height % 2 == 0 && width <= 16384 && height <= 16384;
}

bool isNumber(const std::string& text)
{
    char* end = nullptr;
    errno = 0;
    std::strtod(text.c_str(), &end);
    return !text.empty() && errno == 0 && end != nullptr && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    std::string size;
    std::string csp;
    std::string fps;
    std::string crf;
    std::string output;
    std::string pass;
    std::string stats;
    std::string demuxer;
    bool fromStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--input-res")
            ok = value(size);
        else if (arg == "--input-csp")
            ok = value(csp);
        else if (arg == "--fps")
            ok = value(fps);
        else if (arg == "--crf")
            ok = value(crf);
        else if (arg == "-o")
            ok = value(output);
        else if (arg == "--pass")
            ok = value(pass);
        else if (arg == "--stats")
            ok = value(stats);
        else if (arg == "--stdin")
            ok = value(demuxer);
        else if (arg == "-")
            fromStdin = true;
        else
            return usage(("unknown argument " + arg).c_str());
        if (!ok)
            return usage(("no value after " + arg).c_str());
    }
    if (!isSize(size))
        return usage("--input-res needs an even WxH");
    if (csp != "i420" || demuxer != "raw" || !fromStdin)
        return usage("only raw i420 from standard input (--input-csp i420 - --stdin raw) is read");
    if (!isNumber(fps) || std::strtod(fps.c_str(), nullptr) <= 0.0)
        return usage("--fps needs a number above 0");
    if (!isNumber(crf))
        return usage("--crf needs a number");
    if (output.empty())
        return usage("-o needs the output file");
    if (!pass.empty() && ((pass != "1" && pass != "2") || stats.empty()))
        return usage("--pass 1 or 2 needs --stats");
    // Values travel inside one x264-params text, so none may carry its separators.
    if (stats.find_first_of(":=") != std::string::npos)
        return usage("the statistics file name may not hold ':' or '='");

    // A quality below libavcodec's own crf limit goes straight to libx264.
    // libx264 refuses a rate factor together with reading statistics, so the second pass
    // encodes at the same constant rate factor that the first measured; the first writes
    // its statistics where it is told.
    std::string params = "crf=" + crf;
    if (pass == "1")
        params += ":pass=1:stats=" + stats;
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
        "-pix_fmt", "yuv420p", "-video_size", size, "-framerate", fps, "-i", "pipe:0", "-c:v", "libx264",
        "-x264-params", params, "-pix_fmt", "yuv420p", "-f", "mp4", output};
    std::vector<char*> list;
    for (std::string& a : args)
        list.push_back(a.data());
    list.push_back(nullptr);
    execv(VELMORA_FFMPEG, list.data());
    std::fprintf(stderr, "x264: %s cannot be started: %s\n", VELMORA_FFMPEG, std::strerror(errno));
    return 127;
}
