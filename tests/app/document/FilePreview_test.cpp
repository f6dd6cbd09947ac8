// File previews: one frame of a recording rendered by a pipeline of its own, from a path, a
// "file:" URL or a qzr package (with the palette its stored settings name), the recordings
// that give no picture, the output unit chosen, and the image provider's scaling.

#include "OstrixModel.h"

#include "FakeImagerFile.h"
#include "formats/QZRFileSystem.h"

#include "zvk/Guid.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using zvk::test::CFakeImagerFile;
using zvk::test::FakeCatalogue;

// Renders previews through OstrixModel::generateFilePreview and PreviewImageProvider and compares
// sizes, greyness and pixels, mostly against a reference preview of one FITS file made in SetUp.
// Sources are that file, copies and packages in a temporary folder, and fake recordings listed in
// a shared catalogue. A converter registered at program start reverses brightness, which makes the
// unit a preview was read in visible in its pixels. It is steered through two globals, which
// TearDown clears along with the catalogue so that no test sees another's setup.
const QString kFits = QStringLiteral(ZVK_TESTDATA_DIR "/files/fits/uint16.fits");

// ---- A converter for marked recordings ---------------------------------------------------

// Recordings with these AD bits are offered `g_offered` by the converter below; every other
// recording is left to the converters of the program.
constexpr int32_t kConvertedAdBits = 13;
// While this is empty the converter refuses every recording, so it stays out of the way of the
// tests that do not fill it.
std::vector<zvk::EUnit> g_offered;
// Gets one entry for each Init, so the last entry is the unit most recently asked for.
std::vector<zvk::EUnit> g_convertedTo;

