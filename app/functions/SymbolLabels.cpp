/*
 * Two constant tables pair the words used in symbols with the labels shown for them, and one
 * search serves both. Callers take a table as a span and pass it to labelOfKey with the word to
 * look up. The labels come back as untranslated source text: QT_TRANSLATE_NOOP only marks them for
 * the translation tools, so whoever shows one has to translate it in the context
 * "MeasFuncVariablesTreeModel".
 */
#include "functions/SymbolLabels.h"

#include <QtGlobal>

namespace {

// The spelling of the keys is mixed, as in "reflTemp" and "atmtrans", and has to be kept, because
// the search respects case. The position of a row is not the parameter's number in a symbol.
constexpr SSymbolLabel kObjectParameters[] = {
    {"emiss", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Emissivity")},
    {"dist", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Distance")},
    {"reflTemp", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Reflected Temperature")},
    {"atmTemp", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Atmospheric Temperature")},
    {"atmtrans", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Atmospheric Transmission")},
    {"relhum", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Relative Humidity")},
    {"extopttemp", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Ext Optics Temperature")},
    {"extopttrans", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Ext Optics Transmission")},
};

// "emiss" and "dist" are also keys of the table above, with the same labels, so these two words
// read alike in either place.
constexpr SSymbolLabel kRoiFields[] = {
    {"mean", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Mean")},
    {"min", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum")},
    {"minx", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum X Position")},
    {"miny", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum Y Position")},
    {"max", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum")},
    {"maxx", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum X Position")},
    {"maxy", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum Y Position")},
    {"sum", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Sum")},
    {"center", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center")},
    {"centerx", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center X Position")},
    {"centery", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center Y Position")},
    {"stddev", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Standard Deviation")},
    {"numpixels", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Number of Pixels")},
    {"value", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Value")},
    {"x", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "X Position")},
    {"y", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Y Position")},
    {"isomin", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Isotherm Min")},
    {"isomax", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Isotherm Max")},
    {"length", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Length")},
    {"area", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Area")},
    {"pixelarea", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Single Pixel Area")},
    {"emiss", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Emissivity")},
    {"dist", QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Distance")},
};

}  // namespace

// The span covers an array that lives as long as the program, so it may be kept. Its length
// follows the table when rows are added.
std::span<const SSymbolLabel> objectParameterLabels()
{
    return kObjectParameters;
}

std::span<const SSymbolLabel> roiFieldLabels()
{
    return kRoiFields;
}

// Goes through the rows in order: "minx" gives "Minimum X Position", while "MinX" matches nothing.
QString labelOfKey(std::span<const SSymbolLabel> labels, const QString& key)
{
    for (const SSymbolLabel& entry : labels) {
        // Key and label are both read as Latin-1, one character per byte, so table text outside
        // that set would come out garbled.
        if (key == QLatin1String(entry.key))
            return QString::fromLatin1(entry.label);
    }
    return {};
}
