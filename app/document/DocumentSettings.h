#pragma once
/// \file
/// The text form of a document's stored view settings: the "workspaceFileSettings" XML
/// document a recording carries in its workspace record and a qzr package in its settings
/// stream. Plain functions over a value struct, so that the worker only gathers and applies
/// values and the text can be tested and fuzzed without a pipeline.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "zvk/Values.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/ImageRenderer.h"
#include "zvk/imaging/ScaleUpdater.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/TempType.h"
#include "zvk/reduce/Units.h"

/// One stored range of a level-and-span range, in one isotherm unit.
struct SLevelAndSpanValue {
    zvk::reduce::EIsothermUnit unit = zvk::reduce::EIsothermUnit::Counts;
    double minimum = 0.0;
    double maximum = 0.0;
    friend bool operator==(const SLevelAndSpanValue&, const SLevelAndSpanValue&) = default;
};

/// The plain values of the stored settings. The writer puts out the conditional elements
/// whose `has…` flag is set (play bounds, fusion, object parameters) and always the rest;
/// the reader clears every flag and sets those of the elements it found.
/// Before a read every value holds what the document has now: it is the default of every
/// attribute the text leaves out.
struct SDocumentSettings {
    static constexpr size_t kScaleTableSize = 257;

    bool hasPlayBounds = false;
    uint32_t boundStart = 0;
    uint32_t boundEnd = 0;

    bool hasImageView = false;
    double zoom = 0.0;
    double panX = 0.0;
    double panY = 0.0;
    bool hFlip = false;
    bool vFlip = false;
    int32_t angle = 0;

    bool hasPalette = false;
    std::string paletteName;

    bool hasSource = false;
    zvk::EUnit unit = zvk::COUNTS;
    zvk::ETempType temperatureType = zvk::Celsius;
    bool applyNUC = false;
    bool applyBP = false;
    bool showSaturationColors = false;

    bool hasFusion = false;
    zvk::ir::EKfxFusionMode fusionMode = zvk::ir::EKfxFusionMode::Thermal;
    double fusionBlend = 0.0;
    double fusionHcfAlpha = 0.0;
    /// Read only: the fusion element carried its own "levelAndSpanValues".
    bool hasFusionValues = false;
    double fusionScaledMin = 0.0;
    double fusionScaledMax = 1.0;
    std::vector<SLevelAndSpanValue> fusionValues;
    /// The picture-in-picture window, corners inclusive; none when the pipeline holds
    /// none, and after a read unless all four edges were numbers.
    std::optional<zvk::SRect> pip;

    bool hasLevelAndSpan = false;
    zvk::ir::ELevelAndSpan levelAndSpanMode = zvk::ir::ELevelAndSpan::FromImage;
    double scaledMin = 0.0;
    double scaledMax = 1.0;
    std::vector<SLevelAndSpanValue> levelAndSpanValues;

    bool hasScaleOptions = false;
    zvk::ir::EScaleMode scaleMode = zvk::ir::EScaleMode::PE;
    uint32_t plateau = 0;
    uint8_t ldxSharpness = 0;
    int32_t linearIgnore = 0;
    bool useLog = false;
    bool lockScale = false;
    /// The 257 bounds of the scale table, or empty. Written when the scale is locked or
    /// Custom; after a read set only when such a table of exactly 257 values was stored.
    std::vector<double> customScale;

    bool hasObjectParameters = false;
    bool overrideObjectParameters = false;
    /// Only the eight stored values are written and read: emissivity, distance, the three
    /// temperatures (kelvin), the two transmissions and the relative humidity.
    zvk::reduce::CObjectParametersReduceObject objectParameters;
};

/// The elements written by the pipeline's own stages. Each part inserts its element after
/// the document's cursor (`CXMLFile::Insert(node, true)`); `palette` inserts "qzrPalette"
/// as the only child of "palette". An empty part leaves its element out.
struct SDocumentSettingsParts {
    std::function<bool(zvk::CXMLFile&)> segmentation;
    std::function<bool(zvk::CXMLFile&)> filterChain;
    std::function<bool(zvk::CXMLFile&)> palette;
    std::function<bool(zvk::CXMLFile&)> roiList;
};

/// The settings as text, the root's children in the order segmentation, playBounds,
/// filterChain, imageView, palette, roiList, source, kfxFusionOptions, levelAndSpan,
/// scaleOptions, objectParameters. Numbers are written as their shortest round-trip text,
/// booleans as "true"/"false", enumerations by name.
std::string WriteDocumentSettings(const SDocumentSettings& settings, const SDocumentSettingsParts& parts);

/// Reads `text` into `document` and the plain values of every element found into
/// `settings`, whose values on entry are the defaults (see `SDocumentSettings`). False,
/// with `settings` untouched, when the text does not parse or its root is not
/// "workspaceFileSettings"; the caller then applies nothing. `numFrames` bounds the play
/// bounds (none are taken from a recording without frames). Damaged values never reach
/// `settings`: a zoom or pan that is not a finite number reads as 0 (both pan coordinates
/// together), a stored range that is not finite is dropped, a scale table of other than
/// 257 pieces is ignored, a window is taken only when its four edges are integers, and an
/// object parameter that is missing or no number keeps the value `settings` held.
/// Afterwards the cursor of `document` stands on the root, for the stages' own elements.
bool ReadDocumentSettings(const std::string& text, uint32_t numFrames, zvk::CXMLFile& document,
    SDocumentSettings& settings);

/// `text` with what the user did not choose left out, for telling whether the settings
/// changed: the fractions a range element relates its stored values to the shown frame
/// with, a level and span that follows the image (any mode but Manual) with its values, an
/// isotherm's values where no bound of the user's holds them (a bound not in use, a band
/// by colour), an "objectParameters" element that overrides nothing (a load ignores its
/// values), and the active ROI (a selection). Each of these moves with the frame, the automatic scaling or
/// a pick, and is still written out. A text that does not parse, or whose root is not
/// "workspaceFileSettings", is returned as it is.
std::string ComparableDocumentSettings(const std::string& text);

/// The root's child element `name` of a document `ReadDocumentSettings` accepted, with the
/// cursor moved onto it; null, the cursor on the root, when there is none.
zvk::CXMLFile::CNode* FindSettingsElement(zvk::CXMLFile& document, const char* name);