// Output = 1000 - counts, so an image in a converted unit is the counts image reversed.
class CReversingConverter : public zvk::reduce::IConverter {
public:
    // Fixed, because the factory registration and id() must report the same value.
    static zvk::SGuid Id() { return zvk::CGUID::Create(0x5EE0F00D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }
    // Adds units for a recording only if its base unit is counts, it has source information, its
    // AD bits carry the mark and something is on offer. The check of info comes before adBits is
    // read, since info may be null. The offered units are appended, so whatever the caller's list
    // already holds stays.
    static bool Units(std::vector<zvk::EUnit>& units, zvk::EUnit base, zvk::reduce::CReduceObjectArray& records)
    {
        const auto info = records.GetSourceInfo(false);
        if (base != zvk::COUNTS || !info || info->adBits != kConvertedAdBits || g_offered.empty())
            return false;
        units.insert(units.end(), g_offered.begin(), g_offered.end());
        return true;
    }

    std::string name() override { return "PreviewTestConverter"; }
    zvk::SGuid id() override { return Id(); }
    // Notes the requested unit and leaves the real set-up to the base class, whose result is
    // passed on.
    bool Init(zvk::EUnit base, zvk::ETempType baseTemp, zvk::reduce::CReduceObjectArray& records, zvk::EUnit out,
        zvk::ETempType outTemp, unsigned int reserved) override
    {
        g_convertedTo.push_back(out);
        return IConverter::Init(base, baseTemp, records, out, outTemp, reserved);
    }
    bool isReversable() override { return true; }
    // Counts of 100 become 900 and 130 become 870, so the order of brightness turns round. Status
    // 0 is written for each value.
    bool BaseToOutput(float v, float& out, unsigned char& status, unsigned char) override
    {
        out = 1000.0f - v;
        status = 0;
        return true;
    }
    // The same formula undoes itself: 1000 - (1000 - v) is v.
    bool OutputToBase(float v, float& out, unsigned char& status, unsigned char) override
    {
        out = 1000.0f - v;
        status = 0;
        return true;
    }
    // The array form of the same formula. It takes 16-bit or float counts and writes floats; other
    // types return false before anything is written. The status array is optional and may be null.
    bool BaseToOutput(zvk::STypedData src, zvk::STypedData dst, unsigned char* status, unsigned int n) override
    {
        if (dst.type != zvk::Flt32 || (src.type != zvk::UInt16 && src.type != zvk::Flt32))
            return false;
        for (unsigned i = 0; i < n; ++i) {
            const float v = src.type == zvk::UInt16 ? static_cast<const uint16_t*>(src.data)[i]
                                                    : static_cast<const float*>(src.data)[i];
            static_cast<float*>(dst.data)[i] = 1000.0f - v;
            if (status)
                status[i] = 0;
        }
        return true;
    }
    uint8_t GuessPresetFromOutput(float) override { return 0; }
};

// Runs during static initialisation, before any test asks for a converter. SetUp checks the
// result, so a failed registration shows as itself and not as a wrong unit later.
const bool g_converterRegistered = zvk::reduce::CConverterFactory::Register<CReversingConverter>(
    "PreviewTestConverter", CReversingConverter::Id(), &CReversingConverter::Units);

// ---- Helpers -------------------------------------------------------------------------------

bool AllPixelsEqual(const QImage& image)
{
    // Compares with the top left pixel and leaves at the first difference. An image without pixels
    // counts as equal.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// True when red, green and blue agree in each pixel. A null image passes as well, so callers first
// make sure there is a picture.
bool IsGrey(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

// A recording of `frames` frames of 4 x 3 pixels, pixel (x, y) = 100 + 10 x + y, listed
// under `path` for the registry.
std::shared_ptr<CFakeImagerFile> AddRecording(const std::string& path, uint32_t frames)
{
    auto recording = std::make_shared<CFakeImagerFile>();
    auto& stream = recording->at(0);
    stream.w = 4;
    stream.h = 3;
    // One entry per frame, all with preset 0: the length of this vector is what gives the
    // recording its number of frames, and 0 makes an empty one.
    stream.presets = std::vector<int>(frames, 0);
    // The frame index is ignored, so all frames look alike. Values run from 100 at the top left to
    // 132 at pixel (3, 2).
    stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 100.0 + 10.0 * x + y; };
    FakeCatalogue()[path] = recording;
    return recording;
}

QString Id(const std::string& path) { return QString::fromStdString(path); }

class FilePreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_converterRegistered);
        ASSERT_TRUE(dir.isValid());
        // The registry builds the palette list the previews look stored names up in.
        registry = std::make_unique<OstrixModel>();
        // The reference other tests compare with. It comes from a file without stored settings, so
        // it shows the palette the pipeline picks by itself.
        fitsPreview = OstrixModel::generateFilePreview(kFits);
        ASSERT_FALSE(fitsPreview.isNull());
    }
    // These are globals that outlive the fixture. Units left on offer would reach any later
    // recording with the marked AD bits.
    void TearDown() override
    {
        FakeCatalogue().clear();
        g_offered.clear();
        g_convertedTo.clear();
    }

    // A package at `name` in the temporary folder holding a copy of the FITS file, with
    // `settings` as its settings stream (none when empty).
    QString MakePackage(const QString& name, const std::string& settings)
    {
        // The copy is made once and shared by the packages of a test, since QFile::copy refuses to
        // write over an existing file.
        const QString fits = dir.filePath(QStringLiteral("frames.fits"));
        if (!QFile::exists(fits))
            EXPECT_TRUE(QFile::copy(kFits, fits));
        const QString package = dir.filePath(name);
        EXPECT_TRUE(CQZRFileSystem::Create(package.toStdString(), {fits.toStdString()}, "frames.fits",
            reinterpret_cast<const uint8_t*>(settings.data()), static_cast<uint32_t>(settings.size()), {}));
        return package;
    }

    // Removes the folder and its files when destroyed. Being declared first it goes last, after
    // the registry.
    QTemporaryDir dir;
    std::unique_ptr<OstrixModel> registry;
    QImage fitsPreview;
};

