/*
 * Encodes a movie by piping raw 4:2:0 frames into an external encoder process. `EncodeMovie`
 * checks its input and reserves a staged output, then for each pass starts the program, lets the
 * caller's loop push pictures through the `feed` callback and waits for the end in
 * `finishEncoder`. The encoder writes the staged path itself, and the file is committed once the
 * run has succeeded or was stopped and its encoder ended normally. A two-pass run starts the
 * encoder twice with a shared statistics file.
 */
#include "export/engine/EncodedMovie.h"

#include "export/engine/StagedOutput.h"
#include "export/engine/MovieFrames.h"

#include <zvk/Format.h>
#include <zvk/Log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace exportengine {

namespace {

constexpr int kStartWaitMs = 30000;
constexpr int kWriteWaitMs = 30000;

QString tr(const char* text) { return QCoreApplication::translate("DocumentModelWorker", text); }

QStringList x264Arguments(const SEncodedMovie& m, const QString& output, const QString& stats, int pass)
{
    // Odd sizes go up to the next even number, 641 to 642, because 4:2:0 chroma planes have half
    // the width and height.
    const uint32_t w2 = m.width + (m.width & 1);
    const uint32_t h2 = m.height + (m.height & 1);
    // Quality 0 gives 51, 50 gives 19.5 and 100 gives -12; a higher quality means a lower rate
    // factor.
    const float crf = ((100.0f - m.quality) / 100.0f) * 63.0f - 12.0f;
    QStringList args{"--input-res", QString("%1x%2").arg(w2).arg(h2), "--input-csp", "i420", "--fps",
        QString::number(double(m.fps), 'f', 1), "--crf", QString::number(double(crf), 'f', 1), "-o", output, "-",
        "--stdin", "raw"};
    // Pass 0 stands for a single run, which has no statistics.
    if (pass != 0)
        args << "--pass" << QString::number(pass) << "--stats" << stats;
    return args;
}

QStringList vpxencArguments(const SEncodedMovie& m, const QString& output, const QString& stats, int pass)
{
    const uint32_t w2 = m.width + (m.width & 1);
    const uint32_t h2 = m.height + (m.height & 1);
    // Quality 100 gives level 0 and 75 gives 16, rounded from 15.75.
    const long level = std::lround(((100.0f - m.quality) / 100.0f) * 63.0f);
    // `--passes` is the total and stays the same in both runs, while `--pass` below names the
    // current one. The rate is passed in tenths, so 12.5 becomes 125/10.
    QStringList args{"-o", output, "-w", QString::number(w2), "-h", QString::number(h2), "--i420",
        m.twoPass ? "--passes=2" : "--passes=1", "--good", "--quiet", "--cpu-used=1", "--webm", "--end-usage=cq",
        QString("--cq-level=%1").arg(level), QString("--fps=%1/10").arg(static_cast<long>(m.fps * 10.0f)),
        QString("--threads=%1").arg(m.threads), "-"};
    if (pass != 0)
        args << QString("--pass=%1").arg(pass) << "--fpf=" + stats;
    return args;
}

/// Closes the encoder's input and waits for it; an encoder that does not end in time is
/// killed rather than read as a success.
bool finishEncoder(QProcess& process, int waitMs, QString& error)
{
    // The encoder reads standard input until it ends, so without this it would keep waiting for
    // frames and the wait below would time out.
    process.closeWriteChannel();
    if (!process.waitForFinished(waitMs)) {
        // `waitForFinished` also returns false for a process that is not running; a message that
        // `feed` has already set is then kept.
        if (process.state() != QProcess::NotRunning) {
            zvk::logger().WriteLine("Movie Export >> the encoder did not finish in time and is stopped");
            process.kill();
            process.waitForFinished(5000);
            error = tr("The encoder did not finish in time.");
        } else if (error.isEmpty()) {
            error = tr("The encoder could not be started.");
        }
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        zvk::logger().WriteLine(zvk::Format("Movie Export >> the encoder ended with {} ({})",
            int64_t{process.exitCode()}, process.exitStatus() == QProcess::NormalExit ? "exit" : "crash"));
        if (error.isEmpty())
            error = tr("The encoder failed.");
        return false;
    }
    return true;
}

}  // namespace

