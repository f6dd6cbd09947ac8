// Movies through outside encoders: the argument lists of x264 and vpxenc, what a recording
// stand-in encoder receives and how its failures end the run, real MP4 (through the x264
// stand-in) and WebM (through vpxenc) read back by ffprobe and ffmpeg, and the I420
// conversion against a numpy transcription of its formulas and against ffmpeg.

#include "export/engine/EncodedMovie.h"
#include "export/engine/MovieFrames.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using exportengine::EMovieEncoder;
using exportengine::SEncodedMovie;

// The thread count is fixed at 3 so that it can be recognised in the vpxenc arguments. Members not
// set here, such as the finish wait, keep their defaults.
SEncodedMovie movieOf(EMovieEncoder encoder, uint32_t w, uint32_t h, float fps, float quality, bool twoPass)
{
    SEncodedMovie m;
    m.encoder = encoder;
    m.width = w;
    m.height = h;
    m.fps = fps;
    m.quality = quality;
    m.twoPass = twoPass;
    m.threads = 3;
    return m;
}

TEST(EncoderArguments, FollowTheTablesOfBothEncoders)
{
    // Both columns fall in a straight line with quality: crf is 51 - 0.63 x quality and the level
    // 63 - 0.63 x quality, rounded to a whole number. For 75 that is 3.75, written 3.8, and 15.75,
    // written 16.
    struct Case {
        float quality;
        const char* crf;
        const char* level;
    };
    for (const Case& c : {Case{0, "51.0", "63"}, Case{50, "19.5", "32"}, Case{75, "3.8", "16"}, Case{90, "-5.7", "6"},
             Case{100, "-12.0", "0"}}) {
        // The odd size 641 x 481 is announced as 642 x 482, since I420 halves the colour planes in
        // both directions. The rate is rounded to one decimal, so 29.97 becomes 30.0.
        const SEncodedMovie x = movieOf(EMovieEncoder::X264, 641, 481, 29.97f, c.quality, false);
        EXPECT_EQ(exportengine::EncoderArguments(x, "out.mp4", "", 0),
            (QStringList{"--input-res", "642x482", "--input-csp", "i420", "--fps", "30.0", "--crf", c.crf, "-o",
                "out.mp4", "-", "--stdin", "raw"}))
            << c.quality;
        // Here the rate is a fraction over 10 with the rest cut off: 59.94 becomes 599/10, and
        // 29.97 further down becomes 299/10, not 300/10.
        const SEncodedMovie v = movieOf(EMovieEncoder::Vpxenc, 641, 481, 59.94f, c.quality, false);
        EXPECT_EQ(exportengine::EncoderArguments(v, "out.webm", "", 0),
            (QStringList{"-o", "out.webm", "-w", "642", "-h", "482", "--i420", "--passes=1", "--good", "--quiet",
                "--cpu-used=1", "--webm", "--end-usage=cq", QString("--cq-level=") + c.level, "--fps=599/10",
                "--threads=3", "-"}))
            << c.quality;
    }
    SEncodedMovie x = movieOf(EMovieEncoder::X264, 640, 480, 59.94f, 90, true);
    EXPECT_EQ(exportengine::EncoderArguments(x, "o.mp4", "s", 2).mid(4, 2), (QStringList{"--fps", "59.9"}));
    // A single-pass x264 list has 13 arguments. The pass number and statistics file follow them,
    // so `mid(13)` is exactly what two passes add.
    EXPECT_EQ(exportengine::EncoderArguments(x, "o.mp4", "s", 1).mid(13), (QStringList{"--pass", "1", "--stats", "s"}));
    EXPECT_EQ(exportengine::EncoderArguments(x, "o.mp4", "s", 2).mid(13), (QStringList{"--pass", "2", "--stats", "s"}));
    SEncodedMovie v = movieOf(EMovieEncoder::Vpxenc, 640, 480, 29.97f, 90, true);
    // A thread count of 0 is passed on as it is, not left out.
    v.threads = 0;
    const QStringList second = exportengine::EncoderArguments(v, "o.webm", "s", 2);
    EXPECT_EQ(second[7], "--passes=2");
    EXPECT_EQ(second[14], "--fps=299/10");
    EXPECT_EQ(second[15], "--threads=0");
    // The single-pass vpxenc list has 17 arguments, ending in the `-` for standard input, and the
    // pass options come after it.
    EXPECT_EQ(second.mid(17), (QStringList{"--pass=2", "--fpf=s"}));
}