TEST_F(FilePreviewTest, AFitsFileAndItsUrlGiveTheSameFirstFrame)
{
    EXPECT_EQ(fitsPreview.size(), QSize(5, 3));
    EXPECT_EQ(fitsPreview.format(), QImage::Format_RGB888);
    // An even image would make the later comparisons with this preview weak, since wrong frames or
    // swapped pixels could still match.
    EXPECT_FALSE(AllPixelsEqual(fitsPreview)) << "the frame's values spread over the palette";
    EXPECT_TRUE(IsGrey(fitsPreview)) << "the pipeline's own palette";

    EXPECT_EQ(OstrixModel::generateFilePreview(QUrl::fromLocalFile(kFits).toString()), fitsPreview);

    // A name that needs percent-encoding in its URL.
    const QString spaced = dir.filePath(QStringLiteral("a b%c.fits"));
    // The name holds a space and a percent sign, which the encoded URL writes as %20 and %25.
    // Decoding must happen exactly once: left out or done twice, it would not lead back to this
    // file.
    ASSERT_TRUE(QFile::copy(kFits, spaced));
    const QString url = QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(url.contains(QStringLiteral("%20")));
    EXPECT_EQ(OstrixModel::generateFilePreview(url), fitsPreview);
}

// Only "file:" in lower case makes the text a URL; anything else is a path, used as it is.
TEST_F(FilePreviewTest, AnIdentifierWithTheSchemeInCapitalsIsAPath)
{
    // Used as a path, this text names nothing that exists, so the result is null even though the
    // file behind it is there.
    EXPECT_TRUE(OstrixModel::generateFilePreview(QStringLiteral("FILE://") + kFits).isNull());

    // The current folder belongs to the whole process, so it is put back straight after the
    // preview. Otherwise later tests would run in a temporary folder that has been removed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QFile::copy(kFits, dir.filePath(QStringLiteral("FILE:frames.fits"))));
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const QImage image = OstrixModel::generateFilePreview(QStringLiteral("FILE:frames.fits"));
    QDir::setCurrent(previous);
    EXPECT_EQ(image, fitsPreview) << "read as the relative path it spells";
}

TEST_F(FilePreviewTest, RecordingsWithoutAPictureGiveANullImage)
{
    // Three different ways to fail: no frames at all, frames without source information, and
    // frames that are listed but cannot be read.
    AddRecording("/fake/preview/empty.rec", 0);
    AddRecording("/fake/preview/noinfo.rec", 2)->hasSourceInfo = false;
    AddRecording("/fake/preview/unreadable.rec", 2)->at(0).faults.frames = true;
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        // The inner scope closes the file, which writes the text out before a preview tries to
        // read it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a recording\n");
    }
    const QString cases[] = {
        Id("/fake/preview/empty.rec"),
        Id("/fake/preview/noinfo.rec"),
        Id("/fake/preview/unreadable.rec"),
        text,
        dir.filePath(QStringLiteral("missing.fits")),
        QString(),
        QStringLiteral("file:"),
    };
    PreviewImageProvider provider;
    for (const QString& id : cases) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(OstrixModel::generateFilePreview(id).isNull());
        // Starts at 7 x 7 so that 0 x 0 afterwards proves the provider wrote the size. The
        // requested 100 x 80 must not turn a null image into a blank one.
        QSize size(7, 7);
        EXPECT_TRUE(provider.requestImage(id, &size, QSize(100, 80)).isNull());
        EXPECT_EQ(size, QSize(0, 0));
    }
    // The same recordings made whole do give a picture: the cases above fail for the
    // reason each names.
    AddRecording("/fake/preview/whole.rec", 2);
    EXPECT_EQ(OstrixModel::generateFilePreview(Id("/fake/preview/whole.rec")).size(), QSize(4, 3));
}

