/*
 * Answers layout questions from constant tables, so nothing here holds state or touches a module.
 * A change of layout and a split each scan a rule table for an exact match and hand back a span of
 * moves to be carried out in order; the offers and frame counts are read by index after a range
 * check. The spans point into arrays of static lifetime, so callers may keep them. The tables
 * depend on the numeric layout types and on the quadrant order F0, F1 on top and F2, F3 below.
 */
#include "Layout.h"

#include "ModuleKind.h"

namespace {

using Move = Layout::FrameMove;

struct ChangeRule {
    int from;
    int to;
    std::span<const Move> moves;
};

// In the move lists a frame is emptied before another frame's modules enter it, unless the two are
// meant to merge, because a move appends everything the source holds at that moment.
constexpr Move kF0F1[] = {{0, 1}};
constexpr Move kF2F3[] = {{2, 3}};
constexpr Move kF2F3_F0F2[] = {{2, 3}, {0, 2}};
constexpr Move kF2F3_F1F2[] = {{2, 3}, {1, 2}};
constexpr Move kF2F3_F1F2_F3F1[] = {{2, 3}, {1, 2}, {3, 1}};
// Shifts three frames up by one, highest first. Starting with F0 to F1 would mix both frames'
// modules and carry them on together.
constexpr Move kF2F3_F1F2_F0F1[] = {{2, 3}, {1, 2}, {0, 1}};
constexpr Move kF1F2_F0F1[] = {{1, 2}, {0, 1}};
constexpr Move kF1F2[] = {{1, 2}};

// F1 and F2 trade their modules through the unused F3.
constexpr Move kExchange12[] = {{2, 3}, {1, 2}, {3, 1}};
constexpr Move kF1F0_F2F0[] = {{1, 0}, {2, 0}};
// F1 joins F0 first, then F2 takes the emptied F1; in reverse order all three would end in F0.
constexpr Move kF1F0_F2F1[] = {{1, 0}, {2, 1}};
constexpr Move kF2F1[] = {{2, 1}};
constexpr Move kF1F0_F2F0_F3F0[] = {{1, 0}, {2, 0}, {3, 0}};
constexpr Move kF3F2[] = {{3, 2}};
constexpr Move kF2F0_F3F2[] = {{2, 0}, {3, 2}};
// From quadrants to layout 4: F3 joins F1, both park in F3, F2 takes F1, then the parked modules
// go to F2. The right column thus ends in F2 with the old F1 modules ahead of the old F3 ones.
constexpr Move kF3F1_F1F3_F2F1_F3F2[] = {{3, 1}, {1, 3}, {2, 1}, {3, 2}};
constexpr Move kF1F0_F2F1_F3F2[] = {{1, 0}, {2, 1}, {3, 2}};
constexpr Move kF1F0_F2F1_F3F1[] = {{1, 0}, {2, 1}, {3, 1}};
constexpr Move kF2F0_F3F1[] = {{2, 0}, {3, 1}};
constexpr Move kF1F0[] = {{1, 0}};

// Pairs not listed move nothing.
constexpr ChangeRule kChangeRules[] = {
    {1, 0, kF1F0_F2F0}, {1, 4, kExchange12}, {1, 5, kExchange12}, {1, 6, kF1F0_F2F1}, {1, 7, kF2F1},
    {2, 0, kF1F0_F2F0_F3F0}, {2, 1, kF3F2}, {2, 3, kF2F0_F3F2}, {2, 4, kF3F1_F1F3_F2F1_F3F2},
    {2, 5, kF1F0_F2F1_F3F2}, {2, 6, kF1F0_F2F1_F3F1}, {2, 7, kF2F0_F3F1},
    {3, 0, kF1F0_F2F0}, {3, 2, kF2F3}, {3, 6, kF1F0_F2F1}, {3, 7, kF2F1},
    {4, 0, kF1F0_F2F0}, {4, 1, kExchange12}, {4, 2, kExchange12}, {4, 6, kF2F1}, {4, 7, kF1F0_F2F1},
    {5, 0, kF1F0_F2F0}, {5, 1, kExchange12}, {5, 2, kF2F3_F1F2}, {5, 6, kF2F1}, {5, 7, kF1F0_F2F1},
    {6, 0, kF1F0}, {7, 0, kF1F0},
    {6, 1, kF1F2}, {6, 2, kF1F2}, {7, 4, kF1F2},
};

// In each row the new layout shows one frame more, and `target` is a frame that the moves emptied
// or that the old layout did not use.
struct SplitEntry {
    int layout;
    int frame;
    int direction;
    int newLayout;
    std::span<const Move> moves;
    int target;
};

constexpr int Top = PlacementDirection::PLACE_ON_TOP;
constexpr int Bottom = PlacementDirection::PLACE_ON_BOTTOM;
constexpr int Left = PlacementDirection::PLACE_ON_LEFT;
constexpr int Right = PlacementDirection::PLACE_ON_RIGHT;
constexpr std::span<const Move> kNoMoves{};

// Splitting F2 of layout 4 towards the bottom, for example, leaves its modules in F1 (top right),
// the old F1 ones in F2, and F3 free as target. Layout 2 has no rows, as it already shows
// `maxFrames` frames.
constexpr SplitEntry kSplitRules[] = {
    {0, 0, Top, 6, kF0F1, 0},
    {0, 0, Bottom, 6, kNoMoves, 1},
    {0, 0, Left, 7, kF0F1, 0},
    {0, 0, Right, 7, kNoMoves, 1},
    {1, 2, Left, 2, kF2F3, 2},
    {1, 2, Right, 2, kNoMoves, 3},
    {3, 0, Top, 2, kF2F3_F0F2, 0},
    {3, 0, Bottom, 2, kF2F3, 2},
    {4, 2, Top, 2, kF2F3_F1F2, 1},
    {4, 2, Bottom, 2, kF2F3_F1F2_F3F1, 3},
    {5, 0, Left, 2, kF2F3_F1F2_F0F1, 0},
    {5, 0, Right, 2, kF2F3_F1F2, 1},
    {6, 0, Left, 1, kF1F2_F0F1, 0},
    {6, 0, Right, 1, kF1F2, 1},
    {6, 1, Left, 5, kF1F2, 1},
    {6, 1, Right, 5, kNoMoves, 2},
    {7, 0, Top, 4, kF1F2_F0F1, 0},
    {7, 0, Bottom, 4, kF1F2, 1},
    {7, 1, Top, 3, kF1F2, 1},
    {7, 1, Bottom, 3, kNoMoves, 2},
};

// Zero cannot mark a missing offer, since it is the layout type `SingleFrame`.
constexpr int N = -1;
using Offers = Layout::FrameOffers;
// Also fills the rows of frames that a layout does not show.
constexpr Offers kNothing = {{N, N, N, N}, {N, N, N, N}, {false, false, false, false}};

// Per layout and frame: merge {up, down, left, right}, collapse {up, down, left, right},
// popup sides {above, below, left, right}.
constexpr Offers kOffers[Layout::layoutCount][Layout::maxFrames] = {
    {kNothing, kNothing, kNothing, kNothing},
    {{{N, N, N, 6}, {N, N, N, N}, {false, true, false, true}},
     {{N, N, 6, N}, {N, N, N, N}, {false, true, true, false}},
     {{N, N, N, N}, {N, 7, N, N}, {true, false, false, false}},
     kNothing},
    {{{N, 3, N, 5}, {N, N, N, N}, {false, true, false, true}},
     {{N, 4, 5, N}, {N, N, N, N}, {false, true, true, false}},
     {{3, N, N, 1}, {N, N, N, N}, {true, false, false, true}},
     {{4, N, 1, N}, {N, N, N, N}, {true, false, true, false}}},
    {{{N, N, N, N}, {N, N, 6, N}, {false, false, false, true}},
     {{N, 7, N, N}, {N, N, N, N}, {false, true, true, false}},
     {{7, N, N, N}, {N, N, N, N}, {true, false, true, false}},
     kNothing},
    {{{N, 7, N, N}, {N, N, N, N}, {false, true, false, true}},
     {{7, N, N, N}, {N, N, N, N}, {true, false, false, true}},
     {{N, N, N, N}, {N, N, N, 6}, {false, false, true, false}},
     kNothing},
    {{{N, N, N, N}, {7, N, N, N}, {false, true, false, false}},
     {{N, N, N, 6}, {N, N, N, N}, {true, false, false, true}},
     {{N, N, 6, N}, {N, N, N, N}, {true, false, true, false}},
     kNothing},
    {{{N, 0, N, N}, {N, N, N, N}, {false, true, false, false}},
     {{0, N, N, N}, {N, N, N, N}, {true, false, false, false}},
     kNothing, kNothing},
    {{{N, N, N, 0}, {N, N, N, N}, {false, false, false, true}},
     {{N, N, 0, N}, {N, N, N, N}, {false, false, true, false}},
     kNothing, kNothing},
};

} // namespace

