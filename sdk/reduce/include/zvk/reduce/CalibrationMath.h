#pragma once
/// \file
/// Fitting, evaluation, integration and curve helpers of the radiometric calibration.
///
/// Free functions without state: each works only on its arguments and may be called from
/// any thread on data that thread owns. A curve is two vectors of equal length (x, y); a
/// polynomial is its coefficients lowest power first (p(x) = c0 + c1·x + ...). Wavelengths
/// are micrometres, wavenumbers reciprocal centimetres (10 000 ÷ wavelength), temperatures
/// degrees Celsius. Failures are false results; nothing logs. Logarithms of non-positive
/// values and divisions by zero are not screened: they give infinities or NaNs, not
/// failures.

#include <string>
#include <vector>

namespace zvk {

class IFile;
class IFileSystem;

// ---- Linear algebra and polynomial fits -------------------------------------------------

/// Solves a·s = b by Gauss–Jordan elimination with full pivoting. `a` is n row pointers of
/// n doubles; on success it holds the inverse of the given matrix and `b` the solution.
/// False when a pivot is exactly 0 (singular); `a` and `b` are then partly reduced.
/// n ≤ 0 succeeds without touching anything.
bool SimpleGaussJordanElimination(double** a, int n, double* b);

/// Least-squares polynomial with `coefficientCount` coefficients through `pointCount`
/// points, by the normal equations. `work` is `coefficientCount` row pointers of
/// `coefficientCount` doubles that the caller owns. A singular system returns false and
/// leaves `coefficients` unwritten; `coefficientCount` ≤ 0 returns true and writes nothing.
bool qivGenLinearLeastSquares(const double* x, const double* y, int pointCount,
                              double* coefficients, int coefficientCount, double** work);

/// Least-squares polynomial of degree `order` (order + 1 coefficients). False without
/// touching `coefficients` when order < 1 or the lengths differ; otherwise `coefficients`
/// is resized to order + 1 zeros first, so a singular system (always so without points)
/// returns false with zeros.
bool LinearLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, int order,
                          std::vector<double>& coefficients);

/// Squared correlation between the polynomial's values at x and y. 0 when there are fewer
/// than two coefficients, x is empty, y is shorter than x, or the sum of y or of the fit
/// is within 1e-8 of 0.
double CalcR2(const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& coefficients);

/// Squared correlation of two series over the length of `a`; NaN when `b` is shorter.
/// Otherwise not guarded: an empty or constant series gives a non-finite value.
double CalcR2(const std::vector<double>& a, const std::vector<double>& b);

// ---- Evaluation -------------------------------------------------------------------------

/// Σ cₖ·xᵏ over the first `count` coefficients; 0 for count ≤ 0.
double PolyValue(double x, const double* coefficients, int count);
/// Σ cₖ·xᵏ, but 0 when the vector holds fewer than two coefficients (a single
/// coefficient gives 0 here, where the pointer form gives that coefficient).
double PolyValue(double x, const std::vector<double>& coefficients);

/// a·e^(b·x).
double ExpValue(double x, double a, double b);
/// a·ln x + b.
double LogValue(double x, double a, double b);
/// a·x^b.
double PowValue(double x, double a, double b);

/// y becomes the length of x with yᵢ = `ExpValue`(xᵢ, a, b).
void ExpCurve(const std::vector<double>& x, std::vector<double>& y, double a, double b);
/// y becomes the length of x with yᵢ = `LogValue`(xᵢ, a, b).
void LogCurve(const std::vector<double>& x, std::vector<double>& y, double a, double b);
/// y becomes the length of x with yᵢ = `PowValue`(xᵢ, a, b).
void PowCurve(const std::vector<double>& x, std::vector<double>& y, double a, double b);
/// y becomes the length of x with yᵢ = `PolyValue`(xᵢ, coefficients) (the vector form, so
/// fewer than two coefficients give zeros).
void PolyCurve(const std::vector<double>& x, std::vector<double>& y,
               const std::vector<double>& coefficients);

// ---- Model fits by linearisation ---------------------------------------------------------
// Each returns false with a and b untouched when the lengths differ or the straight-line
// solve fails (always so without points). a and b follow `ExpValue`, `LogValue`, `PowValue`.

/// y = a·e^(b·x), as the straight line of ln y over x.
bool ExpLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, double& a,
                       double& b);
/// y = a·ln x + b, as the straight line of y over ln x.
bool LogLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, double& a,
                       double& b);
/// y = a·x^b, as the straight line of ln y over ln x.
bool PowLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, double& a,
                       double& b);

// ---- Inversion over the 14-bit counts range ----------------------------------------------

/// Replaces a counts-to-radiance polynomial by the radiance-to-counts polynomial of the
/// same order, fitted to the 16 384 samples of counts 0 … 16383. False and unchanged with
/// fewer than two coefficients; otherwise the result of the refit.
bool CalcRadToCountsFromCountsToRad(std::vector<double>& coefficients);

