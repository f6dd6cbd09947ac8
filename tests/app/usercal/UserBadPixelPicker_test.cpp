// The bad-pixel picker: what beginning, toggling and undoing an edit do to the correction
// records (a table of record layouts), the flags and replacement maps beside a numpy
// reference, and the picker on a real document's worker with its view.

#include "usercal/BadPixelRecords.h"
#include "usercal/UserBadPixelPickerModel.h"

#include "alignment/PythonCheck.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "imageview/RoiImageView.h"
#include "plots/PlotDocuments.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using zvk::reduce::CCorrectionReduceObject;
using zvk::reduce::CReduceObjectArray;
using usercal::SBadPixelListed;

// Exercises bad-pixel editing at two levels. The first tests call the editing functions on a bare
// record array, and snapshots taken by value before and after show what an edit changed and
// whether undoing it brought the records back. The later tests drive the picker as a user would,
// through key events sent to its view, and read the outcome from the document's worker, which owns
// the live records. At both levels an edit must begin before it can be undone, and it keeps to the
// presets chosen at that moment.
constexpr uint32_t kWidth = 6;
constexpr uint32_t kHeight = 4;

// Declares the image size that records are measured against: a correction record of another size
// stays out of the edit. Both sides must fit in 16 bits because of the casts.
void addSourceInfo(CReduceObjectArray& records, uint32_t width, uint32_t height)
{
    auto info = std::make_shared<zvk::reduce::CSourceInfoReduceObject>();
    info->imageWidth = static_cast<uint16_t>(width);
    info->imageHeight = static_cast<uint16_t>(height);
    info->valid = true;
    records.Add(info);
}

// A record of `preset` (-1: all presets) with the tables asked for and bad pixels at `bad`.
std::shared_ptr<CCorrectionReduceObject> correction(int preset, uint8_t tables, std::vector<QPoint> bad = {},
                                                    uint32_t width = kWidth, uint32_t height = kHeight)
{
    auto record = std::make_shared<CCorrectionReduceObject>();
    record->Create(width, height, preset, tables);
    // Flags are stored row by row, so (3, 2) at width 6 is element 2 * 6 + 3 = 15. The points must
    // lie inside the record, and `tables` needs bit 4 for the flags to be there. The replacement
    // map is not touched here.
    for (const QPoint& p : bad)
        record->badPixelFlags[p.y() * width + p.x()] = 1;
    // One gain that stands out, so an edit that rebuilt the gains instead of keeping them would
    // show in the snapshots.
    if (tables & CCorrectionReduceObject::TABLE_GAINS)
        record->gains[1] = 1.5f;
    record->valid = true;
    return record;
}

// Everything a record holds, for comparing before and after.
struct SRecordImage {
    uint8_t preset;
    bool valid;
    uint32_t version, width, height;
    uint8_t tables;
    std::vector<float> gains;
    std::vector<int16_t> offsets;
    std::vector<uint8_t> flags;
    std::vector<uint32_t> map;
    // Compares contents and not identity: a record replaced by an equal copy still counts as
    // restored.
    bool operator==(const SRecordImage&) const = default;
};

// Copies the correction records out in array order and skips other kinds, such as the source info.
// A record that was added, lost or moved therefore makes two snapshots differ, just as a changed
// value does.
std::vector<SRecordImage> image(const CReduceObjectArray& records)
{
    std::vector<SRecordImage> result;
    for (uint32_t i = 0; i < records.GetSize(); ++i) {
        const auto r = std::dynamic_pointer_cast<CCorrectionReduceObject>(records.GetAt(i));
        if (r)
            result.push_back({r->preset, r->valid, r->version, r->width, r->height, r->tables, r->gains, r->offsets,
                              r->badPixelFlags, r->badPixelMap});
    }
    return result;
}

struct SBeginCase {
    const char* what;
    int activePreset;
    // A function rather than a list, so the records are built when the loop reaches the case and
    // no case sees records another one has edited.
    std::vector<std::shared_ptr<CCorrectionReduceObject>> (*records)();
    // The flag in an entry means partial: {1, 1, false} is bad in both presets, {3, 2, true} in
    // just one of them.
    std::vector<SBadPixelListed> listed;
    // Per preset 0 and 1 after beginning: -1 no own record, else its tables.
    int tables0, tables1;
};

