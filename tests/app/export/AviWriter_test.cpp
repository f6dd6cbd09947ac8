// The AVI movie writer as outside readers see its files: a RIFF walker in Python checks
// every header, index, size and offset, ffprobe counts the frames and their rate, ffmpeg
// decodes them back to the RGB pictures written; segments, early stops, refused frame rates,
// saturated fields, write errors and the earlier file at the name.

#include "export/engine/AviWriter.h"
#include "export/engine/MovieFrames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

using exportengine::CAviWriter;

// Each channel depends differently on position and frame, so swapped channels, flipped rows or a
// repeated frame all change the bytes. The casts wrap at 256. For x = 10, y = 3, frame = 2 the
// pixel is 10 + 14 = 24, 6 + 2 = 8 and (10 ^ 3) + 62 = 71.
QImage pattern(uint32_t width, uint32_t height, uint32_t frame)
{
    QImage image(int(width), int(height), QImage::Format_RGB888);
    for (uint32_t y = 0; y < height; ++y) {
        // Rows are fetched one by one because QImage pads them to 4 bytes: 641 pixels take 1923
        // bytes in a row of 1924.
        uchar* row = image.scanLine(int(y));
        for (uint32_t x = 0; x < width; ++x) {
            row[3 * x] = uchar(x + 7 * frame);
            row[3 * x + 1] = uchar(2 * y + frame);
            row[3 * x + 2] = uchar((x ^ y) + 31 * frame);
        }
    }
    return image;
}

class AviWriterTest : public ::testing::Test {
protected:
    /// Writes `frames` pattern frames (of `planned`) and the expected RGB bytes beside.
    bool write(const QString& name, uint32_t width, uint32_t height, float fps, uint32_t frames, uint32_t planned,
        uint32_t segmentBytes = 0x40000000u)
    {
        CAviWriter avi;
        QString error;
        // A refused Open returns before the reference file is made, so no stray .rgb is left for
        // it.
        if (!avi.Open(dir.filePath(name).toStdString(), width, height, fps, planned, error, segmentBytes))
            return false;
        QFile expected(dir.filePath(name + ".rgb"));
        EXPECT_TRUE(expected.open(QIODevice::WriteOnly));
        for (uint32_t f = 0; f < frames; ++f) {
            const QImage image = pattern(width, height, f);
            // Copies width * 3 bytes per row, leaving out QImage's padding, because the decoded
            // rgb24 stream has none either.
            for (int y = 0; y < image.height(); ++y)
                expected.write(reinterpret_cast<const char*>(image.constScanLine(y)), qint64(width) * 3);
            EXPECT_TRUE(avi.AddFrame(image));
        }
        return avi.Finish();
    }