int Layout::numberOfFramesInLayout(int type)
{
    // Indexed by layout type, so the order must follow `LayoutTypeEnum`.
    static constexpr int frames[layoutCount] = {1, 3, 4, 3, 3, 3, 2, 2};
    return type >= 0 && type < layoutCount ? frames[type] : 1;
}

std::span<const Layout::FrameMove> Layout::layoutChangeMoves(int from, int to)
{
    for (const ChangeRule& rule : kChangeRules) {
        if (rule.from == from && rule.to == to)
            return rule.moves;
    }
    // Also reached when both types are equal, as no rule lists such a pair.
    return kNoMoves;
}

std::optional<Layout::SplitRule> Layout::splitRule(int layout, int frame, int direction)
{
    for (const SplitEntry& entry : kSplitRules) {
        if (entry.layout == layout && entry.frame == frame && entry.direction == direction)
            return SplitRule{entry.newLayout, entry.moves, entry.target};
    }
    // Distinct from a rule with no moves: splitting layout 0 towards the bottom is valid and moves
    // nothing.
    return std::nullopt;
}

Layout::FrameOffers Layout::frameOffers(int layout, int frame)
{
    if (layout < 0 || layout >= layoutCount || frame < 0 || frame >= maxFrames)
        return kNothing;
    return kOffers[layout][frame];
}