// Beginning adds the flags table, bit 4, to what a preset already has: tables 3 become 7, and a
// preset without a record ends with 4. In the last case the 3 x 2 record keeps its tables 7 but
// has no say in the list, so (5, 3) counts as full although preset 1 alone flags it.
const SBeginCase kBeginCases[] = {
    {"all presets: bad in one is partial, in both full, in none unlisted", -1,
     [] {
         return std::vector{correction(0, 4, {{1, 1}}), correction(1, 4, {{1, 1}, {3, 2}})};
     },
     {{1, 1, false}, {3, 2, true}}, 4, 4},
    {"a preset without a record gets an all-good record of its own", 0,
     [] { return std::vector<std::shared_ptr<CCorrectionReduceObject>>{}; }, {}, 4, -1},
    {"gains and offsets are kept beside the new flags", 1, [] { return std::vector{correction(1, 3)}; }, {}, -1, 7},
    {"an all-presets record is not the preset's own", 0, [] { return std::vector{correction(-1, 4, {{2, 2}})}; }, {},
     4, -1},
    {"a record of another size is neither listed nor edited", -1,
     [] { return std::vector{correction(0, 7, {{0, 0}}, 3, 2), correction(1, 4, {{5, 3}})}; }, {{5, 3, false}}, 7,
     4},
};

TEST(BadPixelRecordsTest, BeginningAndUndoingAnEditRestoresTheRecordsExactly)
{
    for (const SBeginCase& c : kBeginCases) {
        SCOPED_TRACE(c.what);
        CReduceObjectArray records;
        addSourceInfo(records, kWidth, kHeight);
        for (const auto& r : c.records())
            records.Add(r);
        const auto before = image(records);
        // With mask 0x3, -1 gives presets 0 and 1, while 0 or 1 gives that preset alone.
        const std::vector<int> presets = usercal::BadPixelPresets(c.activePreset, 0x3);
        usercal::SBadPixelUndo undo;
        EXPECT_EQ(usercal::BeginBadPixelEdit(records, presets, undo), c.listed);
        const int expected[2] = {c.tables0, c.tables1};
        for (int p = 0; p < 2; ++p) {
            const auto own = records.GetCorrection(static_cast<uint8_t>(p), false);
            // An all-presets record must not pass for the preset's own, so the preset number is
            // compared too.
            const int tables = own && own->preset == p ? own->tables : -1;
            EXPECT_EQ(tables, expected[p]) << "preset " << p;
        }
        // Every pixel listed or not, toggled, then all undone.
        usercal::ToggleBadPixel(records, presets, 4, 1, true);
        usercal::ToggleBadPixel(records, presets, 1, 1, false);
        // Undo gets the same presets as the beginning, because the saved state belongs to them.
        usercal::RestoreBadPixelRecords(records, presets, undo);
        // The number of records counts as well: one that beginning added has to be gone again.
        EXPECT_TRUE(image(records) == before);
    }
}

TEST(BadPixelRecordsTest, AnEmptyImageListsNothingAndPixelsOutsideChangeNothing)
{
    CReduceObjectArray records;
    addSourceInfo(records, 0, 0);
    usercal::SBadPixelUndo undo;
    EXPECT_TRUE(usercal::BeginBadPixelEdit(records, {0}, undo).empty());

    CReduceObjectArray sized;
    addSourceInfo(sized, kWidth, kHeight);
    sized.Add(correction(0, 4));
    const auto before = image(sized);
    // The nearest points outside each edge. Without a range check (6, 0) would land on element 6,
    // which is pixel (0, 1), and (0, 4) on element 24, one past the end.
    for (const QPoint p : {QPoint(-1, 0), QPoint(0, -1), QPoint(kWidth, 0), QPoint(0, kHeight)})
        usercal::ToggleBadPixel(sized, {0}, p.x(), p.y(), true);
    EXPECT_TRUE(image(sized) == before);
    // A negative preset stands for the whole mask: 0x05 has bits 0 and 2 set. A preset named
    // outright is taken as it is, so 3 is returned although its bit is clear.
    EXPECT_EQ(usercal::BadPixelPresets(-2, 0x05), (std::vector<int>{0, 2}));
    EXPECT_EQ(usercal::BadPixelPresets(3, 0x05), (std::vector<int>{3}));
}