    // Returns the trimmed output, so callers can compare it exactly. Error output is added only
    // when the exit code is not 0, after " | " and cut to 400 characters in all; a warning from a
    // successful run is dropped.
    QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(process.readAllStandardError()).trimmed().left(400).prepend(
                process.exitCode() != 0 ? " | " : "").left(process.exitCode() != 0 ? 400 : 0);
    }

    // The answer reads "ok", the frame count, the segment count. The rate is in thousandths of a
    // frame per second, 25000 for 25.
    QString walk(const QString& name, uint32_t width, uint32_t height, uint32_t rate)
    {
        return run("/usr/bin/python3", {ZVK_SOURCE_DIR "/tests/app/export/avi_check.py", dir.filePath(name),
                                           dir.filePath(name + ".rgb"), QString::number(width),
                                           QString::number(height), QString::number(rate)});
    }

    // With -count_frames the frames are really read, so the last field is a count and not a
    // header's claim. The rate comes back as a reduced fraction: 29970/1000 shows as 2997/100.
    QString probe(const QString& name)
    {
        return run("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                  "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames", "-of",
                                  "csv=p=0", dir.filePath(name)});
    }

    /// Decodes every frame with ffmpeg as RGB and compares it with the expected bytes.
    QString decodedEqual(const QString& name)
    {
        // Sizes are compared first, so a missing frame prints False and arrays of unequal length
        // are never compared. If ffmpeg fails, check=True ends the script with an error and the
        // result is not "True".
        return run("/usr/bin/python3",
            {"-c",
                "import subprocess,sys,numpy as np\n"
                "out=subprocess.run(['ffmpeg','-v','error','-i',sys.argv[1],'-f','rawvideo','-pix_fmt','rgb24','-'],"
                "capture_output=True,check=True).stdout\n"
                "a=np.frombuffer(out,np.uint8);b=np.fromfile(sys.argv[2],np.uint8)\n"
                "print(a.size==b.size and bool((a==b).all()))\n",
                dir.filePath(name), dir.filePath(name + ".rgb")});
    }

    // Includes hidden names so that a leftover working file beginning with a dot would show up.
    // The references end in .avi.rgb and match neither pattern.
    QStringList movies() const { return QDir(dir.path()).entryList({"*.avi", ".*"}, QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

TEST_F(AviWriterTest, MoviesAt30And2997FramesPerSecondDecodeToTheirPictures)
{
    // The float 29.97f is not exact in binary, yet the file must state exactly 29970. The odd
    // width of 641 also gives each row a padding byte.
    struct Case {
        float fps;
        uint32_t rate;
        const char* probed;
    };
    for (const Case& c : {Case{30.0f, 30000, "rawvideo,641,481,bgr24,30/1,4"},
             Case{29.97f, 29970, "rawvideo,641,481,bgr24,2997/100,4"}}) {
        const QString name = QString("movie%1.avi").arg(c.rate);
        ASSERT_TRUE(write(name, 641, 481, c.fps, 4, 4));
        EXPECT_EQ(walk(name, 641, 481, c.rate), "ok 4 1");
        EXPECT_EQ(probe(name), c.probed);
        EXPECT_EQ(decodedEqual(name), "True");
    }
    // Nothing but the finished movies and their references is left in the folder.
    EXPECT_EQ(movies(), (QStringList{"movie29970.avi", "movie30000.avi"}));
}

TEST_F(AviWriterTest, ThreeSegmentsDecodeWholeAndAnEarlyStopOrNoFrameGivesAValidMovie)
{
    // 64 x 48 frames of 9224 chunk bytes: four in each segment of 40000 bytes.
    exportengine::SAviPlan plan;
    // A row is 64 * 3 = 192 bytes and a frame 192 * 48 = 9216, plus 8 for the chunk header. Four
    // chunks take 36896 bytes, a fifth would reach 46120 and pass 40000. Ten frames thus split
    // into 4 + 4 + 2.
    ASSERT_TRUE(exportengine::PlanAvi(64, 48, 10, plan, 40000));
    EXPECT_EQ(plan.rowBytes, 192u);
    EXPECT_EQ(plan.firstFrames, 4u);
    EXPECT_EQ(plan.laterFrames, 4u);
    EXPECT_EQ(plan.segments, 3u);
    ASSERT_TRUE(write("three.avi", 64, 48, 25.0f, 10, 10, 40000));
    EXPECT_EQ(walk("three.avi", 64, 48, 25000), "ok 10 3");
    EXPECT_EQ(probe("three.avi"), "rawvideo,64,48,bgr24,25/1,10");
    EXPECT_EQ(decodedEqual("three.avi"), "True");

    // Planned for three segments but stopped within the first: the headers must state the 3 frames
    // written, not the 10 planned.
    ASSERT_TRUE(write("stopped.avi", 64, 48, 25.0f, 3, 10, 40000));
    EXPECT_EQ(walk("stopped.avi", 64, 48, 25000), "ok 3 1");
    EXPECT_EQ(decodedEqual("stopped.avi"), "True");

    // Without a frame there is no picture to decode, so only the structure is checked.
    ASSERT_TRUE(write("empty.avi", 64, 48, 25.0f, 0, 5));
    EXPECT_EQ(walk("empty.avi", 64, 48, 25000), "ok 0 1");
}

TEST_F(AviWriterTest, RowsArePaddedToFourBytesAndTheLastRowComesFirst)
{
    // 641 * 3 = 1923 is rounded up to 1924, 640 * 3 = 1920 is a multiple of 4 already, and 3 * 3 =
    // 9 becomes 12.
    for (const auto& [width, row] : {std::pair{641u, 1924u}, std::pair{640u, 1920u}, std::pair{3u, 12u}}) {
        exportengine::SAviPlan plan;
        ASSERT_TRUE(exportengine::PlanAvi(width, 2, 1, plan));
        EXPECT_EQ(plan.rowBytes, row);
        EXPECT_EQ(plan.frameBytes, row * 2);
    }
    const uint8_t src[] = {1, 2, 3, 9, 9, 4, 5, 6, 9, 9};  // two rows of one pixel, stride 5
    uint8_t dst[8];
    // Filled with a non-zero byte so that padding left unwritten would show. The 9s in the source
    // lie beyond the pixel and must not be copied.
    std::fill(std::begin(dst), std::end(dst), 0xAA);
    exportengine::FlipRgbToBgr(src, 5, 1, 2, dst, 4);
    EXPECT_EQ(std::vector<uint8_t>(dst, dst + 8), (std::vector<uint8_t>{6, 5, 4, 0, 3, 2, 1, 0}));
    // Rows long enough for the vector loops, with a tail, equal the portable loops' copy.
    const QImage picture = pattern(37, 3, 5);
    // A row is 37 * 3 = 111 bytes, padded to 112. The two buffers start out with different bytes,
    // so a byte that neither copy writes makes them unequal.
    std::vector<uint8_t> vector(3 * 112), portable(3 * 112, 0xAA);
    exportengine::FlipRgbToBgr(picture.constBits(), size_t(picture.bytesPerLine()), 37, 3, vector.data(), 112);
    // Switched off for one copy and on again right after, so that later frames take the vector
    // path again.
    exportengine::MovieFramesAvx2().enable(false);
    exportengine::FlipRgbToBgr(picture.constBits(), size_t(picture.bytesPerLine()), 37, 3, portable.data(), 112);
    exportengine::MovieFramesAvx2().enable(true);
    EXPECT_EQ(vector, portable);
    // Byte 224 begins the last stored row, which is the picture's first; its leading byte is blue,
    // index 2 in RGB.
    EXPECT_EQ(portable[2 * 112], picture.constScanLine(0)[2]);
    // A frame beyond a segment is refused before any file exists.
    exportengine::SAviPlan plan;
    // One such frame would take 60000 * 20000 = 1,200,000,000 bytes. The zero width below is
    // refused as well.
    EXPECT_FALSE(exportengine::PlanAvi(20000, 20000, 1, plan));
    EXPECT_FALSE(exportengine::PlanAvi(0, 10, 1, plan));
}

TEST_F(AviWriterTest, FrameRatesNotAboveZeroAreRefusedAndHugeOnesSaturate)
{
    // NaN fails every comparison, so it has to be refused by a test that asks for a rate above 0,
    // not one that looks for 0 or less. Infinity is above 0 but is refused with the same text.
    for (float fps : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        CAviWriter avi;
        QString error;
        EXPECT_FALSE(avi.Open(dir.filePath("refused.avi").toStdString(), 8, 8, fps, 1, error)) << fps;
        EXPECT_EQ(error, "The frame rate must be above 0.");
        // Finish after a refused Open must report failure and, as the empty folder below shows,
        // create nothing.
        EXPECT_FALSE(avi.Finish());
    }
    EXPECT_TRUE(movies().isEmpty());

    CAviWriter avi;
    QString error;
    // Finite and above 0, so it is accepted although no header field can hold it.
    ASSERT_TRUE(avi.Open(dir.filePath("fast.avi").toStdString(), 8, 8, 1e30f, 1, error));
    EXPECT_TRUE(avi.AddFrame(pattern(8, 8, 0)));
    EXPECT_FALSE(avi.AddFrame(pattern(8, 8, 1)));  // beyond the planned frames
    EXPECT_FALSE(avi.AddFrame(pattern(9, 8, 0)));
    // The refused frames do not spoil the movie: the one accepted frame is still finished.
    ASSERT_TRUE(avi.Finish());
    QFile file(dir.filePath("fast.avi"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Copies the bytes because an offset need not be aligned for a direct read. RIFF fields are
    // little-endian, so this expects a little-endian host.
    const auto u32 = [&](int at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    // The main header's data begins after the RIFF header (12), the list header (12) and a chunk
    // header (8), at 32. A million divided by 1e30 rounds to 0.
    EXPECT_EQ(u32(32), 0u);           // microseconds per frame
    EXPECT_EQ(u32(36), 0xFFFFFFFFu);  // bytes per second
    // The main header's 56 bytes end at 88; a list header (12) and a chunk header (8) lead to 108,
    // and the rate lies 24 bytes further on.
    EXPECT_EQ(u32(132), 0xFFFFFFFFu); // rate
}

TEST_F(AviWriterTest, AFailedOrUnwritableMovieLeavesTheEarlierFileAsItWas)
{
    ASSERT_TRUE(write("kept.avi", 64, 48, 25.0f, 2, 2));
    QFile kept(dir.filePath("kept.avi"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray before = kept.readAll();
    kept.close();

    {
        CAviWriter avi;
        QString error;
        // Another picture size than the earlier movie, so anything written through to that name
        // would change its bytes.
        ASSERT_TRUE(avi.Open(dir.filePath("kept.avi").toStdString(), 32, 32, 25.0f, 5, error));
        EXPECT_TRUE(avi.AddFrame(pattern(32, 32, 0)));
        // Passing false gives the movie up: the result is false although the frame was accepted.
        EXPECT_FALSE(avi.Finish(false));
    }

    // A file system that refuses to grow the file past 64 KiB, as a full disk does.
    {
        struct sigaction ignore {};
        struct sigaction previous {};
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error that the writer can report.
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &previous);
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, since an unprivileged process could not raise the hard
        // one again. Seven chunks of 9224 bytes make 64568 and fit into 65536; an eighth does not,
        // so the 20 frames must run into the limit.
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        CAviWriter avi;
        QString error;
        bool added = avi.Open(dir.filePath("kept.avi").toStdString(), 64, 48, 25.0f, 20, error);
        for (uint32_t f = 0; added && f < 20; ++f)
            added = avi.AddFrame(pattern(64, 48, f));
        // Called while the limit still holds, so finishing cannot succeed by writing late what was
        // refused before.
        const bool finished = avi.Finish();
        // The limit and the signal handler apply to the whole process, so both are put back before
        // any check reports or another file is written.
        setrlimit(RLIMIT_FSIZE, &old);
        sigaction(SIGXFSZ, &previous, nullptr);
        EXPECT_FALSE(added);
        EXPECT_FALSE(finished);
    }

    // Opened by name again, so it reads whatever file now stands there.
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    EXPECT_EQ(movies(), QStringList{"kept.avi"});
}

}  // namespace
