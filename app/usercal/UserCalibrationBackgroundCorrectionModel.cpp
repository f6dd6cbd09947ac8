/*
 * Collects the inputs for a page's background correction and writes them to the calibration in one
 * step. The setters store a value and signal a change, with no effect on the page until apply() is
 * called. apply() works on a local copy of the override coefficients, settles C0 and the
 * background, writes the coefficients back, and then lets the page and the calibration announce
 * the change.
 */
#include "UserCalibrationBackgroundCorrectionModel.h"

#include "UserCalibrationModel.h"
#include "UserCalibrationPageModel.h"

UserCalibrationBackgroundCorrectionModel::UserCalibrationBackgroundCorrectionModel(UserCalibrationPageModel* page)
    : QObject(page), m_page(page)
{
}

void UserCalibrationBackgroundCorrectionModel::setType(ETYPE type)
{
    if (m_type == type)
        return;
    m_type = type;
    emit typeChanged();
}

void UserCalibrationBackgroundCorrectionModel::setReference(EREFERENCE reference)
{
    if (m_reference == reference)
        return;
    m_reference = reference;
    emit referenceChanged();
}

void UserCalibrationBackgroundCorrectionModel::setPoint(UserCalibrationMeasurementModel* point)
{
    if (m_point == point)
        return;
    m_point = point;
    emit pointChanged();
}

void UserCalibrationBackgroundCorrectionModel::setEmissivity(double emissivity)
{
    // NaN never equals itself, so setting NaN signals each time; the temperature and counts
    // setters behave alike.
    if (m_emissivity == emissivity)
        return;
    m_emissivity = emissivity;
    emit emissivityChanged();
}

void UserCalibrationBackgroundCorrectionModel::setTemperature(double temperature)
{
    if (m_temperature == temperature)
        return;
    m_temperature = temperature;
    emit temperatureChanged();
}

void UserCalibrationBackgroundCorrectionModel::setCounts(double counts)
{
    if (m_counts == counts)
        return;
    m_counts = counts;
    emit countsChanged();
}

void UserCalibrationBackgroundCorrectionModel::setFileUrl(const QString& url)
{
    if (m_fileUrl == url)
        return;
    m_fileUrl = url;
    emit fileUrlChanged();
}

bool UserCalibrationBackgroundCorrectionModel::apply()
{
    UserCalibrationModel* model = m_page->cal();
    zvk::CKeloFile& cal = model->cal();
    const int n = m_page->index();
    int order = 0;
    std::vector<double> coeffs;
    if (!cal.GetOverrideCoefficients(n, order, coeffs))
        return false;
    if (m_reference == ExistingPoint && !m_point)
        return false;
    // C0 needs a slot even when the page has no coefficients yet.
    if (coeffs.empty())
        coeffs.resize(1, 0.0);
    const double sourceRadiance = cal.CalcRadiance(m_temperature, m_emissivity);
    // Contrast zeroes C0. Absolute sets it to the source radiance for a new value or a file, but
    // keeps the page's C0 for an existing point. Higher coefficients are left as read.
    if (m_type == Contrast)
        coeffs[0] = 0.0;
    else if (m_reference != ExistingPoint)
        coeffs[0] = sourceRadiance;
    // The file is read before the coefficients are written, so a failed read leaves them as they
    // were.
    if (m_reference == UseFile) {
        if (!m_page->readBackgroundFile(m_fileUrl))
            return false;
    } else {
        cal.SetBackgroundType(n, zvk::CKeloFile::BackgroundValue);
        // With m_counts at 200, NewValue stores 200, while a point whose value is 5000 stores
        // 4800.
        cal.SetBackgroundValue(n, m_reference == NewValue ? m_counts : m_point->value() - m_counts);
    }
    // Read before the write below, which turns the override on and would hide the change.
    const bool wasOverriding = m_page->overrideCoeffs();
    cal.SetOverrideCoefficients(n, order, coeffs.data(), true);
    // The override switch is on from here: a view showing it off would go stale.
    if (!wasOverriding)
        emit m_page->overrideCoeffsChanged();
    // Signalled after the writes, so handlers that read the page back get the new C0 and
    // background.
    emit m_page->overrideCoeff0Changed();
    m_page->emitBackgroundChanged();
    model->setDirty(true);
    return true;
}

#include "moc_UserCalibrationBackgroundCorrectionModel.cpp"
