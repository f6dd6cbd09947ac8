#pragma once
/// \file
/// `RecordMemoryLimitModel`: the recording-memory figures shown by the record views.

#include <QObject>
#include <QTimer>

/// Recording memory in GiB. The figures belong to the camera layer's recorder, which this
/// program does not have: every figure is 0 and both capability flags are true, and no
/// signal is ever emitted. `update()` runs every five seconds for the model's life and is
/// where a recorder would refresh the figures. Views that draw a share of `totalGiB` must
/// treat a total of 0 as "nothing to show" (`fractionOfTotal`). GUI thread only.
class RecordMemoryLimitModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double totalGiB READ totalGiB CONSTANT)
    Q_PROPERTY(double safetyGiB READ safetyGiB CONSTANT)
    Q_PROPERTY(double limitGiB READ limitGiB WRITE setLimitGiB NOTIFY limitGiBChanged)
    Q_PROPERTY(double inUseGiB READ inUseGiB NOTIFY inUseGiBChanged)
    Q_PROPERTY(double freeGiB READ freeGiB NOTIFY freeGiBChanged)
    Q_PROPERTY(double reservedGiB READ reservedGiB NOTIFY reservedGiBChanged)
    Q_PROPERTY(double usableGiB READ usableGiB NOTIFY usableGiBChanged)
    Q_PROPERTY(bool someCamerasCanRecord READ someCamerasCanRecord NOTIFY someCamerasCanRecordChanged)
    Q_PROPERTY(bool allCamerasCanRecord READ allCamerasCanRecord NOTIFY allCamerasCanRecordChanged)

public:
    explicit RecordMemoryLimitModel(QObject* parent = nullptr);

    double totalGiB() const { return 0.0; }
    double safetyGiB() const { return 0.0; }
    double limitGiB() const { return 0.0; }
    /// The user's limit has no effect without a recorder.
    void setLimitGiB(double) {}
    double inUseGiB() const { return 0.0; }
    double freeGiB() const { return 0.0; }
    double reservedGiB() const { return 0.0; }
    double usableGiB() const { return 0.0; }
    bool someCamerasCanRecord() const { return true; }
    bool allCamerasCanRecord() const { return true; }

    /// `part` as a share 0..1 of `total` for a bar; 0 when the total is not positive (or
    /// either is not a number), so a bar never divides by an empty total.
    Q_INVOKABLE double fractionOfTotal(double part, double total) const;

    /// Refreshes the figures; nothing to refresh without a recorder.
    Q_INVOKABLE void update() {}

signals:
    void limitGiBChanged();
    void inUseGiBChanged();
    void freeGiBChanged();
    void reservedGiBChanged();
    void usableGiBChanged();
    void someCamerasCanRecordChanged();
    void allCamerasCanRecordChanged();

private:
    QTimer m_timer;
};