TEST(BadPixelRecordsTest, TogglesWriteFlagsAndMapsAsNumpyComputesThem)
{
    CReduceObjectArray records;
    addSourceInfo(records, kWidth, kHeight);
    records.Add(correction(0, 4));
    records.Add(correction(1, 4));
    usercal::SBadPixelUndo undo;
    usercal::BeginBadPixelEdit(records, {0, 1}, undo);
    // (0, 0) has nothing above or to its left and takes (0, 1), element 6. (3, 1) takes the pixel
    // above, element 3, and (5, 3) likewise element 17.
    const QPoint marks[] = {{0, 0}, {3, 1}, {5, 3}, {2, 2}};
    for (const QPoint& p : marks)
        usercal::ToggleBadPixel(records, {0, 1}, p.x(), p.y(), true);
    // Clearing a mark must also put its map entry back to its own index, here 2 * 6 + 2 = 14. The
    // reference never marks this pixel.
    usercal::ToggleBadPixel(records, {0, 1}, 2, 2, false);

    // Isolated bad pixels take their first good neighbour: up, left, down, right, then the
    // diagonals.
    const QString reference = RunPython(QStringLiteral(R"(
import numpy as np
w, h = 6, 4
flags = np.zeros((h, w), np.uint8)
for x, y in [(0, 0), (3, 1), (5, 3)]:
    flags[y, x] = 1
m = np.arange(w * h, dtype=np.uint32).reshape(h, w)
steps = [(0, -1), (-1, 0), (0, 1), (1, 0), (-1, -1), (1, -1), (-1, 1), (1, 1)]
for y, x in zip(*np.nonzero(flags)):
    for dx, dy in steps:
        u, v = x + dx, y + dy
        if 0 <= u < w and 0 <= v < h and flags[v, u] == 0:
            m[y, x] = v * w + u
            break
print(' '.join(map(str, flags.ravel())))
print(' '.join(map(str, m.ravel())))
)"));
    const QStringList lines = reference.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops here if python printed something else, since both lines are indexed below.
    ASSERT_EQ(lines.size(), 2) << reference.toStdString();
    std::vector<uint8_t> flags;
    std::vector<uint32_t> map;
    for (const QString& v : lines[0].split(QLatin1Char(' ')))
        flags.push_back(static_cast<uint8_t>(v.toUInt()));
    for (const QString& v : lines[1].split(QLatin1Char(' ')))
        map.push_back(v.toUInt());
    for (int p = 0; p < 2; ++p) {
        const auto record = records.GetCorrection(static_cast<uint8_t>(p), false);
        EXPECT_EQ(record->badPixelFlags, flags) << "preset " << p;
        EXPECT_EQ(record->badPixelMap, map) << "preset " << p;
    }
}

// The picker over a document whose worker holds the records, with a view of its own.
class UserBadPixelPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto recording = zvk::test::AddFakeRecording("/fake/picker/a.rec", 3);
        recording->at(0).available = {true, true, false, false, false, false, false, false};
        recording->at(0).presets = {0, 1, 0};
        recording->addRecords = [](CReduceObjectArray& records) {
            records.Add(correction(0, 7, {{1, 1}}, zvk::test::kFixtureWidth, zvk::test::kFixtureHeight));
            records.Add(correction(1, 4, {{1, 1}, {4, 2}}, zvk::test::kFixtureWidth, zvk::test::kFixtureHeight));
        };
        document = zvk::test::OpenFakeDocument("/fake/picker/a.rec");
        // Picking with preset -1 covers the available presets, so both must be known before a test
        // begins.
        ASSERT_TRUE(zvk::test::WaitUntil([&] { return document->availablePresets() == 0x3; }));
        document->setActivePreset(-1);
        picker.setDocumentModel(document.get());
        picker.setRoiImageView(&view);
    }
    void TearDown() override
    {
        // The document goes while the view and the picker still exist. Objects waiting for
        // deleteLater are then freed by hand, as no event loop runs between tests, and the shared
        // catalogue is emptied last.
        document.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        zvk::test::FakeCatalogue().clear();
    }
    // The document's correction records as the worker holds them.
    std::vector<SRecordImage> records()
    {
        DocumentModelWorker* worker = document->worker();
        // The snapshot is taken by the worker and handed back by value, so the test never reads
        // records the worker may be changing.
        auto future = worker->run([worker] { return image(*worker->reduceObjects()); });
        // The request's promise starts only when the worker reaches it.
        EXPECT_TRUE(zvk::test::WaitUntil([&] { return future.isFinished(); }));
        // Asking an unfinished future for its result would block, so a timeout yields an empty
        // list instead.
        return future.isFinished() ? future.result() : std::vector<SRecordImage>();
    }
    void key(int code)
    {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        // sendEvent returns after the view has handled the key, and needs neither focus nor a
        // shown window.
        QCoreApplication::sendEvent(&view, &press);
    }
    // Moves the picker cursor with the arrow keys and presses Space there.
    void toggleAt(int x, int y)
    {
        // The target must be a pixel the cursor can reach, otherwise these loops never end.
        while (view.badPixelCursor().x() < x)
            key(Qt::Key_Right);
        while (view.badPixelCursor().x() > x)
            key(Qt::Key_Left);
        while (view.badPixelCursor().y() < y)
            key(Qt::Key_Down);
        while (view.badPixelCursor().y() > y)
            key(Qt::Key_Up);
        key(Qt::Key_Space);
    }
    bool enable()
    {
        // Picking may start later than this call returns, hence the wait.
        picker.setEnabled(true);
        return zvk::test::WaitUntil([&] { return picker.enabled(); });
    }
    // Flag (x, y) of presets 0 and 1 as the worker holds them, once it has caught up.
    std::pair<int, int> flagsAt(int x, int y)
    {
        const auto now = records();
        const size_t i = static_cast<size_t>(y) * zvk::test::kFixtureWidth + x;
        return {now.at(0).flags.at(i), now.at(1).flags.at(i)};
    }

    // Members are destroyed in reverse order, so the picker goes before the view it was given.
    std::unique_ptr<DocumentModel> document;
    RoiImageView view;
    UserBadPixelPickerModel picker;
};