QStringList EncoderArguments(const SEncodedMovie& movie, const QString& output, const QString& stats, int pass)
{
    return movie.encoder == EMovieEncoder::X264 ? x264Arguments(movie, output, stats, pass)
                                                : vpxencArguments(movie, output, stats, pass);
}

bool EncodeMovie(const SEncodedMovie& movie, const QString& program, const std::string& output, const PassLoop& loop,
    const std::function<bool()>& stopped, QString& error)
{
    // The negated test also refuses NaN, which fails `>`.
    if (!(movie.fps > 0.0f) || !std::isfinite(movie.fps)) {
        zvk::logger().WriteLine(zvk::Format("Movie Export >> {} frames per second cannot be encoded", double(movie.fps)));
        error = tr("The frame rate must be above 0.");
        return false;
    }
    if (!QFileInfo(program).isExecutable()) {
        zvk::logger().WriteLine("Movie Export >> no encoder at " + program.toStdString());
        error = tr("The encoder %1 was not found.").arg(QDir::toNativeSeparators(program));
        return false;
    }
    CStagedOutput staged;
    if (!staged.Reserve(output)) {
        error = tr("The movie file cannot be created.");
        return false;
    }
    // The statistics are the encoder's own scratch: a private folder keeps them (and the
    // files an encoder derives from their name) away from the user's files.
    QTemporaryDir scratch;
    if (movie.twoPass && !scratch.isValid()) {
        error = tr("No folder for the encoder's statistics can be created.");
        return false;
    }
    const QString moviePath = QString::fromStdString(staged.path());
    const QString stats = movie.twoPass ? scratch.filePath(QFileInfo(moviePath).fileName() + ".stats") : QString();

    std::vector<unsigned char> frame;
    QProcess process;
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    // The encoder's messages go to this program's own output, so no unread pipe can fill up and
    // block it.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    const FeedFrame feed = [&](const QImage& image) {
        if (process.state() == QProcess::NotRunning)
            return false;
        RGBToYUV420p(image, frame);
        if (frame.empty())
            return false;
        process.write(reinterpret_cast<const char*>(frame.data()), qint64(frame.size()));
        // Gives the encoder time to take the data and lets `QProcess` notice an exit without an
        // event loop; the outcome is judged by the state below, not by the return value.
        process.waitForBytesWritten(kWriteWaitMs);
        if (process.state() == QProcess::NotRunning) {
            error = tr("The encoder ended before the movie was complete.");
            return false;
        }
        return true;
    };
    const uint32_t passes = movie.twoPass ? 2 : 1;
    bool encoded = false;
    bool exited = false;
    for (uint32_t pass = 1; pass <= passes; ++pass) {
        process.start(program, EncoderArguments(movie, moviePath, stats, movie.twoPass ? int(pass) : 0),
            QIODevice::ReadWrite);
        process.waitForStarted(kStartWaitMs);
        const bool looped = loop(pass, passes, feed);
        // Called even when the loop failed, so that the encoder is closed or killed before the
        // next start or the return.
        exited = finishEncoder(process, movie.finishWaitMs, error);
        encoded = looped && exited;
        if (!encoded)
            break;
    }
    // A stopped run keeps the shorter movie its encoder completed; a failed one keeps nothing.
    const bool keep = encoded || (exited && stopped && stopped());
    if (!keep)
        return false;
    if (!staged.Commit()) {
        error = tr("The movie file cannot be put in place.");
        return false;
    }
    // A stopped run returns false here although its shorter movie is now in place.
    return encoded;
}

}  // namespace exportengine