TEST_F(FilePreviewTest, APackagePreviewsItsRecordingInThePaletteItsSettingsName)
{
    // A name has to match a palette exactly, including case, and has to sit under the root element
    // workspaceFileSettings. When the settings are unusable, the preview is still made and falls
    // back to the pipeline's own palette, which looks the same as Grayscale.
    struct SCase {
        const char* name;
        std::string settings;
        bool coloured;
    } const cases[] = {
        {"ironbow", "<workspaceFileSettings><palette name=\"Ironbow\"/></workspaceFileSettings>", true},
        {"grayscale", "<workspaceFileSettings><palette name=\"Grayscale\"/></workspaceFileSettings>", false},
        {"case", "<workspaceFileSettings><palette name=\"ironbow\"/></workspaceFileSettings>", false},
        {"unknown", "<workspaceFileSettings><palette name=\"No Such Palette\"/></workspaceFileSettings>", false},
        {"empty name", "<workspaceFileSettings><palette name=\"\"/></workspaceFileSettings>", false},
        {"other root", "<settings><palette name=\"Ironbow\"/></settings>", false},
        {"malformed", "<workspaceFileSettings><palette name=\"Ironbow\"", false},
        {"none", "", false},
    };
    int index = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name for each row, p0.qzr to p7.qzr, so no package is written over an earlier
        // one.
        const QString package = MakePackage(QStringLiteral("p%1.qzr").arg(index++), c.settings);
        const QImage image = OstrixModel::generateFilePreview(package);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(5, 3));
        if (c.coloured)
            EXPECT_FALSE(IsGrey(image));
        else
            EXPECT_EQ(image, fitsPreview) << "the pipeline's own palette";
        EXPECT_EQ(OstrixModel::generateFilePreview(QUrl::fromLocalFile(package).toString()), image);
    }
}

TEST_F(FilePreviewTest, AStoredPaletteAmongTheRecordsIsUsed)
{
    auto recording = AddRecording("/fake/preview/stored.rec", 1);
    // Adds a settings record to the recording's own records, so the palette name arrives without a
    // package. The plain recording has the same pixels and no such record, which leaves the record
    // as the only cause of the colour.
    recording->addRecords = [](zvk::reduce::CReduceObjectArray& records) {
        auto workspace = std::make_shared<zvk::reduce::CWorkspaceReduceObject>();
        workspace->xml = "<workspaceFileSettings><palette name=\"Ironbow\"/></workspaceFileSettings>";
        records.Add(workspace);
    };
    AddRecording("/fake/preview/plain.rec", 1);
    const QImage stored = OstrixModel::generateFilePreview(Id("/fake/preview/stored.rec"));
    const QImage plain = OstrixModel::generateFilePreview(Id("/fake/preview/plain.rec"));
    ASSERT_FALSE(stored.isNull());
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(IsGrey(plain));
    EXPECT_FALSE(IsGrey(stored));
}

// Reading the frame in a converted unit reverses it: the brightest pixel of the counts image
// becomes the darkest.
TEST_F(FilePreviewTest, ThePreviewPrefersTemperatureThenRgbAverageThenCounts)
{
    // The order of the offered units does not decide: factory temperature wins although it is
    // listed last and user temperature first. Radiance and object signal are passed over, which
    // leaves counts in the last row.
    struct SCase {
        const char* name;
        std::vector<zvk::EUnit> offered;  // besides the base unit, counts
        zvk::EUnit expected;
    } const cases[] = {
        {"factory temperature", {zvk::TEMPERATURE_USER, zvk::RADIANCE_FACTORY, zvk::TEMPERATURE_FACTORY},
            zvk::TEMPERATURE_FACTORY},
        {"user temperature", {zvk::RADIANCE_FACTORY, zvk::TEMPERATURE_USER}, zvk::TEMPERATURE_USER},
        {"rgb average", {zvk::RADIANCE_FACTORY, zvk::RGB_AVERAGE}, zvk::RGB_AVERAGE},
        {"counts", {zvk::RADIANCE_FACTORY, zvk::OBJECT_SIGNAL}, zvk::COUNTS},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the preview is made, because the converter reads it when it is asked
        // for its units. The clear below keeps the record to this row.
        g_offered = c.offered;
        g_convertedTo.clear();
        // Adding the same path again replaces the entry, so each row works on a new recording.
        AddRecording("/fake/preview/units.rec", 1)->at(0).adBits = kConvertedAdBits;
        const QImage image = OstrixModel::generateFilePreview(Id("/fake/preview/units.rec"));
        ASSERT_FALSE(image.isNull());
        // The preview is grey, so one channel stands for brightness. The counts here are 100 on
        // the left and 130 on the right; converted they are 900 and 870, and the left becomes the
        // brighter one.
        const int left = qRed(image.pixel(0, 0)), right = qRed(image.pixel(3, 0));
        if (c.expected == zvk::COUNTS) {
            EXPECT_LT(left, right);
            EXPECT_TRUE(g_convertedTo.empty()) << "counts are the recording's own unit";
        } else {
            EXPECT_GT(left, right);
            ASSERT_FALSE(g_convertedTo.empty());
            EXPECT_EQ(g_convertedTo.back(), c.expected);
        }
    }
}