/// Replaces a radiance-to-temperature polynomial by the temperature-to-radiance
/// polynomial of the same order, fitted over counts 0 … 16383 mapped through
/// `countsToRadiance`. False and unchanged when `coefficients` has fewer than two entries.
bool CalcTempToRadFromRadToTemp(const std::vector<double>& countsToRadiance,
                                std::vector<double>& coefficients);

// ---- Radiometry and integration -----------------------------------------------------------

/// Planck spectral radiance per micrometre at `temperature` (°C) for each wavelength (µm),
/// times `scale`, with c1 = 11910.06 and c2 = 14388.3. y becomes the length of the input.
void Planck(const std::vector<double>& wavelengths, std::vector<double>& y, double temperature,
            double scale);

// The four rules return 0 when the lengths differ or there are fewer than two points.
// Nothing is sorted: a descending axis gives negative contributions.

/// Trapezoid rule.
double IntegrateTrap(const std::vector<double>& x, const std::vector<double>& y);
/// Rectangles of the mean height of each interval's ends: equal to `IntegrateTrap`.
double IntegrateRectMid(const std::vector<double>& x, const std::vector<double>& y);
/// Rectangles of the height at each interval's right end.
double IntegrateRectTR(const std::vector<double>& x, const std::vector<double>& y);
/// Rectangles of the height at each interval's left end.
double IntegrateRectTL(const std::vector<double>& x, const std::vector<double>& y);

/// Divides every value by the largest one, unless that is within 1e-8 of 1. Empty does
/// nothing.
void ScaleToOne(std::vector<double>& y);
/// Multiplies every value by target ÷ the largest value, unless that is within 1e-8 of
/// `target`. Empty does nothing.
void ScaleTo(std::vector<double>& y, double target);

// ---- Wavelength and wavenumber ------------------------------------------------------------

/// 10 000 ÷ value (wavenumber in cm⁻¹ to wavelength in µm).
double ToMicrons(double value);
/// 10 000 ÷ value (wavelength in µm to wavenumber in cm⁻¹).
double ToWavenumbers(double value);

/// Converts a spectral curve between a wavelength and a wavenumber axis in place: xᵢ
/// becomes 10 000 ÷ xᵢ and yᵢ becomes xᵢ² ÷ 10 000 · yᵢ (the density changes its unit),
/// then both are reversed if the axis descends. False when x is empty or the lengths
/// differ; false at the first exact zero in x, with the entries before it converted.
bool ToWavenumbers(std::vector<double>& x, std::vector<double>& y);
/// The same operation as `ToWavenumbers` (the conversion is its own inverse).
bool ToMicrons(std::vector<double>& x, std::vector<double>& y);
/// The axis conversion alone: false when empty or at the first zero (earlier entries
/// converted); reversed when it then descends.
bool ToMicrons(std::vector<double>& x);

/// Reverses both vectors in place.
void Reverse(std::vector<double>& x, std::vector<double>& y);
/// Reverses the vector in place.
void Reverse(std::vector<double>& x);

// ---- Axes and curves ----------------------------------------------------------------------

/// An evenly spaced axis from min(start, end) to max(start, end) with ⌈span ÷ step⌉ + 1
/// entries, at least 10; the spacing is span ÷ (count − 1), the first and last entries are
/// exactly the ends. A step that is not positive and finite, an end that is not finite, or
/// more than 2^24 entries is refused with a log line: the axis is left empty.
/// Pass the step as a double (1.0): an integer literal is ambiguous with the count form.
void XAxis(std::vector<double>& axis, double start = 0.0, double end = 100.0, double step = 1.0);
/// An evenly spaced axis of `count` entries (at least 2) from min(start, end) to
/// max(start, end), first and last exactly the ends.
void XAxis(std::vector<double>& axis, double start, double end, unsigned count);

/// destination becomes a copy of source.
void CopyAxis(std::vector<double>& destination, const std::vector<double>& source);

/// y becomes the length of x with every entry 1.0.
void Tophat(const std::vector<double>& x, std::vector<double>& y);

/// Linear interpolation of the curve (x, y) at every xNew; yNew becomes the length of xNew.
/// Both axes must ascend (the search only moves forward). A point within 1e-8 of a grid
/// point copies its y; before the first x gives `lowFill`, after the last (or NaN) gives
/// `highFill`. A y shorter than x limits the curve to the length of y.
void Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                 const std::vector<double>& xNew, std::vector<double>& yNew, double lowFill,
                 double highFill);
/// As above with both fills equal.
void Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                 const std::vector<double>& xNew, std::vector<double>& yNew, double fill);

// ---- Text curve files ---------------------------------------------------------------------
// The readers clear their outputs, then read lines of at most 511 characters (a longer line
// ends the reading as the end of the stream would, with a log line). A malformed line is
// logged and returns false at once, keeping the points read before it. The path forms open
// the file read-only through `fs` and return false when it cannot be opened.

