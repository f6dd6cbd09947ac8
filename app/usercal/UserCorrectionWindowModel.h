#pragma once
/// \file
/// The visibility of an imagery view's user-correction window and the texts and helpers of
/// its bad-pixel report.

#include <QObject>
#include <QString>
#include <QVariantList>

/// Whether the imagery view's user-correction window shows, with the row titles of its
/// bad-pixel report and the report file itself. Made by the imagery view module, its
/// parent. GUI-thread object.
class UserCorrectionWindowModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(QString totalBadPixelsTxText READ totalBadPixelsTxText CONSTANT)
    Q_PROPERTY(QString existingPlusFactoryTxText READ existingPlusFactoryTxText CONSTANT)
    Q_PROPERTY(QString newTxText READ newTxText CONSTANT)
    Q_PROPERTY(QString badPixelClassificationTxText READ badPixelClassificationTxText CONSTANT)
    Q_PROPERTY(QString adCountLowHighTxText READ adCountLowHighTxText CONSTANT)
    Q_PROPERTY(QString firstSourceTxText READ firstSourceTxText CONSTANT)
    Q_PROPERTY(QString secondSourceTxText READ secondSourceTxText CONSTANT)
    Q_PROPERTY(QString responsivityLowHighTxText READ responsivityLowHighTxText CONSTANT)
    Q_PROPERTY(QString twinklerPixelsTxText READ twinklerPixelsTxText CONSTANT)

public:
    explicit UserCorrectionWindowModel(QObject* parent = nullptr) : QObject(parent) {}

    bool windowVisible() const { return m_windowVisible; }
    /// Signals a changed value only.
    void setWindowVisible(bool visible);
    /// The owning imagery view module (the parent).
    QObject* imageryViewModule() const { return parent(); }

    QString totalBadPixelsTxText() const { return tr("Total Bad Pixels"); }
    QString existingPlusFactoryTxText() const { return tr("Existing + Factory"); }
    QString newTxText() const { return tr("New"); }
    QString badPixelClassificationTxText() const { return tr("Bad Pixel Classification"); }
    QString adCountLowHighTxText() const { return tr("A/D Count Low/High"); }
    QString firstSourceTxText() const { return tr("First Source"); }
    QString secondSourceTxText() const { return tr("Second Source"); }
    QString responsivityLowHighTxText() const { return tr("Responsivity Low/High"); }
    QString twinklerPixelsTxText() const { return tr("Twinkler Pixels"); }

    /// "(" numerator / denominator x 100 with two decimals "%)"; empty for a zero
    /// denominator.
    Q_INVOKABLE static QString makePercentInParins(int numerator, int denominator);
    /// A default name for the report, from the current date and time.
    Q_INVOKABLE QString generateReportFilename() const;
    /// Writes the HTML report of a finished correction run of `userCorrection` (the camera
    /// layer's user-correction model: its settings, `numPixels` and `nucPresets`) to the
    /// local file of the URL text, every text escaped; the file is replaced only once the
    /// report is complete. False, with a log line, when it cannot be written or there is
    /// no model.
    Q_INVOKABLE bool saveBadPixelReport(const QString& fullPathFilename, QObject* userCorrection,
                                        const QString& cameraIdentity) const;
    /// The rows of the report of a finished run, as the window shows them and the file holds
    /// them: maps with `title`, `heading` (true for a title over the whole width, without
    /// cells) and `cells` (per entry of `nucPresets`, the counts each with its share of all
    /// pixels, joined by " / "). Only the detections that ran have rows.
    Q_INVOKABLE QVariantList reportRows(QObject* userCorrection) const;
    /// The report's HTML text (see `saveBadPixelReport`).
    QString badPixelReport(QObject* userCorrection, const QString& cameraIdentity) const;

    static void declareQML();

signals:
    void windowVisibleChanged();

private:
    bool m_windowVisible = false;
};
