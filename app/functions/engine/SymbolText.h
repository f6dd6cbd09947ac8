#pragma once
/// \file
/// The text side of symbol resolution: which of the four accepted forms a symbol's text
/// has, its decoded keys and word, and the statistic and parameter words. Looking the
/// names up among documents, ROIs and functions is the registry's part.

#include "functions/engine/StandardUnit.h"

#include <QString>

#include <cstdint>

namespace zvk {

struct SSymbolText {
    enum EForm { Function, ObjectParameter, RoiStatistic, FrameInfo };
    EForm form = Function;
    QString docKey;  ///< the document's module name (document forms)
    QString key;     ///< the function, ROI or frame-information item name
    QString word;    ///< the statistic or parameter word
};

/// What a ROI statistic word reads: its code and, unless it carries the document's unit,
/// its fixed unit.
struct SRoiStatisticWord {
    uint32_t stat = 0;
    bool documentUnit = false;
    StandardUnit unit = StandardUnit::None;
};

class SymbolText {
public:
    /// One of `meas[KEY]`, `doc[KEY].objPar.WORD`, `doc[KEY].roi[KEY2].WORD` or
    /// `doc[KEY].frameInfo[KEY2]`, the words "meas", "doc", "objPar", "roi", "frameInfo"
    /// spelled exactly; characters after a complete form are not examined.
    static bool Parse(const QString& text, SSymbolText& out);
    /// The same from `cursor`, which ends after the last character of the form read (moved
    /// only on success).
    static bool Parse(const QChar*& cursor, const QChar* end, SSymbolText& out);
    /// Reads a bracket key from `cursor`, stopping before its "]"; true when it is not empty.
    static bool parse_key(QString& out, const QChar*& cursor, const QChar* end);
    /// A run of letters (ASCII, or above 127 and a letter to Unicode) from `cursor`.
    static bool parse_id(QString& out, const QChar*& cursor, const QChar* end);
    /// The statistic of a word after `roi[...].`, in any letter case.
    static bool RoiStatistic(const QString& word, SRoiStatisticWord& out);
    /// The object parameter of a word after `objPar.`, in any letter case.
    static bool ObjectParameter(const QString& word, uint32_t& param, StandardUnit& unit);
    /// Whether statistic `stat` is measured over the ROI's valid pixels (the mean, the
    /// extremes and their positions, the sum and the deviation): it has no value, and a
    /// symbol reading it cannot be resolved, while the ROI has no valid pixel.
    static bool NeedsPixels(uint32_t stat) { return stat <= 8; }
};

}  // namespace zvk
