#pragma once
/// \file
/// `FovModel`: the GUI-thread mirror of a document's instantaneous field of view.

#include <QObject>

class DocumentModel;

namespace zvk::reduce {
class CFOVReduceObject;
}

/// The field of view in use, the recording's own and whether each is valid, as the worker
/// last reported them. Read-only; every report emits `modelChanged`. GUI thread only.
class FovModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool valid READ valid NOTIFY modelChanged)
    Q_PROPERTY(double ihFov READ ihFov NOTIFY modelChanged)
    Q_PROPERTY(double ivFov READ ivFov NOTIFY modelChanged)
    Q_PROPERTY(bool autoFovValid READ autoFovValid NOTIFY modelChanged)
    Q_PROPERTY(bool useAutoFov READ useAutoFov NOTIFY modelChanged)
    Q_PROPERTY(double autoIhFov READ autoIhFov NOTIFY modelChanged)
    Q_PROPERTY(double autoIvFov READ autoIvFov NOTIFY modelChanged)

public:
    /// `document` is the parent and the owner whose worker's `updateFov` is connected here;
    /// without a document the model only receives what is handed to its slot.
    explicit FovModel(DocumentModel* document = nullptr);

    bool valid() const { return m_valid; }
    double ihFov() const { return m_ihFov; }
    double ivFov() const { return m_ivFov; }
    bool autoFovValid() const { return m_autoFovValid; }
    bool useAutoFov() const { return m_useAutoFov; }
    double autoIhFov() const { return m_autoIhFov; }
    double autoIvFov() const { return m_autoIvFov; }

public slots:
    /// Copies the seven values and emits `modelChanged`, changed or not.
    void fovUpdatedWorker(const zvk::reduce::CFOVReduceObject& fov);

signals:
    void modelChanged();

private:
    bool m_valid = false;
    double m_ihFov = 0.0;
    double m_ivFov = 0.0;
    bool m_autoFovValid = false;
    bool m_useAutoFov = false;
    double m_autoIhFov = 0.0;
    double m_autoIvFov = 0.0;
};
