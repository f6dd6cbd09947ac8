#pragma once
/// \file
/// `AppSettingsPrecisionModel`: the display precisions of one unit family (counts and
/// colours, radiance, temperature): 17 numbers of digits after the decimal point, one per
/// place where values are printed.

#include <QObject>
#include <QString>

#include <array>

/// One family's precisions. A field's settings key is the family's prefix followed by the
/// field's suffix ("radianceStatsMean"); a key is in the store only while its value differs
/// from the default, so every reader applies the same default. Setters change the value in
/// memory only (signal on a change); `save` writes. GUI thread only.
class AppSettingsPrecisionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint precisionBase READ precisionBase WRITE setPrecisionBase NOTIFY precisionBaseChanged)
    Q_PROPERTY(uint imgViewGeneral READ imgViewGeneral WRITE setImgViewGeneral NOTIFY imgViewGeneralChanged)
    Q_PROPERTY(uint imgViewColorBar READ imgViewColorBar WRITE setImgViewColorBar NOTIFY imgViewColorBarChanged)
    Q_PROPERTY(uint imgViewRoiOnImageStat READ imgViewRoiOnImageStat WRITE setImgViewRoiOnImageStat NOTIFY imgViewRoiOnImageStatChanged)
    Q_PROPERTY(uint statsMean READ statsMean WRITE setStatsMean NOTIFY statsMeanChanged)
    Q_PROPERTY(uint statsStdDev READ statsStdDev WRITE setStatsStdDev NOTIFY statsStdDevChanged)
    Q_PROPERTY(uint statsMinimum READ statsMinimum WRITE setStatsMinimum NOTIFY statsMinimumChanged)
    Q_PROPERTY(uint statsMaximum READ statsMaximum WRITE setStatsMaximum NOTIFY statsMaximumChanged)
    Q_PROPERTY(uint statsCenter READ statsCenter WRITE setStatsCenter NOTIFY statsCenterChanged)
    Q_PROPERTY(uint statsNumPixels READ statsNumPixels WRITE setStatsNumPixels NOTIFY statsNumPixelsChanged)
    Q_PROPERTY(uint statsPixelArea READ statsPixelArea WRITE setStatsPixelArea NOTIFY statsPixelAreaChanged)
    Q_PROPERTY(uint statsArea READ statsArea WRITE setStatsArea NOTIFY statsAreaChanged)
    Q_PROPERTY(uint statsLength READ statsLength WRITE setStatsLength NOTIFY statsLengthChanged)
    Q_PROPERTY(uint statsEmissivity READ statsEmissivity WRITE setStatsEmissivity NOTIFY statsEmissivityChanged)
    Q_PROPERTY(uint statsDistance READ statsDistance WRITE setStatsDistance NOTIFY statsDistanceChanged)
    Q_PROPERTY(uint statsSum READ statsSum WRITE setStatsSum NOTIFY statsSumChanged)
    Q_PROPERTY(uint statsIntensity READ statsIntensity WRITE setStatsIntensity NOTIFY statsIntensityChanged)

