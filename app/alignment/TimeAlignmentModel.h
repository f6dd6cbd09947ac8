#pragma once
/// \file
/// The time alignment of a document: whether its source is live, and a busy flag that no
/// screen sets yet.

#include <QObject>

/// GUI thread; its parent must be the DocumentModel it serves.
class TimeAlignmentModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLive READ isLive CONSTANT)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit TimeAlignmentModel(QObject* parent = nullptr) : QObject(parent) {}

    bool isLive() const;
    bool busy() const { return m_busy; }
    void setBusy(bool busy);

signals:
    void busyChanged();

private:
    bool m_busy = false;
};
