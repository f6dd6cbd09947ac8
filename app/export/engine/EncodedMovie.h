#pragma once
/// \file
/// MP4 and WebM movies through outside encoders (`x264`, `vpxenc`): their argument lists,
/// and one run that feeds them I420 frames on standard input for one or two passes.

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>

namespace exportengine {

enum class EMovieEncoder { X264, Vpxenc };

/// What a movie run needs besides its frames. `width` and `height` are the rendered size;
/// the encoders are told it rounded up to even numbers.
struct SEncodedMovie {
    EMovieEncoder encoder = EMovieEncoder::X264;
    uint32_t width = 0;
    uint32_t height = 0;
    float fps = 30.0f;
    float quality = 90.0f;
    bool twoPass = false;
    /// vpxenc's thread count (the machine's ideal count less one).
    int threads = 0;
    /// How long an encoder may take to finish once its input is closed.
    int finishWaitMs = 240000;
};

/// The encoder's argument list for `pass` 0 (a single pass), 1 or 2 of two, writing
/// `output` and keeping the two-pass statistics in `stats`.
QStringList EncoderArguments(const SEncodedMovie& movie, const QString& output, const QString& stats, int pass);

/// Feeds one composed RGB888 frame to the running encoder; false once it is not running.
using FeedFrame = std::function<bool(const QImage&)>;
/// Runs the frames of one pass through `feed`; false when the loop failed or stopped.
using PassLoop = std::function<bool(uint32_t pass, uint32_t passes, const FeedFrame& feed)>;

/// Writes the movie at `output` (UTF-8) with `program`, started from its absolute path
/// with an argument list (no shell), on the calling thread with blocking waits. The
/// encoder writes a temporary sibling file, put in place when the run succeeded or was
/// stopped (`stopped()`) with the encoder's exit code 0, and removed otherwise, so a failed
/// run leaves an earlier file at `output` as it was. Two-pass statistics live in a private
/// temporary folder removed at the end. An encoder that cannot start, dies, fails or
/// outlives its finish wait (it is then killed) fails the run; `error` names the cause.
bool EncodeMovie(const SEncodedMovie& movie, const QString& program, const std::string& output, const PassLoop& loop,
    const std::function<bool()>& stopped, QString& error);

}  // namespace exportengine
