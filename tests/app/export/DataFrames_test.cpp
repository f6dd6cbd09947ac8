// The data formats: scaling to 16 bits (clipped at both ends of the 16-bit range), the
// samples each format writes and when the frame is written without a copy, and the PNG,
// TIFF and CSV files as outside readers (PIL with numpy, tiffinfo, Python's csv) see them.

#include "export/engine/DataFrames.h"

#include "RunPython.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

using exporttest::python;
using M = ExportTypes;

// Wraps a vector as a frame without copying, so the vector must outlive the view and must not be
// resized meanwhile. The length should be a multiple of `width`, and `type` must match `T`, as
// neither is checked. Six floats at width 3 give height 2, rows of 12 bytes and a plane of 24.
template <typename T>
zvk::TypedImageView viewOf(std::vector<T>& pixels, zvk::EDataType type, uint64_t width)
{
    const uint64_t height = pixels.size() / width;
    return {type, pixels.data(), width, height, 1, width * sizeof(T), height * width * sizeof(T)};
}

// Returns what the program printed on its standard output. One that does not start yields an empty
// string, which fails the callers' checks for text that must be present.
QString tool(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Writes one plane exactly as it lies in memory. The Python side reshapes the bytes by width and
// height alone, so the rows must have no padding.
void saveRaw(const QString& path, const zvk::TypedImageView& view)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(static_cast<const char*>(view.data), qint64(view.planeStride));
}

TEST(DataFramesTest, ScalingClipsAtBothEnds)
{
    // Each case runs once as float and once as double, so the expected value must hold for both.
    // Fractions are cut, not rounded (1.99 gives 1), and 655.36 x 100 is about 65536, just past
    // the top, so it gives 65535.
    struct Case {
        double value;
        float factor;
        uint16_t expected;
    };
    const Case cases[] = {
        {300.25, 100.0f, 30025}, {-0.5, 100.0f, 0}, {-1.0, 1.0f, 0}, {70000.0, 1.0f, 65535},
        {655.36, 100.0f, 65535}, {1.99, 1.0f, 1}, {-0.99, 1.0f, 0}, {-3e9, 1.0f, 0}, {3e9, 1.0f, 65535},
        {std::numeric_limits<double>::quiet_NaN(), 1.0f, 0}, {0.0, 100.0f, 0}, {65535.0, 1.0f, 65535},
        {-std::numeric_limits<double>::infinity(), 1.0f, 0}, {std::numeric_limits<double>::infinity(), 1.0f, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        float f = float(c.value);
        double d = c.value;
        // No case expects 7, so an output that was never written shows up as a mismatch.
        uint16_t out = 7;
        exportengine::ScaleArray(&out, {&f, zvk::Flt32}, 1, c.factor);
        EXPECT_EQ(out, c.expected);
        out = 7;
        exportengine::ScaleArray(&out, {&d, zvk::Flt64}, 1, c.factor);
        EXPECT_EQ(out, c.expected);
    }
    // Wide integers must be clipped, not wrapped: 5 x 2 is 10, while 70000 x 2 and the largest
    // 64-bit value both end at 65535.
    std::vector<uint64_t> big{5, 70000, UINT64_MAX};
    std::vector<uint16_t> out(3);
    exportengine::ScaleArray(out.data(), {big.data(), zvk::UInt64}, 3, 2.0f);
    EXPECT_EQ(out, (std::vector<uint16_t>{10, 65535, 65535}));
    // Only two samples are converted here, so the third output still holds its earlier value and
    // is not compared.
    std::vector<int8_t> small{-2, 3};
    exportengine::ScaleArray(out.data(), {small.data(), zvk::Int8}, 2, 10.0f);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 30);
    // A plain cast to 16 bits would keep the low bits and give 61072, 65535 and 0 here, so each of
    // the three values tells clipping from wrapping.
    std::vector<int32_t> negative{-70000, -1, 65536};
    exportengine::ScaleArray(out.data(), {negative.data(), zvk::Int32}, 3, 1.0f);
    EXPECT_EQ(out, (std::vector<uint16_t>{0, 0, 65535}));
    // This value is above the largest signed 32-bit number. Read as signed it would be negative
    // and come out as 0 instead of 65535.
    std::vector<uint32_t> wide{4000000000u};
    exportengine::ScaleArray(out.data(), {wide.data(), zvk::UInt32}, 1, 1.0f);
    EXPECT_EQ(out[0], 65535);
    // RGB24 is not scaled: the call leaves the output as it was, so the 9 stays.
    out[0] = 9;
    exportengine::ScaleArray(out.data(), {wide.data(), zvk::RGB24}, 1, 1.0f);
    EXPECT_EQ(out[0], 9);
}

