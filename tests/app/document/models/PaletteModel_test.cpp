/*
 * Checks what a palette item reports about the palette it wraps: the title with its fallback name,
 * the shared palette itself and the ROI colours. A table of cases builds one palette each and
 * compares the item with it, and a second test covers items without a palette.
 */
#include "document/models/PaletteModel.h"

#include "zvk/reduce/Palette.h"

#include <QColor>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using zvk::reduce::CPalette;

TEST(PaletteModelTest, TakesTitleAndRoiColoursFromThePalette)
{
    const struct {
        const char* name;
        std::optional<const char*> title;  // no value: the tag is removed
        std::vector<zvk::SRGB> roi;        // empty: no "roi" special palette
        bool emptyRoi;                     // a "roi" special palette with no colours
        const char* shown;
    } cases[] = {
        {"titled, three ROI colours", "Ocean", {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}}, false, "Ocean"},
        {"no title tag", std::nullopt, {}, false, "Fallback"},
        {"empty title", "", {}, false, "Fallback"},
        {"empty ROI palette", "Dawn", {}, true, "Dawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto palette = QSharedPointer<CPalette>::create();
        // A missing value removes the tag while an empty string stores an empty title; both must
        // show the fallback name.
        if (c.title)
            palette->setTitle(*c.title);
        else
            palette->UnsetTag("title");
        // An ROI palette of size zero still counts as present, so in that case hasRoiPalette is
        // true while roiPalette is empty.
        if (!c.roi.empty() || c.emptyRoi)
            palette->SetSpecialPalette(zvk::reduce::cSP_ROI, c.roi.data(), static_cast<uint32_t>(c.roi.size()));

        const PaletteModel model(palette, QStringLiteral("Fallback"));
        EXPECT_EQ(model.title(), QString::fromUtf8(c.shown));
        EXPECT_EQ(model.CPalette().data(), palette.data()) << "shared, not copied";
        EXPECT_EQ(model.hasRoiPalette(), !c.roi.empty() || c.emptyRoi);
        QList<QColor> expected;
        for (const zvk::SRGB& rgb : c.roi)
            expected.append(QColor(rgb.r, rgb.g, rgb.b));
        EXPECT_EQ(model.roiPalette(), expected);
        for (const QColor& colour : model.roiPalette())
            EXPECT_EQ(colour.alpha(), 255);
    }
}

TEST(PaletteModelTest, AnEmptyItemHoldsNothing)
{
    const PaletteModel empty;
    EXPECT_FALSE(empty.CPalette());
    EXPECT_TRUE(empty.title().isEmpty());
    EXPECT_FALSE(empty.hasRoiPalette());
    EXPECT_TRUE(empty.roiPalette().isEmpty());

    // Without a palette the given name still serves as the title, unlike the default-constructed
    // item, which has neither.
    const PaletteModel nullPalette(nullptr, QStringLiteral("Name"));
    EXPECT_EQ(nullPalette.title(), QStringLiteral("Name"));
    EXPECT_FALSE(nullPalette.hasRoiPalette());
}

}  // namespace
