// The SEQ-IDG frame header against the Cyanel factory-calibration record, field by field.

#include "SEQIDGLayout.h"

#include <algorithm>

namespace zvk::file::idg {

namespace {

using reduce::CCyanelFactoryCalReduceObject;

struct SFloatField {
  uint32_t offset;
  float CCyanelFactoryCalReduceObject::*field;
};

// The floats copied with every frame.
constexpr SFloatField kFloats[] = {
    {196, &CCyanelFactoryCalReduceObject::R},         {200, &CCyanelFactoryCalReduceObject::B},
    {204, &CCyanelFactoryCalReduceObject::F},         {308, &CCyanelFactoryCalReduceObject::AtmA1},
    {312, &CCyanelFactoryCalReduceObject::AtmA2},     {316, &CCyanelFactoryCalReduceObject::AtmB1},
    {320, &CCyanelFactoryCalReduceObject::AtmB2},     {324, &CCyanelFactoryCalReduceObject::AtmX},
    {352, &CCyanelFactoryCalReduceObject::TMax},      {356, &CCyanelFactoryCalReduceObject::TMaxWarn},
    {360, &CCyanelFactoryCalReduceObject::TMaxClip},  {368, &CCyanelFactoryCalReduceObject::TMin},
    {372, &CCyanelFactoryCalReduceObject::TMinWarn},  {610, &CCyanelFactoryCalReduceObject::TMinClip},
    {614, &CCyanelFactoryCalReduceObject::GLens},     {618, &CCyanelFactoryCalReduceObject::GeThick},
    {622, &CCyanelFactoryCalReduceObject::GeAbs},     {626, &CCyanelFactoryCalReduceObject::GeK},
    {678, &CCyanelFactoryCalReduceObject::RBFGain},   {682, &CCyanelFactoryCalReduceObject::RBFOffset},
    {830, &CCyanelFactoryCalReduceObject::TCPGain},   {834, &CCyanelFactoryCalReduceObject::TCPR},
    {838, &CCyanelFactoryCalReduceObject::TCPB},      {842, &CCyanelFactoryCalReduceObject::TCPF},
    {846, &CCyanelFactoryCalReduceObject::TCP0},      {850, &CCyanelFactoryCalReduceObject::TCP1},
    {854, &CCyanelFactoryCalReduceObject::TCP2},      {858, &CCyanelFactoryCalReduceObject::TCP3},
    {862, &CCyanelFactoryCalReduceObject::TCP4},      {866, &CCyanelFactoryCalReduceObject::TCP5},
    {870, &CCyanelFactoryCalReduceObject::TCP6},      {874, &CCyanelFactoryCalReduceObject::lastDrift},
};

// The carried values, as stored bits.
constexpr uint32_t kCalValueA = 364, kCalValueB = 376, kCalValueC = 380, kCalValueD = 384, kCalValueE = 630;

struct STextField {
  uint32_t offset, size;
};
// Cal texts 1 to 10 in record order.
constexpr STextField kCalTexts[10] = {{388, 32}, {420, 16}, {436, 16}, {494, 10}, {504, 10},
                                      {514, 10}, {528, 10}, {538, 10}, {548, 10}, {558, 32}};
constexpr uint32_t kTextEnds[] = {419, 435, 451, 457, 463, 473, 483, 493, 503,
                                  513, 523, 537, 547, 557, 589, 599, 609};

// The record's text n; `Cal` is the record, const or not.
template <class Cal>
auto* CalText(Cal& cal, int n, uint32_t& size) {
  if (n == 0) return size = sizeof cal.spareText32, cal.spareText32;
  if (n == 1) return size = sizeof cal.spareText16a, cal.spareText16a;
  if (n == 2) return size = sizeof cal.spareText16b, cal.spareText16b;
  if (n == 9) return size = sizeof cal.spareTextLast, cal.spareTextLast;
  return size = sizeof cal.spareText10[0], cal.spareText10[n - 3];
}

}  // namespace

void TerminateTexts(_cyanel_image_data_t& h) {
  for (uint32_t end : kTextEnds) h.bytes[end] = 0;
}

void CopyToCal(const _cyanel_image_data_t& h, CCyanelFactoryCalReduceObject& cal, bool full) {
  for (const SFloatField& f : kFloats) cal.*f.field = Get<float>(h, f.offset);
  cal.TypeOfLCorr = Get<uint16_t>(h, kTypeOfLCorr);
  cal.TCPModel = Get<uint32_t>(h, kTcpModel);
  for (int i = 0; i < 7; ++i) cal.*reduce::kCyanelSensorTemps[i] = Get<float>(h, kTsTemp + 4 * i);
  cal.valid = true;
  if (!full) return;
  cal.spareReals[0] = Get<float>(h, kCalValueA);
  cal.spareReals[1] = Get<float>(h, kCalValueB);
  cal.spareReals[2] = Get<float>(h, kCalValueC);
  cal.spareShort = Get<int16_t>(h, kCalValueD);
  cal.spareLast = Get<float>(h, kCalValueE);
  for (int n = 0; n < 10; ++n) {
    uint32_t size = 0;
    char* text = CalText(cal, n, size);
    std::memset(text, 0, size);
    const uint32_t len = std::min(size - 1, kCalTexts[n].size);
    std::memcpy(text, h.bytes + kCalTexts[n].offset, len);
  }
}

void CopyFromCal(const CCyanelFactoryCalReduceObject& cal, _cyanel_image_data_t& h) {
  for (const SFloatField& f : kFloats) Put<float>(h, f.offset, cal.*f.field);
  Put<uint16_t>(h, kTypeOfLCorr, cal.TypeOfLCorr);
  Put<uint32_t>(h, kTcpModel, cal.TCPModel);
  Put<uint32_t>(h, kTcpModel + 4, 0);
  for (int i = 0; i < 7; ++i) Put<float>(h, kTsTemp + 4 * i, cal.*reduce::kCyanelSensorTemps[i]);
  Put<float>(h, kCalValueA, cal.spareReals[0]);
  Put<float>(h, kCalValueB, cal.spareReals[1]);
  Put<float>(h, kCalValueC, cal.spareReals[2]);
  Put<int16_t>(h, kCalValueD, cal.spareShort);
  Put<float>(h, kCalValueE, cal.spareLast);
  for (int n = 0; n < 10; ++n) {
    uint32_t size = 0;
    const char* text = CalText(cal, n, size);
    std::memset(h.bytes + kCalTexts[n].offset, 0, kCalTexts[n].size);
    std::memcpy(h.bytes + kCalTexts[n].offset, text, strnlen(text, std::min(size, kCalTexts[n].size - 1)));
  }
}

}  // namespace zvk::file::idg