// Draws the test picture: red rises to the right, green downwards, and blue falls along the
// diagonal. The frame number is added to red. The Python code in `probeAndCompare` repeats these
// formulas, so the two must change together. Red reaches 199 plus the frame number, so it would
// wrap from frame 57 on; the tests use at most 40 frames.
QImage pattern(int w, int h, int frame)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        // Each row is fetched by `scanLine` because QImage pads rows to 4 bytes: at width 641 a
        // row has 1923 bytes of pixels but takes 1924.
        uchar* row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = uchar(40 + (x * 160) / w + frame);
            row[3 * x + 1] = uchar(30 + (y * 180) / h);
            row[3 * x + 2] = uchar(200 - ((x + y) * 150) / (w + h));
        }
    }
    return image;
}

class EncodedMovieTest : public ::testing::Test {
protected:
    QString run(const QString& program, const QStringList& args)
    {
        QProcess process;
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(120000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed()
            + QString::fromUtf8(process.readAllStandardError()).trimmed().left(300);
    }

    /// The stand-in encoder under `name` in its own folder.
    QString fakeEncoder(const QString& name)
    {
        const QString path = tools.filePath(name);
        EXPECT_TRUE(QFile::copy(ZVK_SOURCE_DIR "/tests/app/export/fake_encoder.py", path));
        // The copy needs the execute permission, as it is started directly as a program.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QList<QStringList> recordedArguments() const
    {
        QList<QStringList> out;
        QFile file(tools.filePath("args.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QStringList args;
            for (const QJsonValue& v : QJsonDocument::fromJson(line).array())
                args << v.toString();
            out << args;
        }
        return out;
    }

    /// Encodes `frames` pattern frames per pass; `passes` collects (pass, passes).
    bool encode(const SEncodedMovie& movie, const QString& program, const QString& name, uint32_t frames,
        QString& error, std::vector<std::pair<uint32_t, uint32_t>>* passes = nullptr, bool stop = false)
    {
        // `EncodeMovie` calls this once per pass and supplies `feed`, which takes one frame and
        // returns false once the encoder no longer accepts any. The loop then gives up the pass.
        // With `stop` set, all frames are still fed, but the pass reports that it was cut short.
        const exportengine::PassLoop loop = [&](uint32_t pass, uint32_t count, const exportengine::FeedFrame& feed) {
            if (passes)
                passes->emplace_back(pass, count);
            for (uint32_t f = 0; f < frames; ++f)
                if (!feed(pattern(int(movie.width), int(movie.height), int(f))))
                    return false;
            return !stop;
        };
        return exportengine::EncodeMovie(movie, program, out.filePath(name).toStdString(), loop,
            [stop] { return stop; }, error);
    }

    // Hidden files are listed too, so a leftover temporary file with a leading dot is noticed.
    QStringList outputs() const { return QDir(out.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir tools;
    QTemporaryDir out;
};

TEST_F(EncodedMovieTest, TheEncoderGetsItsArgumentsAndEveryFrameForEachPass)
{
    const QString x264 = fakeEncoder("x264");
    QString error;
    std::vector<std::pair<uint32_t, uint32_t>> passes;
    ASSERT_TRUE(encode(movieOf(EMovieEncoder::X264, 641, 481, 30.0f, 90, true), x264, "movie.mp4", 3, error, &passes))
        << error.toStdString();
    // Pairs of pass number and pass count: pass 1 of 2, then pass 2 of 2.
    EXPECT_EQ(passes, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 2}}));
    const QList<QStringList> args = recordedArguments();
    ASSERT_EQ(args.size(), 2);
    for (int pass = 1; pass <= 2; ++pass) {
        const QStringList& a = args[pass - 1];
        // 13 arguments of a single pass and 4 for the pass number and the statistics file.
        ASSERT_EQ(a.size(), 17);
        EXPECT_EQ(a.mid(0, 9), (QStringList{"--input-res", "642x482", "--input-csp", "i420", "--fps", "30.0", "--crf",
                                   "-5.7", "-o"}));
        // The movie is written beside its final name and put in place at the end.
        EXPECT_EQ(QFileInfo(a[9]).absolutePath(), out.path());
        EXPECT_EQ(a.mid(10, 5), (QStringList{"-", "--stdin", "raw", "--pass", QString::number(pass)}));
        EXPECT_EQ(a[15], "--stats");
        EXPECT_TRUE(a[16].endsWith(".stats"));
        // The statistics lie outside the output folder, so an interrupted run cannot leave them
        // beside the movies.
        EXPECT_NE(QFileInfo(a[16]).absolutePath(), out.path());
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(a[16]).absolutePath())) << "the statistics folder is removed";
    }
    EXPECT_EQ(outputs(), QStringList{"movie.mp4"});
    QFile movie(out.filePath("movie.mp4"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    EXPECT_EQ(movie.readAll().toLongLong(), 3 * 642 * 482 * 3 / 2);

    // The arguments of the next run are added to the same file, so it is removed to make the count
    // below start from 0.
    QFile::remove(tools.filePath("args.jsonl"));
    const QString vpxenc = fakeEncoder("vpxenc");
    ASSERT_TRUE(encode(movieOf(EMovieEncoder::Vpxenc, 64, 48, 29.97f, 50, false), vpxenc, "clip.webm", 2, error));
    ASSERT_EQ(recordedArguments().size(), 1);
    // The first two arguments are `-o` and a temporary path whose name is not fixed, so they are
    // skipped.
    EXPECT_EQ(recordedArguments()[0].mid(2), (QStringList{"-w", "64", "-h", "48", "--i420", "--passes=1", "--good",
                                                "--quiet", "--cpu-used=1", "--webm", "--end-usage=cq",
                                                "--cq-level=32", "--fps=299/10", "--threads=3", "-"}));
}

TEST_F(EncodedMovieTest, AMissingFailingOrCrashingEncoderFailsTheRunAndKeepsTheEarlierFile)
{
    QFile earlier(out.filePath("movie.mp4"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    const QString x264 = fakeEncoder("x264");
    // A frame of this size has 320 x 240 x 3 / 2 = 115200 bytes. The 40 frames fed below come to
    // 4608000, far more than a pipe holds.
    const SEncodedMovie movie = movieOf(EMovieEncoder::X264, 320, 240, 30.0f, 90, true);
    QString error;
    EXPECT_FALSE(encode(movie, tools.filePath("missing"), "movie.mp4", 3, error));
    EXPECT_TRUE(error.contains("was not found")) << error.toStdString();
    for (const char* mode : {"fail", "crash"}) {
        qputenv("FAKE_ENCODER_MODE", mode);
        // Removed for each mode, so that the count of 1 below covers this run alone.
        QFile::remove(tools.filePath("args.jsonl"));
        error.clear();
        // Enough frames that a dead encoder's pipe fills and refuses the writes.
        EXPECT_FALSE(encode(movie, x264, "movie.mp4", 40, error)) << mode;
        EXPECT_FALSE(error.isEmpty()) << mode;
        EXPECT_EQ(recordedArguments().size(), 1) << mode << ": no second pass after a failed first";
    }
    // An encoder that never ends is stopped after its finish wait, and the run fails.
    qputenv("FAKE_ENCODER_MODE", "hang");
    // Two frames of 32 x 32 are only 3072 bytes and fit into the pipe. The writes therefore
    // succeed, and it is the wait for the encoder's end that runs out.
    SEncodedMovie hanging = movieOf(EMovieEncoder::X264, 32, 32, 30.0f, 90, false);
    // One second in place of the default keeps the test short.
    hanging.finishWaitMs = 1000;
    error.clear();
    EXPECT_FALSE(encode(hanging, x264, "movie.mp4", 2, error));
    EXPECT_EQ(error, "The encoder did not finish in time.");
    qunsetenv("FAKE_ENCODER_MODE");
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    // After a missing, a failing, a crashing and a hanging encoder, the earlier movie still has
    // its content and no temporary file lies beside it.
    EXPECT_EQ(earlier.readAll(), "earlier");
    EXPECT_EQ(outputs(), QStringList{"movie.mp4"});
    // A rate of 0 is refused with a message of its own, though the encoder itself would work.
    EXPECT_FALSE(encode(movieOf(EMovieEncoder::X264, 32, 32, 0.0f, 90, false), x264, "zero.mp4", 1, error));
    EXPECT_EQ(error, "The frame rate must be above 0.");

    // A stop keeps the shorter movie the encoder completed.
    EXPECT_FALSE(encode(movieOf(EMovieEncoder::X264, 32, 32, 25.0f, 90, true), x264, "short.mp4", 2, error, nullptr,
        true));
    // `EncodeMovie` returns false for a stop as it does for a failure, but after a stop the movie
    // is put in place.
    EXPECT_TRUE(QFileInfo::exists(out.filePath("short.mp4")));
}

/// PSNR of frame `index` of the movie, decoded by ffmpeg, against the pattern cropped to
/// the rendered size, and the ffprobe line of the movie.
QString probeAndCompare(EncodedMovieTest& test, const QString& path, int w, int h, int index)
{
    // The script decodes the whole movie, picks one frame and cuts off the added column and row
    // before comparing. It prints `psnr-ok` from 35 dB up, otherwise the figure. The lower bound
    // on the error avoids a division by zero when the frames are identical.
    QProcess python;
    python.start("/usr/bin/python3",
        {"-c",
            "import subprocess,sys,numpy as np\n"
            "p,w,h,i=sys.argv[1],int(sys.argv[2]),int(sys.argv[3]),int(sys.argv[4])\n"
            "info=subprocess.run(['ffprobe','-v','error','-count_frames','-select_streams','v:0','-show_entries',"
            "'stream=codec_name,width,height,r_frame_rate,nb_read_frames','-of','csv=p=0',p],capture_output=True,"
            "text=True).stdout.strip()\n"
            "raw=subprocess.run(['ffmpeg','-v','error','-i',p,'-f','rawvideo','-pix_fmt','rgb24','-'],"
            "capture_output=True).stdout\n"
            "W,H=w+(w&1),h+(h&1)\n"
            "f=np.frombuffer(raw,np.uint8).reshape(-1,H,W,3)[i,:h,:w].astype(float)\n"
            "x=np.arange(w);y=np.arange(h)[:,None]\n"
            "ref=np.stack([np.broadcast_to(40+(x*160)//w+i,(h,w)),np.broadcast_to(30+(y*180)//h,(h,w)),"
            "200-((x+y)*150)//(w+h)],-1).astype(float)\n"
            "mse=((f-ref)**2).mean()\n"
            "print(info, 'psnr-ok' if 10*np.log10(255*255/max(mse,1e-9))>=35 else 'psnr %.1f'%(10*np.log10(255*255/mse)))\n",
            path, QString::number(w), QString::number(h), QString::number(index)});
    EXPECT_TRUE(python.waitForFinished(120000));
    Q_UNUSED(test)
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed()
        + QString::fromUtf8(python.readAllStandardError()).left(300);
}

TEST_F(EncodedMovieTest, RealEncodersWriteMp4AndWebMOfTheEvenSize)
{
    QString error;
    ASSERT_TRUE(encode(movieOf(EMovieEncoder::X264, 641, 481, 30.0f, 90, true), VELMORA_X264_PROGRAM, "movie.mp4", 5,
        error))
        << error.toStdString();
    // The probe line reads codec, even width and height, frame rate, and the number of frames
    // actually decoded, here all 5.
    EXPECT_EQ(probeAndCompare(*this, out.filePath("movie.mp4"), 641, 481, 3), "h264,642,482,30/1,5 psnr-ok");
    ASSERT_TRUE(encode(movieOf(EMovieEncoder::Vpxenc, 641, 481, 25.0f, 90, true), VELMORA_VPXENC_PROGRAM, "clip.webm",
        5, error))
        << error.toStdString();
    // The argument list names no codec: Debian's vpxenc writes its default, VP9.
    EXPECT_EQ(probeAndCompare(*this, out.filePath("clip.webm"), 641, 481, 2), "vp9,642,482,25/1,5 psnr-ok");
    // Two passes of each left nothing but the movies.
    EXPECT_EQ(outputs(), (QStringList{"clip.webm", "movie.mp4"}));
}

TEST(RGBToYUV420p, EqualsTheFormulasAndFfmpegWithinTwo)
{
    QTemporaryDir dir;
    // The vector loops and the portable ones, over sizes that leave tails to each.
    for (const auto& [w, h, vector] : {std::tuple{641, 481, true}, std::tuple{641, 481, false}, std::tuple{1, 1, true},
             std::tuple{640, 480, true}, std::tuple{3, 2, true}, std::tuple{27, 5, true}, std::tuple{27, 5, false}}) {
        // The choice of loops is global and outlasts the loop body, so it is set for each size and
        // switched back on afterwards.
        exportengine::MovieFramesAvx2().enable(vector);
        QImage image(w, h, QImage::Format_RGB888);
        // The seed depends only on the size, so the vector and the portable run of one size get
        // the same picture, and a failure can be repeated.
        QRandomGenerator random(uint32_t(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 3 * w; ++x)
                image.scanLine(y)[x] = uchar(random.bounded(256));
        std::vector<unsigned char> yuv;
        exportengine::RGBToYUV420p(image, yuv);
        const int w2 = w + (w & 1);
        const int h2 = h + (h & 1);
        // One full plane and two quarter planes. A 1 x 1 picture is widened to 2 x 2 and gives 4 +
        // 1 + 1 = 6 bytes.
        ASSERT_EQ(yuv.size(), size_t(w2) * h2 * 3 / 2);
        QFile rgb(dir.filePath("in.rgb"));
        ASSERT_TRUE(rgb.open(QIODevice::WriteOnly));
        // Rows are written one by one to leave out QImage's padding: at width 27 a row has 81
        // bytes of pixels but takes 84.
        for (int y = 0; y < h; ++y)
            rgb.write(reinterpret_cast<const char*>(image.constScanLine(y)), 3 * w);
        rgb.close();
        QFile out(dir.filePath("out.yuv"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(yuv.data()), qint64(yuv.size()));
        out.close();
        QProcess python;
        // The reference repeats the last column and row for odd sizes, converts every pixel, and
        // only then averages the colour of each 2 x 2 block, cutting the remainder. The factors
        // are scaled by 8192: 135168 is 16 x 8192 plus half a unit for rounding, and 1052672 is
        // 128 x 8192 plus the same half. Averaging RGB first would round differently, and the test
        // demands equal bytes.
        python.start("/usr/bin/python3",
            {"-c",
                "import sys,numpy as np\n"
                "w,h=int(sys.argv[1]),int(sys.argv[2]);W,H=w+(w&1),h+(h&1)\n"
                "a=np.fromfile(sys.argv[3],np.uint8).reshape(h,w,3).astype(np.int64)\n"
                "a=np.pad(a,((0,H-h),(0,W-w),(0,0)),mode='edge')\n"
                "R,G,B=a[...,0],a[...,1],a[...,2]\n"
                "Y=(2104*R+4130*G+802*B+135168)>>13\n"
                "Cb=(3598*B-1214*R-2384*G+1052672)>>13\n"
                "Cr=(3598*R-3013*G-585*B+1052672)>>13\n"
                "q=lambda c:(c[0::2,0::2]+c[0::2,1::2]+c[1::2,0::2]+c[1::2,1::2])>>2\n"
                "ref=np.concatenate([Y.ravel(),q(Cb).ravel(),q(Cr).ravel()]).astype(np.uint8)\n"
                "got=np.fromfile(sys.argv[4],np.uint8)\n"
                "print(got.size==ref.size and bool((got==ref).all()))\n",
                QString::number(w), QString::number(h), rgb.fileName(), out.fileName()});
        ASSERT_TRUE(python.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "True")
            << w << "x" << h << (vector ? " vector" : " portable") << python.readAllStandardError().toStdString();
    }
    // Back to the vector loops, for the checks below and for later tests.
    exportengine::MovieFramesAvx2().enable(true);

    // Black and white, and a smooth picture against ffmpeg's own conversion.
    std::vector<unsigned char> yuv;
    QImage black(2, 2, QImage::Format_RGB888);
    black.fill(Qt::black);
    exportengine::RGBToYUV420p(black, yuv);
    // Black is 16 in brightness, not 0, and 128 stands for no colour. The order is four Y values,
    // then one Cb and one Cr.
    EXPECT_EQ(yuv, (std::vector<unsigned char>{16, 16, 16, 16, 128, 128}));
    QImage white(1, 1, QImage::Format_RGB888);
    white.fill(Qt::white);
    exportengine::RGBToYUV420p(white, yuv);
    // White gives (7036 x 255 + 135168) >> 13 = 235. The single pixel is repeated to fill the 2 x
    // 2 block.
    EXPECT_EQ(yuv, (std::vector<unsigned char>{235, 235, 235, 235, 128, 128}));
    // A picture that is not RGB888 is refused, and the buffer is emptied so that the result of the
    // previous call cannot be taken for this one.
    exportengine::RGBToYUV420p(QImage(4, 4, QImage::Format_ARGB32), yuv);
    EXPECT_TRUE(yuv.empty());

    const QImage smooth = pattern(640, 480, 0);
    exportengine::RGBToYUV420p(smooth, yuv);
    QFile rgb(dir.filePath("smooth.rgb"));
    ASSERT_TRUE(rgb.open(QIODevice::WriteOnly));
    // The picture can be written in one go because a row of 640 x 3 = 1920 bytes is a multiple of
    // 4 and has no padding.
    rgb.write(reinterpret_cast<const char*>(smooth.constBits()), smooth.sizeInBytes());
    rgb.close();
    QFile mine(dir.filePath("mine.yuv"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write(reinterpret_cast<const char*>(yuv.data()), qint64(yuv.size()));
    mine.close();
    QProcess python;
    // ffmpeg rounds in its own way, so differences of up to 2 are accepted. Both sides become
    // wider integers before the subtraction, as bytes would wrap. If ffmpeg fails, `check=True`
    // ends the script before it can print True.
    python.start("/usr/bin/python3",
        {"-c",
            "import subprocess,sys,numpy as np\n"
            "ref=subprocess.run(['ffmpeg','-v','error','-f','rawvideo','-pix_fmt','rgb24','-s','640x480','-i',"
            "sys.argv[1],'-f','rawvideo','-pix_fmt','yuv420p','-'],capture_output=True,check=True).stdout\n"
            "a=np.frombuffer(ref,np.uint8).astype(int);b=np.fromfile(sys.argv[2],np.uint8).astype(int)\n"
            "print(a.size==b.size and int(np.abs(a-b).max())<=2)\n",
            rgb.fileName(), mine.fileName()});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "True")
        << python.readAllStandardError().toStdString();
}

}  // namespace