TEST_F(UserBadPixelPickerTest, ListsTogglesAndDiscardsOverTheWorkersRecords)
{
    QImage frame(zvk::test::kFixtureWidth, zvk::test::kFixtureHeight, QImage::Format_RGB32);
    frame.fill(Qt::black);
    view.setImage(frame);
    const auto before = records();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_TRUE(enable());
    using Info = RoiImageView::BadPixelInfo;
    EXPECT_EQ(view.badPixels(), (QList<Info>{{1, 1, false}, {4, 2, true}})) << "full blue, partial orange";

    // The presets were fixed when picking began: a later single preset changes nothing.
    document->setActivePreset(0);
    struct SToggle {
        const char* what;
        int x, y;
        QList<Info> listed;
        std::pair<int, int> flags;
    };
    // The rows build on one another and must stay in this order. (4, 2) starts as bad in preset 1
    // alone. Toggling it sets both presets instead of flipping each, so the flags go from {0, 1}
    // to {1, 1}.
    const SToggle toggles[] = {
        {"a partial entry becomes full", 4, 2, {{1, 1, false}, {4, 2, false}}, {1, 1}},
        {"a full entry goes", 1, 1, {{4, 2, false}}, {0, 0}},
        {"an unlisted pixel becomes full", 6, 5, {{4, 2, false}, {6, 5, false}}, {1, 1}},
        {"the same pixel again goes", 6, 5, {{4, 2, false}}, {0, 0}},
    };
    for (const SToggle& t : toggles) {
        SCOPED_TRACE(t.what);
        toggleAt(t.x, t.y);
        // The view's list has to be right as soon as the key is handled, while the flags are read
        // through the worker.
        EXPECT_EQ(view.badPixels(), t.listed);
        EXPECT_EQ(flagsAt(t.x, t.y), t.flags);
    }

    QSignalSpy enabled(&picker, &UserBadPixelPickerModel::enabledChanged);
    picker.discard();
    ASSERT_TRUE(zvk::test::WaitUntil([&] { return !picker.enabled(); }));
    EXPECT_GE(enabled.count(), 1);
    EXPECT_TRUE(records() == before) << "every record back as it was";

    // Outside picking discard does nothing, and accepting keeps the changes.
    picker.discard();
    EXPECT_TRUE(records() == before);
    // Picking is off now, so the change counts for the next beginning, which covers both presets
    // again.
    document->setActivePreset(-1);
    ASSERT_TRUE(enable());
    toggleAt(2, 3);
    picker.accept();
    // Accepting ends the picking at once, without a wait, and leaves nothing for a later discard
    // to undo.
    EXPECT_FALSE(picker.enabled());
    EXPECT_EQ(flagsAt(2, 3), std::make_pair(1, 1));
    picker.discard();
    EXPECT_EQ(flagsAt(2, 3), std::make_pair(1, 1));
}

TEST_F(UserBadPixelPickerTest, NeedsADocumentAndAViewAndForgetsThemWhenTheyGo)
{
    UserBadPixelPickerModel lone;
    // Enabling is tried with nothing set and then with a document but no view. Both attempts must
    // leave the picker off.
    lone.setEnabled(true);
    EXPECT_FALSE(lone.enabled());
    lone.setDocumentModel(document.get());
    lone.setEnabled(true);
    EXPECT_FALSE(lone.enabled());
    {
        RoiImageView shortLived;
        lone.setRoiImageView(&shortLived);
        EXPECT_EQ(lone.roiImageView(), &shortLived);
    }
    // The view was destroyed with the block above, and the picker must not keep a dangling pointer
    // to it.
    EXPECT_EQ(lone.roiImageView(), nullptr);
    EXPECT_FALSE(lone.enabled());
}

}  // namespace
