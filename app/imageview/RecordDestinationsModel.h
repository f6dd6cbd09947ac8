#pragma once
/// \file
/// `RecordDestinationsModel`: where one imagery view's recorded movies and snapshots go.

#include <QObject>
#include <QStringList>

/// The user's choice of destination for movies and snapshots, as indexes into two fixed,
/// translated lists whose positions are the enumeration values. The indexes are neither
/// range-checked nor persisted here: the imagery view's QML turns them into folders and
/// falls back to the recording folder setting for any other value. GUI thread only.
class RecordDestinationsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int videoDestinationIndex READ videoDestinationIndex WRITE setVideoDestinationIndex NOTIFY
            videoDestinationIndexChanged)
    Q_PROPERTY(int snapshotDestinationIndex READ snapshotDestinationIndex WRITE setSnapshotDestinationIndex NOTIFY
            snapshotDestinationIndexChanged)
    Q_PROPERTY(QStringList videoDestinationStringList READ videoDestinationStringList CONSTANT)
    Q_PROPERTY(QStringList snapshotDestinationStringList READ snapshotDestinationStringList CONSTANT)

public:
    enum VideoDestinationEnum { VDEST_CUSTOM_DIR = 0, VDEST_QUICK_COLLECTION = 1, VDEST_CINDRA_DIR = 2 };
    Q_ENUM(VideoDestinationEnum)
    enum SnapshotDestinationEnum {
        SDEST_SAME_AS_VIDEO = 0,
        SDEST_CUSTOM_DIR = 1,
        SDEST_QUICK_COLLECTION = 2,
        SDEST_CINDRA_DIR = 3
    };
    Q_ENUM(SnapshotDestinationEnum)

    explicit RecordDestinationsModel(QObject* parent = nullptr);

    int videoDestinationIndex() const { return m_videoDestinationIndex; }
    void setVideoDestinationIndex(int index);
    int snapshotDestinationIndex() const { return m_snapshotDestinationIndex; }
    void setSnapshotDestinationIndex(int index);
    QStringList videoDestinationStringList() const { return m_videoDestinations; }
    QStringList snapshotDestinationStringList() const { return m_snapshotDestinations; }

    /// Registers the type as "RecordDestinationsModel" in "com.vyra" 1.0.
    static void declareQML();

signals:
    void videoDestinationIndexChanged();
    void snapshotDestinationIndexChanged();

private:
    int m_videoDestinationIndex = VDEST_CUSTOM_DIR;
    int m_snapshotDestinationIndex = SDEST_SAME_AS_VIDEO;
    QStringList m_videoDestinations;
    QStringList m_snapshotDestinations;
};
