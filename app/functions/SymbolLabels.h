#pragma once
/// \file
/// The labels that name the fields of symbols: object parameters after "objPar." and ROI
/// statistics after a ROI's bracket. The variables tree heads its leaves with them and the
/// formula chips show them, translated in the tree's context.

#include <QString>

#include <span>

struct SSymbolLabel {
    const char* key;
    const char* label;
};

/// The eight object parameters, in the order the tree lists them.
std::span<const SSymbolLabel> objectParameterLabels();
/// Every ROI field word.
std::span<const SSymbolLabel> roiFieldLabels();
/// The label of `key` (compared exactly) in `labels`; empty when it has none.
QString labelOfKey(std::span<const SSymbolLabel> labels, const QString& key);