TEST(DataFramesTest, TheVectorAndPortableLoopsScaleAndClampAlike)
{
    // Two whole groups of 16 and a tail, edges spread over every lane.
    const float edges[] = {300.25f, -0.5f, -1.0f, 70000.0f, 655.36f, 1.99f, -3e9f, 3e9f,
        std::numeric_limits<float>::quiet_NaN(), 0.0f, -2147483648.0f / 100.0f, 655.35f, -655.36f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 123.456f, -21474836.0f};
    // 37 is 16 + 16 + 5. There are 17 edge values and a step of 7 shares no factor with 17, so any
    // 17 neighbours hold every edge once. Each edge therefore occurs at least twice, the second
    // time one lane further on.
    std::vector<float> in(37);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = edges[(i * 7) % std::size(edges)];
    std::vector<uint16_t> expected(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const float product = in[i] * 100.0f;
        // The upper limit is tested before the cast, so only products below 65535 are converted to
        // an integer. NaN fails both comparisons and ends as 0, and the infinities never reach the
        // cast.
        expected[i] = product >= 65535.0f ? 65535 : product > 0.0f ? uint16_t(int32_t(product)) : 0;
    }
    // The counts formats clamp the same way without the factor.
    std::vector<uint16_t> clamped(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        clamped[i] = in[i] >= 65535.0f ? 65535 : in[i] > 0.0f ? uint16_t(int32_t(in[i])) : 0;
    // The whole vector is passed as a single row of 37 samples, so the tail is met here too.
    const zvk::TypedImageView frame = viewOf(in, zvk::Flt32, unsigned(in.size()));
    for (const bool avx2 : {true, false}) {
        SCOPED_TRACE(avx2 ? "vector loops" : "portable loops");
        // The setting is global and lasts until it is changed, so both rounds set it explicitly.
        exportengine::EnableScaleArrayAvx2(avx2);
        std::vector<uint16_t> scaled(in.size());
        exportengine::ScaleArray(scaled.data(), {in.data(), zvk::Flt32}, unsigned(in.size()), 100.0f);
        EXPECT_EQ(scaled, expected);
        zvk::TypedImage scratch;
        zvk::TypedImageView samples;
        ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_PNG_DATA_COUNTS, frame, 1, scratch, samples));
        const auto* u16 = static_cast<const uint16_t*>(samples.data);
        EXPECT_EQ(std::vector<uint16_t>(u16, u16 + in.size()), clamped);
    }
    // Puts the vector loops back on for the tests that run after this one.
    exportengine::EnableScaleArrayAvx2(true);
}

