#pragma once
/// \file
/// The time alignment of a document: whether its source is live, and a busy flag that no
/// screen sets yet.

#include <QObject>
#include <QPointer>

class DocumentModel;

/// GUI thread; created with the DocumentModel it serves, which is also its parent (QML's
/// creation passes none: the source then counts as not live).
class TimeAlignmentModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLive READ isLive CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit TimeAlignmentModel(DocumentModel* document = nullptr);

    bool isLive() const;
    bool busy() const { return m_busy; }
    void setBusy(bool busy);

signals:
    void busyChanged();

private:
    QPointer<DocumentModel> m_document;
    bool m_busy = false;
};
