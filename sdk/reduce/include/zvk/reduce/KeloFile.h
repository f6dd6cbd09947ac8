#pragma once
/// \file
/// The Kelo radiometric calibration: a file of per-preset pages of calibration points with
/// their fits, lookup tables and RBF model, the camera's spectral description and tags.
///
/// Units throughout: temperatures in degrees Celsius, wavelengths in micrometres, radiance
/// as the band integral that CKeloFile::CalcRadiance returns, counts as doubles.
///
/// Threads: no locks. A file with its pages and points is used by one thread at a time;
/// independent copies may live on different threads. Only the reference counts of the
/// shared pages, points and responses are atomic.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "zvk/PropertyArray.h"
#include "zvk/TypedBuffer.h"

namespace zvk {

class IFile;
class IFileSystem;

/// The in-memory Kelo calibration. Not polymorphic; copies are deep except for background
/// image buffers, which copies share. Page-indexed operations return false (or an empty
/// result) for an index outside 0 .. pageCount() - 1 and change nothing.
class CKeloFile {
 public:
  /// Background correction of a page.
  enum EBackgroundType : int { BackgroundNotSet = 0, BackgroundNone = 1, BackgroundValue = 2, BackgroundFile = 3 };
  /// Reflected-radiance term of a calibration point.
  enum EReflectedRadianceType : int { ReflectedNone = 0, ReflectedConstant = 1, ReflectedCalculate = 2 };
  /// Which atmosphere curves take part in the integrations (bit mask).
  enum EModtranFlags : int { ModtranNone = 0, ModtranTotalTrans = 1, ModtranPathThermal = 2 };

  /// Load status of a curve file.
  static constexpr int StatusLoaded = 0;
  static constexpr int StatusNotLoaded = 1;
  static constexpr int StatusNoFile = 2;
  static constexpr int StatusUnreadable = 3;
  static constexpr int StatusTooFewValues = 7;

  /// Highest counts-to-radiance order the fits and stored files support (also for overrides).
  static constexpr int MaxPolyOrder = 4;
  /// Highest radiance-to-temperature order the fits and stored files support.
  static constexpr int MaxTempPolyOrder = 6;

  /// A curve: two equal-length lists (wavelengths in micrometres, values).
  struct SResponse {
    std::vector<double> wavelengths;
    std::vector<double> values;
  };

  /// An additional spectral response (filter, window, optics) multiplied into the response.
  struct SResponseFile {
    std::string file;
    bool enabled = false;
    SResponse response;  ///< as read
    SResponse adjusted;  ///< on the file's working wavelength axis
    int status = StatusNotLoaded;
  };

  /// One background image of a page, keyed within the page by width and height.
  struct SBackgroundFile {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t xOffset = 0;
    uint32_t yOffset = 0;
    std::shared_ptr<ITypedBuffer> data;  ///< shared with copies of the page
    uint32_t crc = 0;                    ///< CRC-32 of the pixel bytes, only while crcValid
    bool crcValid = false;
  };

  struct SCalPage;

  /// One measurement of the reference source, made only for a page. Values are read through
  /// the constant views and changed through the setters; a point whose page is gone ignores
  /// the value setters and its Update does nothing.
  struct SCalPoint {
    /// A point with the defaults, linked (weakly) to `page`.
    explicit SCalPoint(std::weak_ptr<SCalPage> page);
    SCalPoint(const SCalPoint&) = delete;
    SCalPoint& operator=(const SCalPoint&) = delete;

    /// The owning page; empty once that page no longer exists.
    std::shared_ptr<SCalPage> page() const { return m_page.lock(); }

    /// Copies the eleven values (temperature through radiance), not the page link.
    void CopyFrom(const SCalPoint& other);
    /// Recomputes `radiance`; with `updatePage` the page refits and re-ranges.
    void Update(bool updatePage);

    /// Each does nothing for an unchanged value (a NaN always counts as a change). With
    /// `update` the radiance is recomputed and the page refitted; setTemperature also
    /// re-sorts the page's points.
    void setTemperature(double value, bool update);
    void setMeasurement(double value, bool update);
    void setEmissivity(double value, bool update);
    void setEnabled(bool value, bool update);
    /// The reflected-radiance setters always store; with `update` they call Update(true).
    void SetReflectedRadianceConstant(double radiance, bool update);
    void SetReflectedRadianceCalculate(double temperature, double emissivity, bool update);
    void SetReflectedRadianceNone(bool update);

