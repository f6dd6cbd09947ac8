#pragma once
/// \file
/// The user bad-pixel picker of an imagery view: marking single pixels of a document's
/// correction records bad or good on the view, kept or undone.

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class DocumentModel;
class RoiImageView;

namespace usercal {
struct SBadPixelUndo;
}

/// Starts, feeds and ends the view's picker mode over the document's per-preset correction
/// records. The record work runs on the document's worker (posted with `run`, in order);
/// continuations come back on the GUI thread with this model as context, so none runs once
/// the model is gone.
///
/// The presets edited are fixed when picking starts (the document's `activePreset` then,
/// or all its available presets for a sequence or superframe): toggles and discard keep
/// to them even when the document's preset changes meanwhile. Discard works only while
/// picking and puts back exactly what the start changed. GUI-thread object.
class UserBadPixelPickerModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("imageview/RoiImageView.h")
    Q_PROPERTY(DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(RoiImageView* roiImageView READ roiImageView WRITE setRoiImageView NOTIFY roiImageViewChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit UserBadPixelPickerModel(QObject* parent = nullptr);
    ~UserBadPixelPickerModel() override;

    DocumentModel* documentModel() const;
    void setDocumentModel(DocumentModel* document);
    RoiImageView* roiImageView() const;
    void setRoiImageView(RoiImageView* view);
    /// The view's picker mode; false without a view.
    bool enabled() const;
    /// True starts picking (with a document and a view, once the worker has listed the bad
    /// pixels); false accepts.
    void setEnabled(bool enabled);

    /// Keeps the changes and leaves picker mode.
    Q_INVOKABLE void accept();
    /// While picking: restores the records as they were when picking began, then leaves
    /// picker mode. Nothing at any other time.
    Q_INVOKABLE void discard();

    static void declareQML();

public slots:
    /// Toggles the pixel under the view's picker cursor.
    void badPixelToggleRoiImageView();

signals:
    void documentModelChanged();
    void roiImageViewChanged();
    void enabledChanged();

private:
    enum class EState { Off, Starting, Picking, Restoring };
    void finish();
    void viewPickerChanged();

    // Either may be destroyed first; the guards forget them then.
    QPointer<DocumentModel> m_document;
    QPointer<RoiImageView> m_view;
    EState m_state = EState::Off;
    std::vector<int> m_presets;
    // Filled by the starting request on the worker, read by the restoring one; shared with
    // the requests, so dropping it here never pulls it from under them.
    std::shared_ptr<usercal::SBadPixelUndo> m_undo;
};