// `samples` points either into the frame itself or into `scratch`, and owns neither. It is good
// only while the frame lives and until `scratch` is written again.
TEST(DataFramesTest, EachFormatGetsItsSamplesAndMatchingFramesAreNotCopied)
{
    std::vector<uint16_t> counts{1, 2, 3, 4, 5, 6};
    std::vector<float> kelvin{-5.0f, 301.7f, 70000.0f, NAN, 0.4f, 65535.0f};
    std::vector<double> doubles{1.5, -2.25, 1e10, 4, 5, 6};
    zvk::TypedImage scratch;
    zvk::TypedImageView samples;

    ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_PNG_DATA_COUNTS, viewOf(counts, zvk::UInt16, 3), 1, scratch, samples));
    // Unpadded 16-bit counts already have the layout the format needs, so the same pointer comes
    // back.
    EXPECT_EQ(samples.data, counts.data());
    ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_TIFF_DATA_COUNTS, viewOf(kelvin, zvk::Flt32, 3), 1, scratch, samples));
    const void* buffer = scratch.data;
    EXPECT_EQ(samples.data, buffer);
    const auto* u16 = static_cast<const uint16_t*>(samples.data);
    // Kelvin values are cut to whole numbers and clipped: 301.7 gives 301, 0.4 and -5 give 0,
    // 70000 gives 65535, and NaN gives 0.
    EXPECT_EQ(std::vector<uint16_t>(u16, u16 + 6), (std::vector<uint16_t>{0, 301, 65535, 0, 0, 65535}));
    ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_PNG_DATA_SCALED, viewOf(counts, zvk::UInt16, 3), 100, scratch, samples));
    EXPECT_EQ(scratch.data, buffer);  // the run's buffer is reused
    // `u16` still points into the reused buffer, so it now shows the new samples: 6 x 100 = 600.
    EXPECT_EQ(u16[5], 600);

    // This format keeps floats as they are, so a float frame is not copied.
    ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_TIFF_DATA, viewOf(kelvin, zvk::Flt32, 2), 1, scratch, samples));
    EXPECT_EQ(samples.data, kelvin.data());
    // Doubles are narrowed to 32-bit floats in `scratch`, with the frame's width kept.
    ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_TIFF_DATA, viewOf(doubles, zvk::Flt64, 2), 1, scratch, samples));
    EXPECT_EQ(samples.type, zvk::Flt32);
    EXPECT_EQ(samples.width, 2u);
    EXPECT_FLOAT_EQ(static_cast<const float*>(samples.data)[1], -2.25f);

    // Rows with padding are packed for the writers.
    std::vector<uint16_t> padded{1, 2, 99, 3, 4, 99};
    // A row holds 2 samples but takes 6 bytes, so the third, 99, is padding. Had the frame been
    // passed on as it is, its first four samples would read 1, 2, 99, 3.
    zvk::TypedImageView strided{zvk::UInt16, padded.data(), 2, 2, 1, 6, 12};
    ASSERT_TRUE(exportengine::DataSamples(M::FORMAT_PNG_DATA_COUNTS, strided, 1, scratch, samples));
    // The pointer is taken afresh because `scratch` has held float samples since the last use.
    u16 = static_cast<const uint16_t*>(samples.data);
    EXPECT_EQ(std::vector<uint16_t>(u16, u16 + 4), (std::vector<uint16_t>{1, 2, 3, 4}));

    // CSV is not served by this function, and neither is an empty view. Both are reported by the
    // return value.
    EXPECT_FALSE(exportengine::DataSamples(M::FORMAT_CSV, viewOf(counts, zvk::UInt16, 3), 1, scratch, samples));
    EXPECT_FALSE(exportengine::DataSamples(M::FORMAT_PNG_DATA_COUNTS, zvk::TypedImageView{}, 1, scratch, samples));
}