/// Two columns x, y separated by any run of comma, space and tab. Empty lines and lines
/// whose first character is '#' are skipped. A line with fewer than two fields fails. True
/// at the end when at least one point was read.
bool ReadXYFile(std::vector<double>& x, std::vector<double>& y, IFile* file);
bool ReadXYFile(std::vector<double>& x, std::vector<double>& y, IFileSystem* fs,
                const std::string& path);

/// Three columns x, y1, y2, as `ReadXYFile`; a line with fewer than three fields fails.
bool ReadXYYFile(std::vector<double>& x, std::vector<double>& y1, std::vector<double>& y2,
                 IFile* file);
bool ReadXYYFile(std::vector<double>& x, std::vector<double>& y1, std::vector<double>& y2,
                 IFileSystem* fs, const std::string& path);

/// A MODTRAN spectral table: header lines up to and including the first beginning with
/// "FREQ" (any case), data lines of space-separated wavenumber (cm⁻¹), total transmission
/// and path radiance per wavenumber, ended by a line beginning with "-9999.". Each line is
/// inserted at the front, so ascending wavenumbers give ascending wavelengths (µm) with the
/// path radiance converted to per micrometre. A data line with fewer than three fields
/// fails; true when at least one line was read (so false without a "FREQ" line).
bool ReadModtranFile(std::vector<double>& wavelengths, std::vector<double>& transmission,
                     std::vector<double>& pathRadiance, IFile* file);
bool ReadModtranFile(std::vector<double>& wavelengths, std::vector<double>& transmission,
                     std::vector<double>& pathRadiance, IFileSystem* fs, const std::string& path);

// ---- Levenberg–Marquardt fits with a parameter mask ----------------------------------------
// Only the parameters whose mask entry is true are varied; the others keep their values.
// True when the minimiser converged (on the sum of squares, the parameters or both); false
// otherwise, including at the call limit, with the masked parameters holding the last
// iterate. Refused (false, parameters unchanged): fewer data points than free parameters,
// no free parameter, a mask of another length than `parameters`, a data vector shorter
// than the first, a null model. The minimiser's tolerances are 30 × the double epsilon and
// its initial step bound 100; its call limit counts, as lmfit's does, rounds of
// (free parameters + 1) evaluations of all points.

/// Model y = f(x, parameters, count).
using TLmModel = double (*)(double x, double* parameters, int count);
/// Model z = f(u, v, parameters, count).
using TLmModel2 = double (*)(double u, double v, double* parameters, int count);
/// Model z = f(u, v, z, index, parameters, count), given the whole arrays and the point.
using TLmModel2Ex = double (*)(double* u, double* v, double* z, int index, double* parameters,
                               int count);

/// Fits y ≈ f(x) over the length of x; `maxCalls` is the minimiser's call limit.
bool lmfit(const std::vector<double>& x, const std::vector<double>& y,
           std::vector<double>& parameters, std::vector<bool> mask, TLmModel f, int maxCalls);
/// Fits z ≈ f(u, v) over the length of u. A `maxCalls` of exactly 100 becomes 1000 when
/// there are more than 1000 points.
bool lmfit2(const std::vector<double>& u, const std::vector<double>& v,
            const std::vector<double>& z, std::vector<double>& parameters, std::vector<bool> mask,
            TLmModel2 f, int maxCalls);
/// As `lmfit2` with a model that sees the whole arrays and the point index; it is given
/// copies, so whatever it writes into them never reaches the caller's vectors.
bool lmfit2ex(const std::vector<double>& u, const std::vector<double>& v,
              const std::vector<double>& z, std::vector<double>& parameters,
              std::vector<bool> mask, TLmModel2Ex f, int maxCalls);

}  // namespace zvk

/// qsort comparison of two elements of an array of
/// `std::shared_ptr<zvk::CKeloFile::SCalPoint>`: −1 when the first point's temperature is
/// lower, 1 when higher, else 0 (also when either is NaN). Defined beside the calibration
/// point type.
int sortByTemp(const void* a, const void* b);

// The evaluation and print callbacks that the three wrappers hand to the minimiser. `data`
// is the wrapper's own evaluation record; they are not meant to be called otherwise.

/// Residuals yᵢ − f(xᵢ) for `lmfit`.
void lm_evaluate_ex(double* par, int m_dat, double* fvec, void* data, int* info);
/// Residuals zᵢ − f(uᵢ, vᵢ) for `lmfit2`.
void lm_evaluate_ex2(double* par, int m_dat, double* fvec, void* data, int* info);
/// Residuals zᵢ − f(u, v, z, i) for `lmfit2ex`.
void lm_evaluate_ex2ex(double* par, int m_dat, double* fvec, void* data, int* info);
/// Progress printer that prints nothing.
void lm_print_quiet(int n_par, double* par, int m_dat, double* fvec, void* data, int iflag,
                    int iter, int nfev);