    const double& temperature = m_temperature;
    const double& emissivity = m_emissivity;
    const double& area = m_area;          ///< in the page's areaUnits; stored only
    const double& distance = m_distance;  ///< in the page's distanceUnits; stored only
    const double& measurement = m_measurement;
    const EReflectedRadianceType& reflectedRadianceType = m_reflectedRadianceType;
    const double& reflectedEmissivity = m_reflectedEmissivity;
    const double& reflectedTemperature = m_reflectedTemperature;
    const double& reflectedRadiance = m_reflectedRadiance;
    const bool& enabled = m_enabled;
    const double& radiance = m_radiance;  ///< derived: what the camera sees of this point

   private:
    friend class CKeloFile;
    friend struct SCalPage;
    bool pageAlive() const { return !m_page.expired(); }

    std::weak_ptr<SCalPage> m_page;
    double m_temperature = 0;
    double m_emissivity = 1;
    double m_area = 0;
    double m_distance = 0;
    double m_measurement = 0;
    EReflectedRadianceType m_reflectedRadianceType = ReflectedNone;
    double m_reflectedEmissivity = 1;
    double m_reflectedTemperature = 0;
    double m_reflectedRadiance = 0;
    bool m_enabled = false;
    double m_radiance = 0;
  };

  /// One preset's calibration, always held by std::shared_ptr. Derived values are read
  /// through constant views and written only by the page's operations; the plain settings
  /// (check values, overrides, TPFact, background) may be written directly and recompute
  /// nothing.
  struct SCalPage : std::enable_shared_from_this<SCalPage> {
    /// A page with the defaults; `owner` is kept for life and not owned. A page that
    /// outlives its file keeps its values but no longer recomputes radiances, lookup
    /// tables or the RBF model, tells no subscriber and has index() -1.
    explicit SCalPage(CKeloFile* owner);
    SCalPage(const SCalPage&) = delete;
    SCalPage& operator=(const SCalPage&) = delete;

    /// Position in the owner's page list, -1 when not there.
    int index() const;
    /// Point `n`; `n` must be below pointCount().
    std::shared_ptr<SCalPoint> point(size_t n) const { return m_points[n]; }
    size_t pointCount() const { return m_points.size(); }
    size_t enabledPointCount() const;

    /// Appends a point, computes its radiance, then sorts, refits and re-ranges the page.
    std::shared_ptr<SCalPoint> AddPoint(double temperature, double emissivity, double measurement,
                                        EReflectedRadianceType type, double reflectedEmissivity,
                                        double reflectedTemperature, double reflectedRadiance, bool enabled);
    std::shared_ptr<SCalPoint> AddPoint(double temperature, double emissivity, double measurement, bool enabled);
    /// Removes that very point (nothing for a point not in the page), then refits and re-ranges.
    void RemovePoint(std::shared_ptr<SCalPoint> point);
    /// Removes point `n` (must be below pointCount()), then refits and re-ranges.
    void RemovePointAt(size_t n);
    /// Ascending temperature; equal temperatures keep their order, NaN temperatures go
    /// last. Calls the owner's pointsReordered subscribers once when anything moved.
    void SortPoints();

    /// Clear `out`, then append that value of every enabled point (every point with `all`).
    void GetMeasurement(std::vector<double>& out, bool all) const;
    void GetRadiance(std::vector<double>& out, bool all) const;
    void GetTemperature(std::vector<double>& out, bool all) const;

    /// With autoRange, the range from the coldest and hottest enabled points.
    void UpdateRange();
    void SetAutoRange();
    void SetManualRange(double minTemperature, double maxTemperature, double minRadiance, double maxRadiance,
                        double minCounts, double maxCounts);

    /// Effective (override when in force, else fitted) order and coefficients.
    void GetPolyOrder(int& order) const;
    void GetCoefficients(std::vector<double>& out) const;

    /// Stores `order` limited to pointCount() - 1 (at least 1) and refits when it changed.
    void setPolyOrder(unsigned order);
    /// Stores `order` limited to 1 .. 6 and refits tempCoeffs when it changed.
    void setTempPolyOrder(unsigned order);

