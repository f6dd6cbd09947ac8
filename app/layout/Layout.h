#pragma once
/// \file
/// The eight tab layouts: how many frames each shows, which modules move when a tab
/// changes from one to another, how a frame is split, and what empty frames offer.

#include <optional>
#include <span>

/// Stateless facts about tab layouts.
struct Layout {
    /// Layout types of a tab; the numbers are what workspace files store and QML uses.
    enum LayoutTypeEnum {
        SingleFrame = 0,          ///< F0 fills the tab
        TwoPlusOneHorizontal = 1, ///< F0 and F1 on top, F2 across the bottom
        TwoByTwoQuadrant = 2,     ///< four quadrants
        OnePlusTwoVertical = 3,   ///< F0 left; F1 over F2 on the right
        TwoPlusOneVertical = 4,   ///< F0 over F1 on the left; F2 right
        OnePlusTwoHorizontal = 5, ///< F0 across the top; F1 and F2 below
        TwoHorizontal = 6,        ///< F0 over F1
        TwoVertical = 7,          ///< F0 left of F1
    };
    static constexpr int layoutCount = 8;
    static constexpr int maxFrames = 4;

    /// All modules of frame `from` go to the end of frame `to`.
    struct FrameMove {
        int from;
        int to;
    };

    /// How splitting one frame towards one side rearranges the tab.
    struct SplitRule {
        int newLayout;
        std::span<const FrameMove> moves;
        int targetFrame; ///< where the module is placed
    };

    /// What one frame offers while empty, per side in the order up, down, left, right
    /// (-1: not offered), and on which sides (above, below, left, right) popups may open.
    struct FrameOffers {
        int merge[4];
        int collapse[4];
        bool popup[4];
    };

    /// Frames the layout shows: 1, 3, 4, 3, 3, 3, 2, 2; 1 for any other value.
    static int numberOfFramesInLayout(int type);
    static int numberOfFramesInLayout(LayoutTypeEnum type) { return numberOfFramesInLayout(static_cast<int>(type)); }

    /// The moves, in order, that a change from `from` to `to` makes; empty when the change
    /// only redraws the same frames (or either type is unknown).
    static std::span<const FrameMove> layoutChangeMoves(int from, int to);
    /// The split of `frame` towards `direction` (`PlacementDirection`) in `layout`, if the
    /// layout offers it.
    static std::optional<SplitRule> splitRule(int layout, int frame, int direction);
    /// The offers of `frame` in `layout`; nothing offered for unknown values.
    static FrameOffers frameOffers(int layout, int frame);
};

using LayoutTypeEnum = Layout::LayoutTypeEnum;