class DataFilesTest : public ::testing::Test {
protected:
    // 641 x 481 uint16 counts and float temperatures; odd sizes catch row mix-ups.
    void SetUp() override
    {
        counts.resize(641 * 481);
        kelvin.resize(641 * 481);
        for (size_t i = 0; i < counts.size(); ++i) {
            // One row down is 641 x 37 = 23717 further on, modulo 65536, so neighbouring rows
            // differ and a shifted row cannot pass as the right one.
            counts[i] = uint16_t((i * 37) % 65536);
            // Steps of 1/8 from 250 to 374.875 are exact in a float, so the files can be compared
            // for equality.
            kelvin[i] = 250.0f + float(i % 1000) / 8.0f;
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    std::vector<uint16_t> counts;
    std::vector<float> kelvin;
    QTemporaryDir dir;
};

TEST_F(DataFilesTest, A16BitPngReadsBackEqualToTheFrame)
{
    const zvk::TypedImageView frame = viewOf(counts, zvk::UInt16, 641);
    ASSERT_TRUE(exportengine::WriteDataPng(path("run_0.png").toStdString(), frame));
    saveRaw(path("frame.raw"), frame);
    // The image is converted to 16 bits because PIL may open such a PNG with wider integers. The
    // shape is printed rows first, so swapped dimensions fail as well.
    EXPECT_EQ(python("import sys,numpy as np\nfrom PIL import Image\n"
                     "a=np.array(Image.open(sys.argv[1])).astype(np.uint16)\n"
                     "b=np.fromfile(sys.argv[2],dtype='<u2').reshape(481,641)\n"
                     "print(a.shape, (a==b).all())\n",
                  {path("run_0.png"), path("frame.raw")}),
        "(481, 641) True");

    // The folder does not exist and the writer must not create it: the call fails and leaves no
    // file.
    EXPECT_FALSE(exportengine::WriteDataPng(path("gone/run.png").toStdString(), frame));
    EXPECT_FALSE(QFile::exists(path("gone/run.png")));
    // A folder already sits where the file should go. The write must fail and leave the folder in
    // place.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    EXPECT_FALSE(exportengine::WriteDataPng(path("taken.png").toStdString(), frame));
    EXPECT_TRUE(QFileInfo(path("taken.png")).isDir());
}

TEST_F(DataFilesTest, TiffPagesCarryTheirTypeAndReadBackEqual)
{
    const zvk::TypedImageView floats = viewOf(kelvin, zvk::Flt32, 641);
    ASSERT_TRUE(exportengine::WriteDataTiff(path("t32.tif").toStdString(), floats));
    const QString info = tool("/usr/bin/tiffinfo", {path("t32.tif")});
    EXPECT_TRUE(info.contains("Image Width: 641 Image Length: 481")) << info.toStdString();
    EXPECT_TRUE(info.contains("Bits/Sample: 32")) << info.toStdString();
    EXPECT_TRUE(info.contains("Sample Format: IEEE floating point")) << info.toStdString();
    // The file is a classic TIFF with a single page.
    EXPECT_FALSE(info.contains("BigTIFF")) << info.toStdString();
    EXPECT_EQ(info.count("TIFF Directory"), 1);
    saveRaw(path("kelvin.raw"), floats);
    // The printed type shows that the floats were stored as 32-bit floats. Plain equality works
    // because the frame has no NaN, which would not equal itself.
    EXPECT_EQ(python("import sys,numpy as np\nfrom PIL import Image\n"
                     "a=np.array(Image.open(sys.argv[1]))\n"
                     "b=np.fromfile(sys.argv[2],dtype='<f4').reshape(481,641)\n"
                     "print(a.dtype, (a==b).all())\n",
                  {path("t32.tif"), path("kelvin.raw")}),
        "float32 True");

    ASSERT_TRUE(exportengine::WriteDataTiff(path("t16.tif").toStdString(), viewOf(counts, zvk::UInt16, 641)));
    const QString info16 = tool("/usr/bin/tiffinfo", {path("t16.tif")});
    EXPECT_TRUE(info16.contains("Bits/Sample: 16")) << info16.toStdString();
    // The 16-bit page must not be marked as floating point, or readers would misread its bits.
    EXPECT_FALSE(info16.contains("IEEE")) << info16.toStdString();

    EXPECT_FALSE(exportengine::WriteDataTiff(path("gone/t.tif").toStdString(), floats));
    EXPECT_FALSE(QFile::exists(path("gone/t.tif")));
}

TEST_F(DataFilesTest, CsvCellsAreNumbersInRowsEndedByCrLf)
{
    // These are the first 3072 values laid out anew as 48 rows of 64, not a corner of the large
    // frame.
    std::vector<float> small(kelvin.begin(), kelvin.begin() + 64 * 48);
    // Adds a negative value and a zero. The comparison below has no absolute tolerance, so the
    // zero must read back as exactly 0.
    small[5] = -0.2f;
    small[6] = 0.0f;
    const std::string header = "Units = Temperature (K)\r\n\r\n";
    ASSERT_TRUE(exportengine::WriteFrameCsv(path("f.csv").toStdString(), header, viewOf(small, zvk::Flt32, 64)));
    QFile file(path("f.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("Units = Temperature (K)\r\n\r\n2.500000e+02,2.501250e+02,"));
    // 48 rows and the two line ends of the header. The next check, equal counts, shows that no
    // line ends in a bare LF.
    EXPECT_EQ(text.count("\r\n"), 48 + 2);
    EXPECT_EQ(text.count("\n"), text.count("\r\n"));
    saveRaw(path("small.raw"), viewOf(small, zvk::Flt32, 64));
    // The reader returns the blank header line as an empty row, so `[2:]` drops exactly the
    // header. Cells have seven significant digits, which is why the comparison allows a relative
    // difference of 1e-6.
    EXPECT_EQ(python("import sys,csv,numpy as np\n"
                     "rows=list(csv.reader(open(sys.argv[1],newline='')))[2:]\n"
                     "a=np.array([[float(c) for c in r] for r in rows],dtype=np.float32)\n"
                     "b=np.fromfile(sys.argv[2],dtype='<f4').reshape(48,64)\n"
                     "print(a.shape, np.allclose(a,b,rtol=1e-6,atol=0))\n",
                  {path("f.csv"), path("small.raw")}),
        "(48, 64) True");
    EXPECT_FALSE(exportengine::WriteFrameCsv(path("gone/f.csv").toStdString(), "", viewOf(small, zvk::Flt32, 64)));
}

}  // namespace