    /// Counts-to-radiance fit of the enabled points with polyOrder.
    void UpdateCoeffs();
    /// Trial fit of the enabled points with `order` (-1 and -2 as 1) into `coeffs`;
    /// false (r2 0) when the fit fails. The page is not changed.
    bool CalcCoeffsForOrder(int order, std::vector<double>& coeffs, double& r2) const;

    /// Stores the lookup settings; rebuilds the table when the owner's lookupUpdates is set.
    void SetLookup(double start, double end, double increment, double emissivity);
    /// Rebuilds the lookup table, then refits tempCoeffs and the RBF model. Settings that
    /// give no table (a step that is not positive and finite, or more than 200,000
    /// entries) leave an empty table, with a log line.
    void UpdateLookup();
    void UpdateTempCoeffs();
    bool CalcTempCoeffsForOrder(int order, std::vector<double>& coeffs, double& r2) const;
    /// The table fitted temperature to radiance with tempPolyOrder.
    bool CalcReverseTempCoefficients(std::vector<double>& coeffs) const;

    void setRbfEnabled(bool enabled);
    /// Fits the RBF model to the lookup table (only while rbfEnabled).
    void UpdateRbf();

    /// Radiance-to-counts fit of the enabled points with polyOrder.
    bool CalcReverseCoefficients(std::vector<double>& coeffs) const;
    /// As CalcReverseCoefficients, but through an override in force (orders up to 1 are
    /// copied as they are).
    bool GetReverseCoefficients(std::vector<double>& coeffs) const;

    /// Recomputes every point radiance, refits and re-ranges; with `withLookup` (and the
    /// owner's lookupUpdates) also rebuilds the lookup table.
    void Update(bool withLookup);
    /// Copies everything but the owner from `other` (points re-created for this page,
    /// background buffers shared); recomputes nothing. Copying from itself does nothing.
    void CopyFrom(const SCalPage& other);

    /// Clamps the orders to what the fits support (polyOrder and tempPolyOrder to 1 ..
    /// MaxPolyOrder / MaxTempPolyOrder, override orders to -2 .. the same maxima, with
    /// orders below -2 becoming 0), sizes coeffs, tempCoeffs and both override lists to
    /// GetNumCoeffsForOrder of their orders (missing values 0) and cuts both lookup
    /// columns to their common length. Loaders call it for every page they read; nothing
    /// is refitted.
    void ClampFitData();

    CKeloFile* const owner;

    const double& lookupStart = m_lookupStart;
    const double& lookupEnd = m_lookupEnd;
    const double& lookupIncrement = m_lookupIncrement;
    const double& lookupEmissivity = m_lookupEmissivity;
    const bool& autoRange = m_autoRange;
    const double& minTemperature = m_minTemperature;
    const double& maxTemperature = m_maxTemperature;
    const double& minRadiance = m_minRadiance;
    const double& maxRadiance = m_maxRadiance;
    const double& minCounts = m_minCounts;
    const double& maxCounts = m_maxCounts;
    const std::vector<std::shared_ptr<SCalPoint>>& points = m_points;
    const int& polyOrder = m_polyOrder;
    const int& tempPolyOrder = m_tempPolyOrder;
    const std::vector<double>& lookupRadiance = m_lookupRadiance;
    const std::vector<double>& lookupTemperature = m_lookupTemperature;
    const std::vector<double>& coeffs = m_coeffs;
    const std::vector<double>& tempCoeffs = m_tempCoeffs;
    const double& coeffR2 = m_coeffR2;
    const double& tempCoeffR2 = m_tempCoeffR2;
    const bool& rbfEnabled = m_rbfEnabled;
    const double& rbfR = m_rbfR;
    const double& rbfB = m_rbfB;
    const double& rbfF = m_rbfF;
    const double& rbfR2 = m_rbfR2;