TEST_F(FilePreviewTest, AColourRecordingShowsItsOwnColours)
{
    auto recording = AddRecording("/fake/preview/colour.rec", 1);
    auto& stream = recording->at(0);
    stream.type = zvk::RGB24;
    stream.base = zvk::RGB_24_BIT;
    // Values run from 10 to 72 and pixel (3, 2) holds 72. Spread over a palette, 10 would turn
    // black and 72 white, so the exact values expected below tell the two ways apart.
    stream.pixel = [](uint32_t, uint32_t x, uint32_t y) { return 10.0 + 20.0 * x + y; };
    const QImage image = OstrixModel::generateFilePreview(Id("/fake/preview/colour.rec"));
    ASSERT_FALSE(image.isNull());
    // Scaled through a palette the values would be spread over 0..255; in scale mode RGB
    // they stay as stored.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(10 + 20 * x + y, 10 + 20 * x + y, 10 + 20 * x + y)) << x << "," << y;
}

TEST_F(FilePreviewTest, ASuperframeRecordingWithOnlyIncompleteSuperframesStillPreviews)
{
    auto recording = AddRecording("/fake/preview/superframes.rec", 4);
    auto& stream = recording->at(0);
    // A superframe here needs presets 0 and 1, while the four frames all carry preset 0. None can
    // be completed, and the preview must still be made from what there is.
    stream.superframing = true;
    stream.available = {true, true, false, false, false, false, false, false};
    stream.superframeLength = 2;
    stream.presets = {0, 0, 0, 0};  // preset 1 never comes: every superframe lacks it
    const QImage image = OstrixModel::generateFilePreview(Id("/fake/preview/superframes.rec"));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(4, 3));
}

TEST_F(FilePreviewTest, TheProviderScalesOnlyToAFullRequestedSize)
{
    PreviewImageProvider provider;
    EXPECT_EQ(provider.imageType(), QQmlImageProviderBase::Image);
    EXPECT_EQ(provider.flags(), QQmlImageProviderBase::Flags());

    // Scaling needs both sides of the request above zero. With either one at 0 or below, the image
    // keeps its own 5 x 3 and that size is reported back.
    struct SCase {
        QSize requested;
        QSize expected;
    } const cases[] = {
        {QSize(100, 80), QSize(100, 80)},  // exactly, whatever the aspect ratio
        {QSize(2, 9), QSize(2, 9)},
        {QSize(100, 0), QSize(5, 3)},
        {QSize(0, 80), QSize(5, 3)},
        {QSize(-1, 80), QSize(5, 3)},
        {QSize(), QSize(5, 3)},
        {QSize(5, 3), QSize(5, 3)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.requested.width()) + "x" + std::to_string(c.requested.height()));
        // Default made and so invalid (-1 x -1), which means a matching value below was written by
        // the provider.
        QSize size;
        const QImage image = provider.requestImage(kFits, &size, c.requested);
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(size, c.expected);
        if (c.expected == fitsPreview.size())
            EXPECT_EQ(image, fitsPreview);
    }
    // The size pointer is optional, and a caller who does not need the size may pass null.
    EXPECT_EQ(provider.requestImage(kFits, nullptr, QSize(10, 6)).size(), QSize(10, 6));
    // Fast scaling repeats pixels: doubling keeps the corner pixel's colour.
    const QImage doubled = provider.requestImage(kFits, nullptr, QSize(10, 6));
    EXPECT_EQ(doubled.pixel(0, 0), fitsPreview.pixel(0, 0));
    // At twice the size a pixel comes from half its coordinates, rounded down: (9, 5) comes from
    // (4, 2), the bottom right corner of the 5 x 3 image. Smooth scaling could blend neighbours
    // instead.
    EXPECT_EQ(doubled.pixel(9, 5), fitsPreview.pixel(4, 2));
}

}  // namespace
