// The masked Levenberg–Marquardt wrappers and the callbacks they hand to the minimiser.

#include "LmAdapter.h"
#include "zvk/reduce/CalibrationMath.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace {

// What one wrapper hands to its evaluation callback: the data, the model and the full
// parameter array into which the free parameters are written before each evaluation.
struct SLmEvaluation {
  const double* x = nullptr;  // x of lmfit, u of the two-variable forms
  const double* y = nullptr;  // y of lmfit, v of the two-variable forms
  const double* z = nullptr;
  double* u = nullptr;  // lmfit2ex: the whole arrays its model is given
  double* v = nullptr;
  double* w = nullptr;
  zvk::TLmModel model = nullptr;
  zvk::TLmModel2 model2 = nullptr;
  zvk::TLmModel2Ex model2ex = nullptr;
  const std::vector<bool>* mask = nullptr;
  double* full = nullptr;
  int count = 0;
};

// Writes the free parameters into the full array at the masked positions, in order.
void ScatterFree(const double* free, const std::vector<bool>& mask, double* full) {
  size_t k = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i]) full[i] = free[k++];
  }
}

}  // namespace

void lm_evaluate_ex(double* par, int m_dat, double* fvec, void* data, int* /*info*/) {
  auto* e = static_cast<SLmEvaluation*>(data);
  ScatterFree(par, *e->mask, e->full);
  for (int i = 0; i < m_dat; ++i) fvec[i] = e->y[i] - e->model(e->x[i], e->full, e->count);
}

void lm_evaluate_ex2(double* par, int m_dat, double* fvec, void* data, int* /*info*/) {
  auto* e = static_cast<SLmEvaluation*>(data);
  ScatterFree(par, *e->mask, e->full);
  for (int i = 0; i < m_dat; ++i) {
    fvec[i] = e->z[i] - e->model2(e->x[i], e->y[i], e->full, e->count);
  }
}

void lm_evaluate_ex2ex(double* par, int m_dat, double* fvec, void* data, int* /*info*/) {
  auto* e = static_cast<SLmEvaluation*>(data);
  ScatterFree(par, *e->mask, e->full);
  for (int i = 0; i < m_dat; ++i) {
    fvec[i] = e->w[i] - e->model2ex(e->u, e->v, e->w, i, e->full, e->count);
  }
}

void lm_print_quiet(int, double*, int, double*, void*, int, int, int) {}

namespace zvk {

namespace {

constexpr int kDefaultCalls = 100;
constexpr int kManyPointsCalls = 1000;
constexpr size_t kManyPoints = 1000;

bool FitsInt(size_t n) { return n <= static_cast<size_t>(std::numeric_limits<int>::max()); }

// Gathers the free parameters, runs the minimiser over m points and writes the result
// back at the masked positions.
bool RunMasked(size_t m, std::vector<double>& parameters, const std::vector<bool>& mask,
               lm_evaluate_ftype* evaluate, SLmEvaluation& evaluation, int maxCalls) {
  if (mask.size() != parameters.size() || !FitsInt(m) || !FitsInt(parameters.size())) return false;
  std::vector<double> full = parameters;
  std::vector<double> free;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i]) free.push_back(parameters[i]);
  }
  evaluation.mask = &mask;
  evaluation.full = full.data();
  evaluation.count = static_cast<int>(parameters.size());

  lm_control_type control;
  lm_initialize_control(&control);
  control.maxcall = maxCalls;
  lm_minimize(static_cast<int>(m), static_cast<int>(free.size()), free.data(), evaluate,
              lm_print_quiet, &evaluation, &control);
  ScatterFree(free.data(), mask, parameters.data());
  return control.info >= 1 && control.info <= 3;
}

int TwoVariableCalls(int maxCalls, size_t points) {
  if (maxCalls != kDefaultCalls) return maxCalls;
  return points > kManyPoints ? kManyPointsCalls : kDefaultCalls;
}

}  // namespace

bool lmfit(const std::vector<double>& x, const std::vector<double>& y,
           std::vector<double>& parameters, std::vector<bool> mask, TLmModel f, int maxCalls) {
  if (f == nullptr || y.size() < x.size()) return false;
  SLmEvaluation evaluation;
  evaluation.x = x.data();
  evaluation.y = y.data();
  evaluation.model = f;
  return RunMasked(x.size(), parameters, mask, lm_evaluate_ex, evaluation, maxCalls);
}

bool lmfit2(const std::vector<double>& u, const std::vector<double>& v,
            const std::vector<double>& z, std::vector<double>& parameters, std::vector<bool> mask,
            TLmModel2 f, int maxCalls) {
  if (f == nullptr || v.size() < u.size() || z.size() < u.size()) return false;
  SLmEvaluation evaluation;
  evaluation.x = u.data();
  evaluation.y = v.data();
  evaluation.z = z.data();
  evaluation.model2 = f;
  return RunMasked(u.size(), parameters, mask, lm_evaluate_ex2, evaluation,
                   TwoVariableCalls(maxCalls, u.size()));
}

bool lmfit2ex(const std::vector<double>& u, const std::vector<double>& v,
              const std::vector<double>& z, std::vector<double>& parameters,
              std::vector<bool> mask, TLmModel2Ex f, int maxCalls) {
  if (f == nullptr || v.size() < u.size() || z.size() < u.size()) return false;
  // The model is handed writable arrays; it gets copies so the caller's stay as they are.
  std::vector<double> uCopy = u, vCopy = v, zCopy = z;
  SLmEvaluation evaluation;
  evaluation.u = uCopy.data();
  evaluation.v = vCopy.data();
  evaluation.w = zCopy.data();
  evaluation.model2ex = f;
  return RunMasked(u.size(), parameters, mask, lm_evaluate_ex2ex, evaluation,
                   TwoVariableCalls(maxCalls, u.size()));
}

}  // namespace zvk