    bool radiance = true;   ///< page flag, stored and copied only
    int areaUnits = 0;      ///< 0 cm², 1 cm diameter, 2 cm side, 3 in², 4 in diameter, 5 in side
    int distanceUnits = 0;  ///< 0 cm, 1 in, 2 ft
    double checkCounts = 0;
    double checkRadiance = 0;
    double checkLookup = 0;
    double checkTemperature = 0;
    bool overrideCoeffsValid = false;
    int overrideOrder = 0;
    std::vector<double> overrideCoeffs;
    bool overrideTempCoeffsValid = false;
    int overrideTempOrder = 0;
    std::vector<double> overrideTempCoeffs;
    double tpFact = 1.0;
    bool tpFactValid = false;
    EBackgroundType backgroundType = BackgroundNotSet;
    double backgroundValue = 0;
    std::vector<SBackgroundFile> backgroundFiles;
    std::vector<SNameValuePair> tags;

   private:
    friend class CKeloFile;
    friend struct SCalPoint;
    // The counts-to-radiance data: measurement and radiance of the enabled points in order.
    void enabledData(std::vector<double>& x, std::vector<double>& y) const;
    // The owner while it exists: a page may outlive its file, and then computes nothing
    // that needs the file's spectral description.
    const CKeloFile* liveOwner() const { return m_ownerAlive.expired() ? nullptr : owner; }

    std::weak_ptr<const int> m_ownerAlive;

    double m_lookupStart = 0;
    double m_lookupEnd = 100;
    double m_lookupIncrement = 1;
    double m_lookupEmissivity = 1;
    bool m_autoRange = true;
    double m_minTemperature = 0;
    double m_maxTemperature = 0;
    double m_minRadiance = 0;
    double m_maxRadiance = 0;
    double m_minCounts = 0;
    double m_maxCounts = 0;
    std::vector<std::shared_ptr<SCalPoint>> m_points;
    int m_polyOrder = 1;
    int m_tempPolyOrder = 6;
    std::vector<double> m_lookupRadiance;
    std::vector<double> m_lookupTemperature;
    std::vector<double> m_coeffs;
    std::vector<double> m_tempCoeffs;
    double m_coeffR2 = 0;
    double m_tempCoeffR2 = 0;
    bool m_rbfEnabled = false;
    double m_rbfR = 0;
    double m_rbfB = 0;
    double m_rbfF = 0;
    double m_rbfR2 = 0;
  };

  /// A subscriber told when a page re-ordered its points.
  using PointsReorderedFn = std::function<void(std::shared_ptr<SCalPage>)>;

  // ---- life cycle and recognition ----

  CKeloFile();
  /// Constructs with the defaults, then CopyFrom(source).
  CKeloFile(const CKeloFile& source);
  /// CopyFrom(source); assigning a file to itself changes nothing.
  CKeloFile& operator=(const CKeloFile& source);
  ~CKeloFile();

  /// Back to the defaults: paths empty, statuses 1, tophat (3, 5, 0.001), band (3, 5),
  /// revision 7; drops pages, additional responses and tags. The curves and subscribers stay.
  void DefaultCal();
  /// Drops pages and additional responses and sets revision 0; everything else stays.
  void Destroy();

  /// Whether the stream at its current position starts a Kelo file (either form); the
  /// position is restored.
  static bool IsKeloFile(IFile* file);
  static bool IsKeloFile(IFileSystem* fs, std::string path);
  /// Names the legacy tag files use for the file's own settings (ASCII case ignored).
  static bool IsReservedTagName(const std::string& name);

  // ---- pages ----

  std::shared_ptr<SCalPage> AddPage();
  void RemovePage(std::shared_ptr<SCalPage> page);
  /// `n` must be below pageCount().
  void RemovePageAt(size_t n);
  /// Page `n`, empty when `n` is not below pageCount().
  std::shared_ptr<SCalPage> page(size_t n) const;
  size_t pageCount() const { return m_pages.size(); }
  long indexOf(std::shared_ptr<SCalPage> page) const;
  /// Update(true) on every page: after every change of the spectral description.
  void UpdateAllPages();
  bool HasCoefficients() const;
  /// Copies page `sourceIndex` of `source` into preset `presetIndex` (0 .. 7), adding
  /// default pages as needed, and recomputes it. `source` may be this file.
  bool ImportPreset(CKeloFile& source, int sourceIndex, int presetIndex);
  /// order + 1 for orders of 1 or more, 2 for -1 and -2, else 0.
  static int GetNumCoeffsForOrder(int order);

  // ---- per-page fit data ----

