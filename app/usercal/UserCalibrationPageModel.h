#pragma once
/// \file
/// One page (preset) of the calibration under edit, as QML sees it: its fits, overrides,
/// lookup table, ranges, check calculator, TP factor and background correction.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "toolkit/ObjectListModel.h"
#include "zvk/reduce/KeloFile.h"

class UserCalibrationBackgroundCorrectionModel;
class UserCalibrationModel;
class UserCalibrationTagListModel;

/// The QML face of one calibration page. Every value property reads and writes the page
/// record shared with the calibration; a change marks the calibration dirty and, where a
/// curve depends on it, asks the graphs to refresh. Setters do nothing for an unchanged
/// value (doubles compared exactly) unless said otherwise. The owner, the calibration
/// model, is the QObject parent. GUI-thread object.
class UserCalibrationPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(UserCalibrationBackgroundCorrectionModel* backgroundCorrection READ backgroundCorrection CONSTANT)
    Q_PROPERTY(ObjectListModel* points READ points CONSTANT)
    Q_PROPERTY(UserCalibrationTagListModel* tags READ tags CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool tpFactValid READ tpFactValid WRITE setTpFactValid NOTIFY tpFactValidChanged)
    Q_PROPERTY(double tpFact READ tpFact WRITE setTpFact NOTIFY tpFactChanged)
    Q_PROPERTY(bool autoRange READ autoRange WRITE setAutoRange NOTIFY autoRangeChanged)
    Q_PROPERTY(double rangeMinTemperature READ rangeMinTemperature WRITE setRangeMinTemperature
                   NOTIFY rangeMinTemperatureChanged)
    Q_PROPERTY(double rangeMaxTemperature READ rangeMaxTemperature WRITE setRangeMaxTemperature
                   NOTIFY rangeMaxTemperatureChanged)
    Q_PROPERTY(double rangeMinRadiance READ rangeMinRadiance WRITE setRangeMinRadiance NOTIFY rangeMinRadianceChanged)
    Q_PROPERTY(double rangeMaxRadiance READ rangeMaxRadiance WRITE setRangeMaxRadiance NOTIFY rangeMaxRadianceChanged)
    Q_PROPERTY(double rangeMinCounts READ rangeMinCounts WRITE setRangeMinCounts NOTIFY rangeMinCountsChanged)
    Q_PROPERTY(double rangeMaxCounts READ rangeMaxCounts WRITE setRangeMaxCounts NOTIFY rangeMaxCountsChanged)
    Q_PROPERTY(double checkCounts READ checkCounts WRITE setCheckCounts NOTIFY checkCountsChanged)
    Q_PROPERTY(double checkRadiance READ checkRadiance WRITE setCheckRadiance NOTIFY checkRadianceChanged)
    Q_PROPERTY(double checkTemperature READ checkTemperature WRITE setCheckTemperature NOTIFY checkTemperatureChanged)
    Q_PROPERTY(bool lookupAutoRange READ lookupAutoRange WRITE setLookupAutoRange NOTIFY lookupAutoRangeChanged)
    Q_PROPERTY(double lookupStart READ lookupStart WRITE setLookupStart NOTIFY lookupStartChanged)
    Q_PROPERTY(double lookupEnd READ lookupEnd WRITE setLookupEnd NOTIFY lookupEndChanged)
    Q_PROPERTY(double lookupIncrement READ lookupIncrement WRITE setLookupIncrement NOTIFY lookupIncrementChanged)
    Q_PROPERTY(double lookupEmissivity READ lookupEmissivity WRITE setLookupEmissivity NOTIFY lookupEmissivityChanged)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(int numCoeffs READ numCoeffs NOTIFY orderChanged)
    Q_PROPERTY(double coeff0 READ coeff0 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff1 READ coeff1 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff2 READ coeff2 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff3 READ coeff3 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff4 READ coeff4 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeffR2 READ coeffR2 NOTIFY coeffsChanged)
    Q_PROPERTY(bool overrideCoeffs READ overrideCoeffs WRITE setOverrideCoeffs NOTIFY overrideCoeffsChanged)
    Q_PROPERTY(int overrideOrder READ overrideOrder WRITE setOverrideOrder NOTIFY overrideOrderChanged)
    Q_PROPERTY(int numOverrideCoeffs READ numOverrideCoeffs NOTIFY overrideOrderChanged)
    Q_PROPERTY(double overrideCoeff0 READ overrideCoeff0 WRITE setOverrideCoeff0 NOTIFY overrideCoeff0Changed)
    Q_PROPERTY(double overrideCoeff1 READ overrideCoeff1 WRITE setOverrideCoeff1 NOTIFY overrideCoeff1Changed)
    Q_PROPERTY(double overrideCoeff2 READ overrideCoeff2 WRITE setOverrideCoeff2 NOTIFY overrideCoeff2Changed)
    Q_PROPERTY(double overrideCoeff3 READ overrideCoeff3 WRITE setOverrideCoeff3 NOTIFY overrideCoeff3Changed)
    Q_PROPERTY(double overrideCoeff4 READ overrideCoeff4 WRITE setOverrideCoeff4 NOTIFY overrideCoeff4Changed)
    Q_PROPERTY(int tempOrder READ tempOrder WRITE setTempOrder NOTIFY tempOrderChanged)
    Q_PROPERTY(int numTempCoeffs READ numTempCoeffs NOTIFY tempOrderChanged)
    Q_PROPERTY(double tempCoeff0 READ tempCoeff0 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff1 READ tempCoeff1 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff2 READ tempCoeff2 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff3 READ tempCoeff3 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff4 READ tempCoeff4 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff5 READ tempCoeff5 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff6 READ tempCoeff6 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeffR2 READ tempCoeffR2 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(bool overrideTempCoeffs READ overrideTempCoeffs WRITE setOverrideTempCoeffs
                   NOTIFY overrideTempCoeffsChanged)
    Q_PROPERTY(int overrideTempOrder READ overrideTempOrder WRITE setOverrideTempOrder NOTIFY overrideTempOrderChanged)
    Q_PROPERTY(int numOverrideTempCoeffs READ numOverrideTempCoeffs NOTIFY overrideTempOrderChanged)
    Q_PROPERTY(double overrideTempCoeff0 READ overrideTempCoeff0 WRITE setOverrideTempCoeff0
                   NOTIFY overrideTempCoeff0Changed)
    Q_PROPERTY(double overrideTempCoeff1 READ overrideTempCoeff1 WRITE setOverrideTempCoeff1
                   NOTIFY overrideTempCoeff1Changed)
    Q_PROPERTY(double overrideTempCoeff2 READ overrideTempCoeff2 WRITE setOverrideTempCoeff2
                   NOTIFY overrideTempCoeff2Changed)
    Q_PROPERTY(double overrideTempCoeff3 READ overrideTempCoeff3 WRITE setOverrideTempCoeff3
                   NOTIFY overrideTempCoeff3Changed)
    Q_PROPERTY(double overrideTempCoeff4 READ overrideTempCoeff4 WRITE setOverrideTempCoeff4
                   NOTIFY overrideTempCoeff4Changed)
    Q_PROPERTY(double overrideTempCoeff5 READ overrideTempCoeff5 WRITE setOverrideTempCoeff5
                   NOTIFY overrideTempCoeff5Changed)
    Q_PROPERTY(double overrideTempCoeff6 READ overrideTempCoeff6 WRITE setOverrideTempCoeff6
                   NOTIFY overrideTempCoeff6Changed)
    Q_PROPERTY(EBACKGROUND_TYPE backgroundType READ backgroundType WRITE setBackgroundType NOTIFY backgroundTypeChanged)
    Q_PROPERTY(double backgroundValue READ backgroundValue WRITE setBackgroundValue NOTIFY backgroundValueChanged)
    Q_PROPERTY(bool backgroundFileLoaded READ backgroundFileLoaded NOTIFY backgroundFileLoadedChanged)

public:
    /// A page whose background was never set reads as `None`.
    enum EBACKGROUND_TYPE { None = 1, Value = 2, File = 3 };
    Q_ENUM(EBACKGROUND_TYPE)

    /// Graph refresh flags of the curves a change touches.
    static constexpr uint kFitGraphs = 0x1A0;
    static constexpr uint kTempFitGraphs = 0x480;
    static constexpr uint kLookupGraphs = 0x780;

    UserCalibrationPageModel(std::shared_ptr<zvk::CKeloFile::SCalPage> page, UserCalibrationModel* owner);
    ~UserCalibrationPageModel() override;

    UserCalibrationBackgroundCorrectionModel* backgroundCorrection() const { return m_backgroundCorrection; }
    ObjectListModel* points() const { return m_points; }
    /// The page's position in the calibration, -1 once it has been removed.
    int index() const { return m_page->index(); }
    /// The page's own SAF tags.
    UserCalibrationTagListModel* tags() const { return m_tags; }
    const std::shared_ptr<zvk::CKeloFile::SCalPage>& page() const { return m_page; }
    UserCalibrationModel* cal() const { return m_owner; }
    bool autoGraphsCreated() const { return m_autoGraphsCreated; }
    void setAutoGraphsCreated(bool created) { m_autoGraphsCreated = created; }

    bool tpFactValid() const { return m_page->tpFactValid; }
    void setTpFactValid(bool valid);
    double tpFact() const { return m_page->tpFact; }
    void setTpFact(double value);

    bool autoRange() const { return m_page->autoRange; }
    void setAutoRange(bool on);
    double rangeMinTemperature() const { return m_page->minTemperature; }
    double rangeMaxTemperature() const { return m_page->maxTemperature; }
    double rangeMinRadiance() const { return m_page->minRadiance; }
    double rangeMaxRadiance() const { return m_page->maxRadiance; }
    double rangeMinCounts() const { return m_page->minCounts; }
    double rangeMaxCounts() const { return m_page->maxCounts; }
    /// In manual mode each stores its value; in automatic mode nothing is stored, but the
    /// change signal still goes out so that a view re-reads the value in force.
    void setRangeMinTemperature(double value);
    void setRangeMaxTemperature(double value);
    void setRangeMinRadiance(double value);
    void setRangeMaxRadiance(double value);
    void setRangeMinCounts(double value);
    void setRangeMaxCounts(double value);

    double checkCounts() const { return m_page->checkCounts; }
    double checkRadiance() const { return m_page->checkRadiance; }
    double checkTemperature() const { return m_page->checkTemperature; }
    /// Each always acts: it stores the value, computes the two others from it where the
    /// check succeeds, and signals all three.
    void setCheckCounts(double counts);
    void setCheckRadiance(double radiance);
    void setCheckTemperature(double temperature);

    bool lookupAutoRange() const { return m_lookupAutoRange; }
    void setLookupAutoRange(bool on);
    double lookupStart() const { return m_page->lookupStart; }
    double lookupEnd() const { return m_page->lookupEnd; }
    double lookupIncrement() const { return m_page->lookupIncrement; }
    double lookupEmissivity() const { return m_page->lookupEmissivity; }
    /// Ignored while `lookupAutoRange`.
    void setLookupStart(double value);
    void setLookupEnd(double value);
    void setLookupIncrement(double value);
    void setLookupEmissivity(double value);

    int order() const { return m_page->polyOrder; }
    /// 1..4; the page caps it at its point count minus one.
    void setOrder(int order);
    int numCoeffs() const { return zvk::CKeloFile::GetNumCoeffsForOrder(order()); }
    double coeff0() const { return valueAt(m_page->coeffs, 0); }
    double coeff1() const { return valueAt(m_page->coeffs, 1); }
    double coeff2() const { return valueAt(m_page->coeffs, 2); }
    double coeff3() const { return valueAt(m_page->coeffs, 3); }
    double coeff4() const { return valueAt(m_page->coeffs, 4); }
    double coeffR2() const { return m_page->coeffR2; }

    bool overrideCoeffs() const { return m_page->overrideCoeffsValid; }
    void setOverrideCoeffs(bool on);
    int overrideOrder() const { return m_page->overrideOrder; }
    /// -2, -1 and 1..4.
    void setOverrideOrder(int order);
    int numOverrideCoeffs() const { return zvk::CKeloFile::GetNumCoeffsForOrder(overrideOrder()); }
    double overrideCoeff0() const { return valueAt(m_page->overrideCoeffs, 0); }
    double overrideCoeff1() const { return valueAt(m_page->overrideCoeffs, 1); }
    double overrideCoeff2() const { return valueAt(m_page->overrideCoeffs, 2); }
    double overrideCoeff3() const { return valueAt(m_page->overrideCoeffs, 3); }
    double overrideCoeff4() const { return valueAt(m_page->overrideCoeffs, 4); }
    void setOverrideCoeff0(double value) { setOverrideCoeff(0, value); }
    void setOverrideCoeff1(double value) { setOverrideCoeff(1, value); }
    void setOverrideCoeff2(double value) { setOverrideCoeff(2, value); }
    void setOverrideCoeff3(double value) { setOverrideCoeff(3, value); }
    void setOverrideCoeff4(double value) { setOverrideCoeff(4, value); }

    int tempOrder() const { return m_page->tempPolyOrder; }
    /// 1..6.
    void setTempOrder(int order);
    int numTempCoeffs() const { return zvk::CKeloFile::GetNumCoeffsForOrder(tempOrder()); }
    double tempCoeff0() const { return valueAt(m_page->tempCoeffs, 0); }
    double tempCoeff1() const { return valueAt(m_page->tempCoeffs, 1); }
    double tempCoeff2() const { return valueAt(m_page->tempCoeffs, 2); }
    double tempCoeff3() const { return valueAt(m_page->tempCoeffs, 3); }
    double tempCoeff4() const { return valueAt(m_page->tempCoeffs, 4); }
    double tempCoeff5() const { return valueAt(m_page->tempCoeffs, 5); }
    double tempCoeff6() const { return valueAt(m_page->tempCoeffs, 6); }
    double tempCoeffR2() const { return m_page->tempCoeffR2; }

    bool overrideTempCoeffs() const { return m_page->overrideTempCoeffsValid; }
    void setOverrideTempCoeffs(bool on);
    int overrideTempOrder() const { return m_page->overrideTempOrder; }
    /// 1..6.
    void setOverrideTempOrder(int order);
    int numOverrideTempCoeffs() const { return zvk::CKeloFile::GetNumCoeffsForOrder(overrideTempOrder()); }
    double overrideTempCoeff0() const { return valueAt(m_page->overrideTempCoeffs, 0); }
    double overrideTempCoeff1() const { return valueAt(m_page->overrideTempCoeffs, 1); }
    double overrideTempCoeff2() const { return valueAt(m_page->overrideTempCoeffs, 2); }
    double overrideTempCoeff3() const { return valueAt(m_page->overrideTempCoeffs, 3); }
    double overrideTempCoeff4() const { return valueAt(m_page->overrideTempCoeffs, 4); }
    double overrideTempCoeff5() const { return valueAt(m_page->overrideTempCoeffs, 5); }
    double overrideTempCoeff6() const { return valueAt(m_page->overrideTempCoeffs, 6); }
    void setOverrideTempCoeff0(double value) { setOverrideTempCoeff(0, value); }
    void setOverrideTempCoeff1(double value) { setOverrideTempCoeff(1, value); }
    void setOverrideTempCoeff2(double value) { setOverrideTempCoeff(2, value); }
    void setOverrideTempCoeff3(double value) { setOverrideTempCoeff(3, value); }
    void setOverrideTempCoeff4(double value) { setOverrideTempCoeff(4, value); }
    void setOverrideTempCoeff5(double value) { setOverrideTempCoeff(5, value); }
    void setOverrideTempCoeff6(double value) { setOverrideTempCoeff(6, value); }

    EBACKGROUND_TYPE backgroundType() const;
    void setBackgroundType(EBACKGROUND_TYPE type);
    double backgroundValue() const { return m_page->backgroundValue; }
    void setBackgroundValue(double value);
    bool backgroundFileLoaded() const { return !m_page->backgroundFiles.empty(); }

    /// Fits the override coefficients of the override order from the page's points; false
    /// (nothing changed) when there are too few.
    Q_INVOKABLE bool calculateOverrideCoeffs();
    Q_INVOKABLE bool calculateOverrideTempCoeffs();
    /// The first frame of the imagery file, corrected, becomes the page's background image
    /// and its mean the background value; false (page unchanged) when it cannot be read.
    Q_INVOKABLE bool loadBackgroundFile(const QString& url);
    /// Removes the background images; type and value stay.
    Q_INVOKABLE void unloadBackgroundFile();

    /// Counts to radiance and temperature, radiance to counts and temperature, temperature
    /// to counts and radiance. Each needs `order` + 1 enabled points and fails for a
    /// result that is not finite; outputs a failed step did not reach are left alone.
    bool CheckCounts(double counts, double& radiance, double& temperature) const;
    bool CheckRadiance(double radiance, double& counts, double& temperature) const;
    bool CheckTemperature(double temperature, double& counts, double& radiance) const;
    /// The lookup range around the enabled points' temperatures; false with fewer than two.
    bool GuessLookupRange(double& start, double& end, double& increment) const;
    /// In automatic lookup mode rebuilds the table from the guess; whether it did.
    bool UpdateLookupRange();
    /// In automatic range mode tells the views that the six range values changed.
    void UpdateRange();
    /// Stores the background image of the file at `url` with its mean as the value.
    bool readBackgroundFile(const QString& url);
    /// Signals that the background type, value and image changed.
    void emitBackgroundChanged();

signals:
    /// Emitted by the owner when the pages are renumbered.
    void indexChanged();
    void tpFactValidChanged();
    void tpFactChanged();
    void autoRangeChanged();
    void rangeMinTemperatureChanged();
    void rangeMaxTemperatureChanged();
    void rangeMinRadianceChanged();
    void rangeMaxRadianceChanged();
    void rangeMinCountsChanged();
    void rangeMaxCountsChanged();
    void checkCountsChanged();
    void checkRadianceChanged();
    void checkTemperatureChanged();
    void lookupAutoRangeChanged();
    void lookupStartChanged();
    void lookupEndChanged();
    void lookupIncrementChanged();
    void lookupEmissivityChanged();
    void orderChanged();
    void coeffsChanged();
    void overrideCoeffsChanged();
    void overrideOrderChanged();
    void overrideCoeff0Changed();
    void overrideCoeff1Changed();
    void overrideCoeff2Changed();
    void overrideCoeff3Changed();
    void overrideCoeff4Changed();
    void tempOrderChanged();
    void tempCoeffsChanged();
    void overrideTempCoeffsChanged();
    void overrideTempOrderChanged();
    void overrideTempCoeff0Changed();
    void overrideTempCoeff1Changed();
    void overrideTempCoeff2Changed();
    void overrideTempCoeff3Changed();
    void overrideTempCoeff4Changed();
    void overrideTempCoeff5Changed();
    void overrideTempCoeff6Changed();
    void backgroundTypeChanged();
    void backgroundValueChanged();
    void backgroundFileLoadedChanged();

private:
    enum ERangeSlot { MinTemperature, MaxTemperature, MinRadiance, MaxRadiance, MinCounts, MaxCounts };
    static double valueAt(const std::vector<double>& values, size_t n)
    {
        return n < values.size() ? values[n] : 0.0;
    }
    void markDirty();
    void refreshGraphs(uint flags);
    void emitRangeChanged();
    void emitRangeSlotChanged(ERangeSlot slot);
    void setRange(ERangeSlot slot, double value);
    // The signals and dirty mark after the lookup settings changed.
    void lookupChanged();
    void emitOverrideCoeffsChanged();
    void emitOverrideTempCoeffsChanged();
    void setOverrideCoeff(size_t n, double value);
    void setOverrideTempCoeff(size_t n, double value);
    void emitChecksChanged();
    // The check calculator's steps, on the effective coefficients.
    bool enoughPointsForChecks() const;
    double tpFactor() const { return m_page->tpFactValid ? m_page->tpFact : 1.0; }
    int effectiveOrder() const { return m_page->overrideCoeffsValid ? m_page->overrideOrder : m_page->polyOrder; }
    bool countsToRadiance(double counts, double& radiance) const;
    bool radianceToTemperature(double radiance, double& temperature) const;
    bool radianceToCounts(double radiance, double& counts) const;
    bool temperatureToRadiance(double temperature, double& radiance) const;

    UserCalibrationModel* const m_owner;
    UserCalibrationBackgroundCorrectionModel* m_backgroundCorrection;
    ObjectListModel* m_points;
    std::shared_ptr<zvk::CKeloFile::SCalPage> m_page;
    UserCalibrationTagListModel* m_tags;
    bool m_lookupAutoRange = true;
    bool m_autoGraphsCreated = false;
};
