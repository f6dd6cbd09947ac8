#pragma once
// The user calibrations the user-converter tests, its benchmark, its fuzz target and the
// document test share: pages whose temperature comes from the lookup table, the
// temperature polynomial or the band model.

#include <cstdint>
#include <memory>
#include <vector>

#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloReduceObject.h"

namespace zvk::test {

enum class EUserModel { Lookup, Polynomial, Band };

// One page per preset: five points from 20 to 100 °C whose counts grow with the in-band
// radiance (3 to 5 µm) and a little faster, page p's shifted by 400·p, a linear fit, and the
// model's own settings.
inline void AddUserCalPage(CKeloFile& file, EUserModel model, int p) {
  const auto page = file.AddPage();
  const double top = file.CalcRadiance(100.0, 1.0);
  for (int k = 0; k < 5; ++k) {
    const double t = 20.0 + 20.0 * k;
    const double l = file.CalcRadiance(t, 1.0) / top;
    page->AddPoint(t, 1.0, 900.0 + 5000.0 * l + 300.0 * l * l + 400.0 * p, true);
  }
  page->SetLookup(0.0, 150.0, 0.5, 1.0);
  if (model == EUserModel::Lookup) return;
  // The polynomial is fitted to the table: keep the fit as an override, then drop the table.
  std::vector<double> fit;
  int order = 0;
  file.GetTempPolyOrder(p, order);
  file.GetTempCoefficients(p, fit);
  if (model == EUserModel::Polynomial)
    file.SetOverrideTempCoefficients(p, order, fit.data(), true);
  else
    file.SetOverrideTempCoefficients(p, 0, nullptr, true);
  page->SetLookup(0.0, 150.0, 0.0, 1.0);
}

inline std::shared_ptr<reduce::CKeloReduceObject> UserCalRecord(EUserModel model, int pages) {
  auto record = std::make_shared<reduce::CKeloReduceObject>();
  record->cal.SetSpectralResponseTophat(3.0, 5.0, 0.01);
  for (int p = 0; p < pages; ++p) AddUserCalPage(record->cal, model, p);
  record->valid = true;
  return record;
}

// A background image of `width` × `height` counts, 10 + (x + 3·y) % 17 for pixel (x, y).
inline void AddUserCalBackground(CKeloFile& file, int p, unsigned width, unsigned height) {
  auto image = AllocTypedBuffer(UInt16, width * height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) image->uint16()[y * width + x] = static_cast<uint16_t>(10 + (x + 3 * y) % 17);
  file.SetBackgroundType(p, CKeloFile::BackgroundFile);
  file.AddBackgroundFile(p, width, height, image);
}

}  // namespace zvk::test