  bool GetPolyOrder(int n, int& order) const;
  bool GetTempPolyOrder(int n, int& order) const;
  /// Copy exactly GetNumCoeffsForOrder(effective order) values into `out` (missing ones 0).
  bool GetCoefficients(int n, double* out) const;
  bool GetTempCoefficients(int n, double* out) const;
  bool GetCoefficients(int n, std::vector<double>& out) const;
  bool GetTempCoefficients(int n, std::vector<double>& out) const;
  bool GetCalcPolyOrder(int n, int& order) const;
  bool GetCalcTempPolyOrder(int n, int& order) const;
  /// Fitted coefficients ignoring overrides; GetNumCoeffsForOrder(fitted order) values.
  bool GetCalcCoefficients(int n, double* out) const;
  bool GetCalcTempCoefficients(int n, double* out) const;
  bool GetCoeffsOverridden(int n, bool& valid) const;
  bool GetTempCoeffsOverridden(int n, bool& valid) const;
  bool GetOverridePolyOrder(int n, int& order) const;
  bool GetOverrideTempPolyOrder(int n, int& order) const;
  /// Copy GetNumCoeffsForOrder(override order) values (missing ones 0).
  bool GetOverrideCoefficients(int n, double* out) const;
  bool GetOverrideTempCoefficients(int n, double* out) const;
  bool GetOverrideCoefficients(int n, int& order, std::vector<double>& out) const;
  bool GetOverrideCoefficients(int n, std::vector<double>& out) const;
  /// As the three-argument form; `valid` reports whether the override is in force.
  bool GetOverrideCoefficients(int n, int& order, std::vector<double>& out, bool& valid) const;
  bool GetOverrideTempCoefficients(int n, int& order, std::vector<double>& out) const;
  bool GetOverrideTempCoefficients(int n, std::vector<double>& out) const;
  bool GetOverrideTempCoefficients(int n, int& order, std::vector<double>& out, bool& valid) const;
  /// Stores `valid` and `order` and copies GetNumCoeffsForOrder(order) values from `values`
  /// (which may be null only when that count is 0); nothing is refitted.
  bool SetOverrideCoefficients(int n, int order, const double* values, bool valid);
  bool SetOverrideTempCoefficients(int n, int order, const double* values, bool valid);
  /// True when `order` is the fitted order and `coeffs` matches the fitted list within 1e-8.
  bool EqualCoefficients(int n, int order, std::span<const double> coeffs) const;
  bool EqualTempCoefficients(int n, int order, std::span<const double> coeffs) const;
  bool GetReverseCoefficients(int n, std::vector<double>& out) const;
  /// `out` must hold as many values as the reverse fit gives (polyOrder + 1, or the
  /// override's GetNumCoeffsForOrder for orders up to 1).
  bool GetReverseCoefficients(int n, double* out) const;
  bool GetLookup(int n, std::vector<double>& radiance, std::vector<double>& temperature) const;
  /// Both arrays must hold GetLookupSize(n) entries.
  bool GetLookup(int n, double* radiance, double* temperature) const;
  /// Entries of the lookup table, -1 for a bad index.
  int GetLookupSize(int n) const;
  bool GetTPFact(int n, double& value, bool& valid) const;
  bool SetTPFact(int n, double value, bool valid);

  // ---- backgrounds ----

  bool SetBackgroundType(int n, EBackgroundType type);
  bool GetBackgroundType(int n, EBackgroundType& type) const;
  bool SetBackgroundValue(int n, double value);
  bool GetBackgroundValue(int n, double& value) const;
  /// backgroundValue when the type is BackgroundValue, else 0.
  bool GetBackgroundValueEx(int n, double& value) const;
  bool AddBackgroundFile(int n, unsigned width, unsigned height, std::shared_ptr<ITypedBuffer> data);
  bool RemoveBackgroundFile(int n, unsigned width, unsigned height);
  bool ClearBackgroundFiles(int n);
  bool HasBackgroundFile(int n, unsigned width, unsigned height) const;
  bool HasBackgroundFile(int n) const;
  bool GetBackgroundFile(int n, unsigned width, unsigned height, std::shared_ptr<ITypedBuffer>& data) const;
  /// Converts the width x height elements to doubles into `out` (width x height values).
  /// False with a log line when the image holds fewer elements or a type that cannot be
  /// converted.
  bool GetBackgroundFile(int n, unsigned width, unsigned height, double* out) const;
  bool GetBackgroundFile(int n, unsigned width, unsigned height, std::vector<double>& out) const;
  /// CRC-32 of the image bytes, cached in the entry.
  bool GetBackgroundFileCRC(int n, unsigned width, unsigned height, unsigned& crc);

