#pragma once
// Levenberg–Marquardt minimisation with the control record, defaults, callbacks and status
// codes of the lmfit library, carried out by MINPACK's lmdif (cminpack), from which lmfit
// derives.

namespace zvk {

/// Control and result of one minimisation.
struct lm_control_type {
  double ftol = 0.0;       ///< relative error wanted in the sum of squares
  double xtol = 0.0;       ///< relative error wanted in the parameters
  double gtol = 0.0;       ///< orthogonality wanted between residuals and Jacobian
  double epsilon = 0.0;    ///< relative step of the forward-difference Jacobian
  double stepbound = 0.0;  ///< initial bound on the steps
  double fnorm = 0.0;      ///< out: Euclidean norm of the final residuals
  int maxcall = 0;         ///< call limit, in units of (parameters + 1) evaluations
  int nfev = 0;            ///< out: evaluations made
  int info = 0;            ///< out: status, see `lm_minimize`
};

/// Fills fvec with the m_dat residuals at par; a negative *info stops the minimisation.
using lm_evaluate_ftype = void(double* par, int m_dat, double* fvec, void* data, int* info);
/// Progress report after each evaluation: iflag 1 for a trial step, 2 for a Jacobian column.
using lm_print_ftype = void(int n_par, double* par, int m_dat, double* fvec, void* data,
                            int iflag, int iter, int nfev);

/// lmfit's defaults: all tolerances and the Jacobian step 30 × DBL_EPSILON, step bound 100,
/// call limit 100.
void lm_initialize_control(lm_control_type* control);

/// Minimises the sum of squares of m_dat residuals over the n_par values of par (updated in
/// place). control->info afterwards: 0 improper input (n_par ≤ 0, m_dat < n_par, negative
/// tolerances, a call limit below 1), 1 converged on the sum of squares, 2 on the
/// parameters, 3 on both, 4 residuals orthogonal to the Jacobian, 5 call limit reached,
/// 6 to 8 tolerances too small to improve further, 9 out of memory, 10 stopped by the
/// evaluation callback. Improper input leaves par untouched.
void lm_minimize(int m_dat, int n_par, double* par, lm_evaluate_ftype* evaluate,
                 lm_print_ftype* printout, void* data, lm_control_type* control);

}  // namespace zvk
