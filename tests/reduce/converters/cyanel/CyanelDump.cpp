// Prints what the Cyanel model computes, for cyanel_ref.py to check against its own
// model. Modes:
//   atm h T d X A1 A2 B1 B2      both transmission forms, as hex doubles
//   fit first last R B F         the fit's result and six coefficients
//   model <44 numbers>           the constants and, for counts 0..65535, kelvin, object
//                                signal, radiance (doubles) and status (bytes), binary
// The model's numbers, in order: R B F AtmA1 AtmA2 AtmB1 AtmB2 AtmX TMax TMaxWarn TMaxClip
// TMin TMinWarn TMinClip GLens GeThick GeAbs GeK; drift mode, TCPR TCPB TCPF TCP0..TCP6;
// adjust mode, gain, offset; the eight object parameters; TSTemp0..2; clip switch.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zvk/reduce/AtmosphericTransmission.h"
#include "zvk/reduce/CyaMeasConv.h"
#include "zvk/reduce/CyanelRadianceFit.h"

namespace {

using namespace zvk::reduce;

float F(char** argv, int& i) { return std::strtof(argv[i++], nullptr); }

int Atm(int argc, char** argv) {
  if (argc != 10) return 2;
  double v[8];
  for (int i = 0; i < 8; ++i) v[i] = std::strtod(argv[2 + i], nullptr);
  std::printf("%a\n", calcTao(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
  auto model = std::make_unique<CCyaMeasConv>();
  _object_par_t object{};
  object.value[4] = static_cast<float>(v[0]);
  object.value[2] = static_cast<float>(v[1]);
  object.value[3] = static_cast<float>(v[2]);
  _cal_param_t cal{};
  cal.AtmX = static_cast<float>(v[3]);
  cal.AtmA1 = static_cast<float>(v[4]);
  cal.AtmA2 = static_cast<float>(v[5]);
  cal.AtmB1 = static_cast<float>(v[6]);
  cal.AtmB2 = static_cast<float>(v[7]);
  model->init(nullptr, nullptr, &object, &cal, false);
  std::printf("%a\n", model->doCalcAtmTao());
  return 0;
}

int Fit(int argc, char** argv) {
  if (argc != 7) return 2;
  double c[3] = {}, d[3] = {};
  const bool ok = objSigToRad(std::atoi(argv[2]), std::atoi(argv[3]), std::strtod(argv[4], nullptr),
                              std::strtod(argv[5], nullptr), std::strtod(argv[6], nullptr), 3.0, 5.0, c, d);
  std::printf("%d %a %a %a %a %a %a\n", ok ? 1 : 0, c[0], c[1], c[2], d[0], d[1], d[2]);
  return 0;
}

int Model(int argc, char** argv) {
  if (argc != 2 + 44) return 2;
  int i = 2;
  _cal_param_t cal{};
  for (float* f : {&cal.R, &cal.B, &cal.F, &cal.AtmA1, &cal.AtmA2, &cal.AtmB1, &cal.AtmB2, &cal.AtmX, &cal.TMax,
                   &cal.TMaxWarn, &cal.TMaxClip, &cal.TMin, &cal.TMinWarn, &cal.TMinClip, &cal.GLens, &cal.GeThick,
                   &cal.GeAbs, &cal.GeK})
    *f = F(argv, i);
  _tdrift_par_t drift{};
  drift.driftMode = static_cast<int64_t>(F(argv, i));
  for (float* f : {&drift.TCPR, &drift.TCPB, &drift.TCPF, &drift.TCP0, &drift.TCP1, &drift.TCP2, &drift.TCP3,
                   &drift.TCP4, &drift.TCP5, &drift.TCP6})
    *f = F(argv, i);
  _adjust_par_t adjust{};
  adjust.adjustMode = static_cast<int16_t>(F(argv, i));
  adjust.adjustGain = F(argv, i);
  adjust.adjustOffset = F(argv, i);
  _object_par_t object{};
  for (int k = 0; k < 8; ++k) object.value[k] = F(argv, i);
  _imageinfo_t info{};
  info.TSTemp0 = F(argv, i);
  info.TSTemp1 = F(argv, i);
  info.TSTemp2 = F(argv, i);
  const bool clip = F(argv, i) != 0.0f;

  auto model = std::make_unique<CCyaMeasConv>();
  model->init(&adjust, &drift, &object, &cal, clip);
  model->UpdateFromTempSens(&info);
  const CCyaMeasConv& m = *model;
  const double head[] = {m.usedAtmTao,      m.K1,          m.K2,          m.overflowLimit,   m.underflowLimit,
                         m.upperWindowEdge, m.lowerWindowEdge, m.driftGain, m.driftOffset, m.radCoeffs[0],
                         m.radCoeffs[1],    m.radCoeffs[2],    m.invRadCoeffs[0], m.invRadCoeffs[1],
                         m.invRadCoeffs[2], m.radFitValid ? 1.0 : 0.0};
  std::fwrite(head, sizeof head, 1, stdout);
  constexpr int n = 65536;
  std::vector<double> kelvin(n), signal(n), radiance(n);
  std::vector<unsigned char> status(n), s2(n), s3(n);
  for (int c = 0; c < n; ++c) {
    const auto count = static_cast<unsigned short>(c);
    kelvin[c] = m.imgToTemp(count, &status[c], zvk::Kelvin);
    signal[c] = m.imgToObjectSignal(count, &s2[c]);
    radiance[c] = m.imgToRad(count, &s3[c]);
    if (s2[c] != status[c] || s3[c] != status[c]) return 3;
  }
  std::fwrite(kelvin.data(), sizeof(double), n, stdout);
  std::fwrite(signal.data(), sizeof(double), n, stdout);
  std::fwrite(radiance.data(), sizeof(double), n, stdout);
  std::fwrite(status.data(), 1, n, stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (std::strcmp(argv[1], "atm") == 0) return Atm(argc, argv);
  if (std::strcmp(argv[1], "fit") == 0) return Fit(argc, argv);
  if (std::strcmp(argv[1], "model") == 0) return Model(argc, argv);
  return 2;
}