  // ---- camera-wide settings ----

  void GetBandpass(double& low, double& high) const;
  void GetCalcBandpass(double& low, double& high) const;
  bool EqualBandpass(double low, double high) const;
  bool GetBandpassOverridden(bool& valid) const;
  void GetOverrideBandpass(double& low, double& high) const;
  void SetOverrideBandpass(double low, double high, bool valid);
  void GetRange(double& value, bool& valid) const;
  void SetRange(double value, bool valid);
  void GetFOV(double& horz, double& vert, bool& valid) const;
  void SetFOV(double horz, double vert, bool valid);

  // ---- tags (page index -1: the file's own list) ----

  bool SetTag(const std::string& name, const std::string& value);
  bool SetTag(int n, const std::string& name, const std::string& value);
  bool GetTag(const std::string& name, std::string& value) const;
  bool GetTag(int n, const std::string& name, std::string& value) const;
  bool RemoveTag(const std::string& name);
  bool RemoveTag(int n, const std::string& name);
  bool ClearTags();
  bool ClearTags(int n);
  bool GetTags(std::vector<SNameValuePair>& out) const;
  bool GetTags(int n, std::vector<SNameValuePair>& out) const;
  /// The file's own list itself, for editors that show it in place; the vector stays the
  /// same object for the file's life (loads and assignments refill it).
  std::vector<SNameValuePair>& tags() { return m_tags; }
  const std::vector<SNameValuePair>& tags() const { return m_tags; }

  // ---- spectral responses and in-band radiance ----

  /// The ideal band from `start` to `end` sampled every `increment`; every page is
  /// recomputed. A sampling that is not positive and finite or needs more than 200,000
  /// samples gives no response at all (log line), as does the same limit on the working
  /// axis of a response file.
  void SetSpectralResponseTophat(double start, double end, double increment);
  void SetupTophat(bool update);
  /// Loads the response from `path`; on failure falls back to the stored tophat. Returns
  /// the load status (0 on success).
  int SetSpectralResponseFile(const std::string& path);
  void LoadSpectralResponse(bool update);
  void AdjustSpectralResponse(bool update);
  void AdjustAllResponses(bool update);
  int spectralResponseType() const { return m_spectralResponseType; }
  void GetSpectralResponse(std::vector<double>& wavelengths, std::vector<double>& values) const;

  /// Reads `path` and appends it when the status is 0; returns the status.
  int AddAdditionalResponse(const std::string& path, bool enabled);
  /// Status 2 missing, 3 unreadable, 7 fewer than two values, else 0.
  int LoadAdditionalSpectralResponse(SResponse& response, const std::string& path);
  /// Re-reads entry `n` (-1: every entry).
  void LoadAdditionalSpectralResponse(int n, bool update);
  /// Resamples entry `n` (-1: every entry) onto the working axis.
  void AdjustAdditionalSpectralResponse(int n, bool update);
  bool SetAdditionalResponseEnabled(size_t n, bool enabled);
  bool RemoveAdditionalResponse(size_t n);
  /// `n` must be below additionalResponseCount().
  std::shared_ptr<SResponseFile> additionalResponse(size_t n) const { return m_additionalResponses[n]; }
  size_t additionalResponseCount() const { return m_additionalResponses.size(); }
  long indexOf(std::shared_ptr<SResponseFile> response) const;
  void GetAdditionalResponse(int n, std::vector<double>& wavelengths, std::vector<double>& values) const;

  int SetModtranFile(const std::string& path, EModtranFlags flags);
  void LoadModtran(bool update);
  void AdjustModtran(bool update);
  void SetModtranFlags(EModtranFlags flags);
  void GetModtranTotalTrans(std::vector<double>& wavelengths, std::vector<double>& values) const;
  void GetModtranPathTherml(std::vector<double>& wavelengths, std::vector<double>& values) const;

