/*
 * Runs a least-squares minimisation through lmdif behind an lmfit-style interface.
 * lm_initialize_control fills the control record; lm_minimize reads its limits from there and
 * writes status, evaluation count and residual norm back into it. During the run lmdif calls
 * EvaluateForLmdif, which finds the caller's callbacks and data in an SCallContext local to that
 * lm_minimize call.
 */
#include "LmAdapter.h"

#include <cminpack.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace zvk {

namespace {

// About 6.7e-15. Used as epsilon, lmdif takes its square root, so a Jacobian column steps its
// parameter by about 8.2e-8 of its size.
constexpr double kDefaultTolerance = 30 * DBL_EPSILON;
// lmdif scales the variables itself (mode 1), as lmfit does.
constexpr int kScaleInternally = 1;
constexpr int kUserBreak = 10;
constexpr int kOutOfMemory = 9;

struct SCallContext {
  lm_evaluate_ftype* evaluate;
  lm_print_ftype* printout;
  void* data;
  int nPar;
  int iterations = 0;
  int evaluations = 0;
};

int EvaluateForLmdif(void* p, int m, int n, const double* x, double* fvec, int iflag) {
  auto* context = static_cast<SCallContext*>(p);
  // lmdif asks for a print with iflag 0 only when nprint > 0, which is never passed.
  if (iflag == 0) return 0;
  // lmdif hands its own iterate, which the callbacks only read.
  auto* par = const_cast<double*>(x);
  int info = 0;
  context->evaluate(par, m, fvec, context->data, &info);
  ++context->evaluations;
  if (iflag == 1) ++context->iterations;
  if (context->printout != nullptr) {
    context->printout(n, par, m, fvec, context->data, iflag, context->iterations,
                      context->evaluations);
  }
  // A negative value makes lmdif stop and return it, which lm_minimize reports as kUserBreak; a
  // positive one is dropped.
  return info < 0 ? info : 0;
}

}  // namespace

void lm_initialize_control(lm_control_type* control) {
  control->maxcall = 100;
  control->epsilon = kDefaultTolerance;
  control->stepbound = 100.0;
  control->ftol = kDefaultTolerance;
  control->xtol = kDefaultTolerance;
  control->gtol = kDefaultTolerance;
}

void lm_minimize(int m_dat, int n_par, double* par, lm_evaluate_ftype* evaluate,
                 lm_print_ftype* printout, void* data, lm_control_type* control) {
  control->info = 0;
  control->nfev = 0;
  control->fnorm = 0.0;
  if (m_dat <= 0 || n_par <= 0 || m_dat < n_par || par == nullptr || evaluate == nullptr) return;
  // As in lmfit, the limit counts rounds of one trial step and one Jacobian.
  const int64_t limit = int64_t{control->maxcall} * (int64_t{n_par} + 1);
  // Formed in 64 bits and clamped because lmdif takes an int: maxcall 100 with 3 parameters allows
  // 100 * 4 = 400 evaluations.
  const int maxfev = static_cast<int>(std::clamp<int64_t>(limit, std::numeric_limits<int>::min(),
                                                          std::numeric_limits<int>::max()));
  const auto m = static_cast<size_t>(m_dat);
  const auto n = static_cast<size_t>(n_par);
  std::vector<double> fvec, diag, fjac, qtf, wa1, wa2, wa3, wa4;
  std::vector<int> ipvt;
  try {
    fvec.resize(m);
    wa4.resize(m);
    // Stored by columns, one per parameter with m_dat rows each, hence m_dat as the leading
    // dimension below.
    fjac.resize(m * n);
    for (auto* v : {&diag, &qtf, &wa1, &wa2, &wa3}) v->resize(n);
    ipvt.resize(n);
  } catch (const std::bad_alloc&) {
    // Nothing has been evaluated yet, so par still holds the starting values.
    control->info = kOutOfMemory;
    return;
  }
  SCallContext context{evaluate, printout, data, n_par};
  int nfev = 0;
  const int info = lmdif(EvaluateForLmdif, &context, m_dat, n_par, par, fvec.data(),
                         control->ftol, control->xtol, control->gtol, maxfev, control->epsilon,
                         diag.data(), kScaleInternally, control->stepbound, 0, &nfev, fjac.data(),
                         m_dat, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(),
                         wa4.data());
  control->nfev = nfev;
  control->info = info < 0 ? kUserBreak : info;
  double sum = 0.0;
  for (double r : fvec) sum += r * r;
  control->fnorm = std::sqrt(sum);
}

}  // namespace zvk
