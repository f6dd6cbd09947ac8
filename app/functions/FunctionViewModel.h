#pragma once
/// \file
/// The rows of the functions module: one `FunctionViewModel` per function with its view
/// state, and the shape of recording start and stop conditions. Which cameras use a
/// function as a condition belongs to the camera plug-in layer, which is not present here,
/// so the condition lists stay empty and both flags false. GUI thread only.

#include "toolkit/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class DocumentModel;
class MeasurementFunctionModel;

class FunctionViewModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("functions/MeasurementFunctionModel.h")
    Q_PROPERTY(MeasurementFunctionModel* func READ func WRITE setFunc NOTIFY funcChanged)
    Q_PROPERTY(bool usedAsStartCondition READ usedAsStartCondition NOTIFY usedAsStartConditionChanged)
    Q_PROPERTY(bool usedAsStopCondition READ usedAsStopCondition NOTIFY usedAsStopConditionChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(ObjectListModel* conditionListModel READ conditionListModel CONSTANT)
    Q_PROPERTY(QStringList dependentCamerasStringList READ dependentCamerasStringList NOTIFY
            dependentCamerasStringListChanged)

public:
    /// `documents` is the registry's list of open documents; the live ones are handed to
    /// `updateConditions`.
    FunctionViewModel(MeasurementFunctionModel* func, const QList<DocumentModel*>& documents, QObject* parent);

    MeasurementFunctionModel* func() const;
    void setFunc(MeasurementFunctionModel* func);
    bool usedAsStartCondition() const { return m_usedAsStartCondition; }
    bool usedAsStopCondition() const { return m_usedAsStopCondition; }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    ObjectListModel* conditionListModel() { return &m_conditionListModel; }
    QStringList dependentCamerasStringList() const { return m_dependentCamerasStringList; }

    /// Clears the conditions and announces both flags and the camera list; the documents
    /// are not consulted, as no camera layer reports conditions.
    Q_INVOKABLE void updateConditions(const QList<DocumentModel*>& documents);

signals:
    void funcChanged();
    void usedAsStartConditionChanged();
    void usedAsStopConditionChanged();
    void expandedChanged();
    void dependentCamerasStringListChanged();

private:
    ObjectListModel m_conditionListModel;
    QPointer<MeasurementFunctionModel> m_func;
    bool m_usedAsStartCondition = false;
    bool m_usedAsStopCondition = false;
    bool m_expanded = false;
    QStringList m_dependentCamerasStringList;
};

/// The conditions of one function over a set of documents.
class FunctionConditionsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool usedAsStartCondition READ usedAsStartCondition NOTIFY modelChanged)
    Q_PROPERTY(bool usedAsStopCondition READ usedAsStopCondition NOTIFY modelChanged)
    Q_PROPERTY(QStringList cameraIdentityStringList READ cameraIdentityStringList NOTIFY modelChanged)
    Q_PROPERTY(ObjectListModel* conditionBreakoutListModel READ conditionBreakoutListModel CONSTANT)

public:
    FunctionConditionsModel(MeasurementFunctionModel* func, const QList<DocumentModel*>& documents, QObject* parent);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool usedAsStartCondition() const { return m_usedAsStartCondition; }
    bool usedAsStopCondition() const { return m_usedAsStopCondition; }
    QStringList cameraIdentityStringList() const { return m_cameraIdentityStringList; }
    ObjectListModel* conditionBreakoutListModel() { return &m_conditionBreakoutListModel; }

signals:
    void expandedChanged();
    void modelChanged();

private:
    void updateFromDocModels();

    bool m_usedAsStartCondition = false;
    bool m_usedAsStopCondition = false;
    bool m_expanded = false;
    ObjectListModel m_conditionBreakoutListModel;
    QStringList m_cameraIdentityStringList;
    QPointer<MeasurementFunctionModel> m_func;
    QList<DocumentModel*> m_documents;
};

/// One camera's condition, named by its identity.
class FunctionConditionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString cameraIdentity READ cameraIdentity CONSTANT)
    Q_PROPERTY(bool isStartCondition READ isStartCondition CONSTANT)
    Q_PROPERTY(bool isStopCondition READ isStopCondition CONSTANT)
    Q_PROPERTY(bool inverted READ inverted CONSTANT)

public:
    FunctionConditionModel(const QString& cameraIdentity, bool isStart, bool isStop, bool inverted, QObject* parent);

    QString cameraIdentity() const { return m_cameraIdentity; }
    bool isStartCondition() const { return m_isStartCondition; }
    bool isStopCondition() const { return m_isStopCondition; }
    /// The condition triggers when the function is false.
    bool inverted() const { return m_inverted; }

private:
    QString m_cameraIdentity;
    bool m_isStartCondition;
    bool m_isStopCondition;
    bool m_inverted;
};

/// One camera document's condition; its identity reads "Unknown".
class FunctionConditionModelToo : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_PROPERTY(DocumentModel* docModel READ docModel CONSTANT)
    Q_PROPERTY(QString cameraIdentity READ cameraIdentity CONSTANT)
    Q_PROPERTY(bool isStartCondition READ isStartCondition CONSTANT)
    Q_PROPERTY(bool isStopCondition READ isStopCondition CONSTANT)
    Q_PROPERTY(bool inverted READ inverted CONSTANT)

public:
    FunctionConditionModelToo(DocumentModel* document, bool isStart, bool isStop, bool inverted, QObject* parent);

    DocumentModel* docModel() const { return m_docModel; }
    static QString cameraIdentity();
    bool isStartCondition() const { return m_isStartCondition; }
    bool isStopCondition() const { return m_isStopCondition; }
    bool inverted() const { return m_inverted; }

private:
    DocumentModel* m_docModel;
    bool m_isStartCondition;
    bool m_isStopCondition;
    bool m_inverted;
};