  /// In-band radiance of a source at `temperature` with `emissivity`, through the response,
  /// the enabled additional responses and the atmosphere curves in force.
  double CalcRadiance(double temperature, double emissivity) const;
  double CalcRadianceNoModtran(double temperature, double emissivity) const;
  double CalcSourceRadiance(double temperature, double emissivity) const;
  double CalcRadianceEx(double temperature, double emissivity, double reflectedRadiance) const;
  double CalcRadianceEx(double temperature, double emissivity, double reflectedTemperature,
                        double reflectedEmissivity) const;
  double CalcRadianceEx(double temperature, double emissivity, EReflectedRadianceType type,
                        double reflectedTemperature, double reflectedEmissivity, double reflectedRadiance) const;
  void GetFinalSpectralResponse(std::vector<double>& wavelengths, std::vector<double>& values) const;
  void GetFinalPlanck(std::vector<double>& wavelengths, std::vector<double>& values, double temperature,
                      double emissivity) const;
  /// Band-averaged transmission; 1 (no attenuation) when the weighted response integrates to 0.
  double CalcTao() const;
  double CalcPathThermal() const;

  // ---- copy, extract and merge ----

  /// Makes this file equal to `source`; copying from itself changes nothing.
  void CopyFrom(const CKeloFile& source);
  /// One-page copy of page `n` into `target`; false (target untouched) for a bad index.
  bool Extract(CKeloFile& target, int n) const;
  /// Keeps only page `n`, which becomes page 0.
  bool RemoveAllExcept(int n);
  /// Pages i from page 0 of each fi, everything else from file `base` (f0 when out of
  /// range). This file may be one of the merged files. Always true.
  bool Merge(CKeloFile& f0, CKeloFile& f1, CKeloFile& f2, CKeloFile& f3, int base);
  bool Merge(CKeloFile& f0, CKeloFile& f1, CKeloFile& f2, CKeloFile& f3, CKeloFile& f4, CKeloFile& f5,
             CKeloFile& f6, CKeloFile& f7, int base);

  // ---- stored forms ----

  /// Flag bit 0: background images stay out. Flag bit 1: Save writes XML (Load detects).
  static constexpr unsigned FlagNoBackgrounds = 1;
  static constexpr unsigned FlagXml = 2;

  /// Replaces the whole model with the stream's content, XML or binary, from the stream's
  /// position; true when it holds a Kelo file. False leaves the model reset (no pages).
  bool Load(IFile* file, unsigned flags);
  /// False without touching the model when `path` cannot be opened.
  bool Load(IFileSystem* fs, const std::string& path, unsigned flags);
  /// Writes the binary form (or XML with FlagXml) at the stream's position; false, with a
  /// log line, when the stream did not take every byte.
  bool Save(IFile* file, unsigned flags);
  /// Replaces the file at `path` only once the new one is complete; false leaves it as it was.
  bool Save(IFileSystem* fs, const std::string& path, unsigned flags);

  // ---- background image files and the legacy tag-file form ----

  /// Reads a background image file (`ImportBGFile`) and attaches its image to page `page`
  /// by its size; the page's background type is left to the caller.
  bool ImportBackgroundFile(int page, IFileSystem* fs, const std::string& path);
  /// Writes page `page`'s first background image of exactly this size to a background
  /// image file; false when the page has none or the write fails.
  bool ExportBackgroundFile(int page, unsigned width, unsigned height, IFileSystem* fs, const std::string& path);
  /// Writes the legacy set for base path `path`: the include file (".inc", updated in
  /// place with `update` when it exists), one "-PS<page>.bgimg" background image file per
  /// page with an image, and the calibration file (".cal", without images). False when a
  /// file cannot be written (the include file may then already be written).
  bool Export(IFileSystem* fs, const std::string& path, bool update);
  /// Writes the include file `includePath` and the background image files, naming
  /// `calPath`'s file name as the calibration file; does not write the calibration.
  bool UpdateInclude(IFileSystem* fs, const std::string& includePath, const std::string& calPath);
  /// Loads the calibration file an include file names (beside it) and applies every
  /// include value that differs from it, as an override where the model has one.
  bool Import(IFileSystem* fs, const std::string& includePath);

  // ---- point comparisons ----

  static bool SameTemperature(const std::shared_ptr<SCalPoint>& a, const std::shared_ptr<SCalPoint>& b);
  static bool SameEmissivity(const std::shared_ptr<SCalPoint>& a, const std::shared_ptr<SCalPoint>& b);
  static bool SameReflectedRadiance(const std::shared_ptr<SCalPoint>& a, const std::shared_ptr<SCalPoint>& b);