public:
    /// The field numbers `getPrecisionForUnitTypeAndField` takes.
    enum PrecisionFields {
        BASE = 0, STATS_MEAN = 1, STATS_STDDEV = 2, STATS_MIN = 3, STATS_MAX = 4, STATS_CENTER = 5,
        STATS_NUM_PIXELS = 6, STATS_PIXEL_AREA = 7, STATS_AREA = 8, STATS_LENGTH = 9,
        STATS_EMISSIVITY = 10, STATS_DISTANCE = 11, IMG_VIEW_GENERAL = 12, IMG_VIEW_COLOR_BAR = 13,
        IMG_VIEW_ROI_ON_IMAGE_STAT = 14, STATS_SUM = 15, STATS_INTENSITY = 16,
    };
    Q_ENUM(PrecisionFields)

    static constexpr int kFieldCount = 17;
    /// The most digits a stored precision may ask for; a stored value above it reads as the default.
    static constexpr unsigned kMostDigits = 4;

    /// Defaults: 2 for every field but number of pixels 0, pixel area and intensity 4;
    /// the current values are the defaults until `load`.
    explicit AppSettingsPrecisionModel(const QString& prefix = QString(), QObject* parent = nullptr);

    uint precisionBase() const { return m_values[0]; }
    void setPrecisionBase(uint value) { setField(0, value); }
    uint imgViewGeneral() const { return m_values[1]; }
    void setImgViewGeneral(uint value) { setField(1, value); }
    uint imgViewColorBar() const { return m_values[2]; }
    void setImgViewColorBar(uint value) { setField(2, value); }
    uint imgViewRoiOnImageStat() const { return m_values[3]; }
    void setImgViewRoiOnImageStat(uint value) { setField(3, value); }
    uint statsMean() const { return m_values[4]; }
    void setStatsMean(uint value) { setField(4, value); }
    uint statsStdDev() const { return m_values[5]; }
    void setStatsStdDev(uint value) { setField(5, value); }
    uint statsMinimum() const { return m_values[6]; }
    void setStatsMinimum(uint value) { setField(6, value); }
    uint statsMaximum() const { return m_values[7]; }
    void setStatsMaximum(uint value) { setField(7, value); }
    uint statsCenter() const { return m_values[8]; }
    void setStatsCenter(uint value) { setField(8, value); }
    uint statsNumPixels() const { return m_values[9]; }
    void setStatsNumPixels(uint value) { setField(9, value); }
    uint statsPixelArea() const { return m_values[10]; }
    void setStatsPixelArea(uint value) { setField(10, value); }
    uint statsArea() const { return m_values[11]; }
    void setStatsArea(uint value) { setField(11, value); }
    uint statsLength() const { return m_values[12]; }
    void setStatsLength(uint value) { setField(12, value); }
    uint statsEmissivity() const { return m_values[13]; }
    void setStatsEmissivity(uint value) { setField(13, value); }
    uint statsDistance() const { return m_values[14]; }
    void setStatsDistance(uint value) { setField(14, value); }
    uint statsSum() const { return m_values[15]; }
    void setStatsSum(uint value) { setField(15, value); }
    uint statsIntensity() const { return m_values[16]; }
    void setStatsIntensity(uint value) { setField(16, value); }

    /// The 17 defaults in member order (base, general, colour bar, ROI on-image statistic,
    /// mean, standard deviation, minimum, maximum, centre, number of pixels, pixel area,
    /// area, length, emissivity, distance, sum, intensity).
    void setDefaultPrecisions(const std::array<unsigned, kFieldCount>& defaults);
    /// The current value of a `PrecisionFields` number; 2 for any other number.
    unsigned valueOfField(unsigned field) const;
    /// Reads every field from the store (default for a missing or unusable value) and
    /// emits every field's signal, changed or not.
    void load();
    /// Writes each field that differs from its default and removes each key that equals it.
    void save();
    /// Writes `value` under prefix + suffix when it differs from `defaultValue`, else removes the key.
    void saveValueIfNotDefault(const QString& suffix, unsigned value, unsigned defaultValue);
    /// Removes the family's 17 keys; the current values stay until `load`.
    void resetToDefaults();

    static void declareQML();

signals:
    void precisionBaseChanged();
    void imgViewGeneralChanged();
    void imgViewColorBarChanged();
    void imgViewRoiOnImageStatChanged();
    void statsMeanChanged();
    void statsStdDevChanged();
    void statsMinimumChanged();
    void statsMaximumChanged();
    void statsCenterChanged();
    void statsNumPixelsChanged();
    void statsPixelAreaChanged();
    void statsAreaChanged();
    void statsLengthChanged();
    void statsEmissivityChanged();
    void statsDistanceChanged();
    void statsSumChanged();
    void statsIntensityChanged();

private:
    void setField(int index, unsigned value);
    void emitField(int index);

    QString m_prefix;
    std::array<unsigned, kFieldCount> m_values{};
    std::array<unsigned, kFieldCount> m_defaults{};
};