  // ---- plain settings ----

  std::string spectralResponseFile;
  SResponse spectralResponse;
  SResponse adjustedResponse;
  SResponse totalTrans;
  SResponse adjustedTotalTrans;
  SResponse pathThermal;
  SResponse adjustedPathThermal;
  bool useTophat = false;
  double bandpassLow = 3;
  double bandpassHigh = 5;
  bool bandpassOverride = false;
  double bandpassOverrideLow = 3;
  double bandpassOverrideHigh = 5;
  double slantRange = 1;
  bool slantRangeValid = false;
  double fovVert = 0;
  double fovHorz = 0;
  bool fovValid = false;
  int revision = 7;
  bool lookupUpdates = true;
  /// Owned subscribers; not copied with the file.
  std::vector<PointsReorderedFn> pointsReordered;

  const int& spectralResponseStatus = m_spectralResponseStatus;
  const double& tophatStart = m_tophatStart;
  const double& tophatEnd = m_tophatEnd;
  const double& tophatIncrement = m_tophatIncrement;
  const std::string& modtranFile = m_modtranFile;
  const int& modtranStatus = m_modtranStatus;
  const bool& totTransEnabled = m_totTransEnabled;
  const bool& pathThrmlEnabled = m_pathThrmlEnabled;

 private:
  // Tag list of page `n`, or of the file for -1; null for a bad index.
  std::vector<SNameValuePair>* tagList(int n);
  const std::vector<SNameValuePair>* tagList(int n) const;
  // Page `n` for a valid index, else null.
  SCalPage* pageAt(int n) const;
  SBackgroundFile* findBackground(int n, unsigned width, unsigned height) const;
  // The include file of the legacy form (KeloLegacyTags.cpp); `update` loads an existing one.
  bool writeInclude(IFileSystem* fs, const std::string& includePath, const std::string& calPath, bool update) const;
  // Curve helpers of the in-band integrations.
  void weightedResponse(std::vector<double>& values) const;
  bool atmosphereInForce() const;
  void resampleOntoAxis(const SResponse& source, SResponse& target) const;
  void mergeFrom(std::span<CKeloFile* const> files, int base);

  uint8_t m_spectralResponseType = 0;
  int m_spectralResponseStatus = StatusNotLoaded;
  double m_tophatStart = 3;
  double m_tophatEnd = 5;
  double m_tophatIncrement = 0.001;
  std::string m_modtranFile;
  int m_modtranStatus = StatusNotLoaded;
  bool m_totTransEnabled = false;
  bool m_pathThrmlEnabled = false;
  std::vector<std::shared_ptr<SResponseFile>> m_additionalResponses;
  std::vector<std::shared_ptr<SCalPage>> m_pages;
  std::vector<SNameValuePair> m_tags;
  // Pages watch this to notice that their file is gone.
  std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);

  // ==== Stored forms: private helpers of the XML and binary readers and writers ====
  // (KeloFileForms.cpp, KeloFileXml.cpp, KeloFileBinary.cpp; extend this block as those need.)
  bool LoadXml(IFile* file, unsigned flags);
  bool SaveXml(IFile* file, unsigned flags);
  bool LoadBinary(IFile* file, unsigned flags);
  bool SaveBinary(IFile* file, unsigned flags);
  // The normalisation every successful load ends with.
  void NormaliseAfterLoad();
  // Section and element readers and writers of each form, defined beside their form.
  struct SBinaryForm;
  struct SXmlForm;
  // ==== end of the stored-forms block ====
};

/// Text list "a,b,c" into `out`: trimmed, split at every ',' (empty pieces kept), each
/// piece trimmed and parsed; an empty text gives an empty list.
void ParseValues(std::string text, std::vector<double>& out);
/// Text curve "x,y|x,y|..." into `x` and `y`, both resized to the number of pairs; stops at
/// the first pair that is not exactly two fields, later entries keeping what they held.
void ParseXY(std::string text, std::vector<double>& x, std::vector<double>& y);
/// Whether `value`, rounded to the digits `text` shows, equals the number in `text`.
bool CompareFloat(const std::string& text, double value);

}  // namespace zvk
