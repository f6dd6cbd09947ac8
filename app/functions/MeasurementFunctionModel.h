#pragma once
/// \file
/// One measurement function as the interface sees it: a named formula with its colour and
/// unit override, compiled into its function record, kept live by connections to what its
/// symbols name. GUI thread only.

#include "plots/engine/PlotData.h"
#include "functions/engine/MeasFuncRecords.h"
#include "functions/engine/MeasFuncWorkerData.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantList>

class DocumentModel;
class MeasurementFunctionsModel;
class RoiModel;

class MeasurementFunctionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString expression READ expression WRITE setExpression NOTIFY expressionChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool boolValue READ boolValue NOTIFY valueChanged)
    Q_PROPERTY(double doubleValue READ doubleValue NOTIFY valueChanged)
    Q_PROPERTY(bool hasValue READ hasValue NOTIFY valueChanged)
    Q_PROPERTY(bool isBoolean READ isBoolean NOTIFY isBooleanChanged)
    Q_PROPERTY(bool isCircular READ isCircular NOTIFY isCircularChanged)
    Q_PROPERTY(bool isConstant READ isConstant NOTIFY isConstantChanged)
    Q_PROPERTY(bool isMultiDocument READ isMultiDocument NOTIFY isMultiDocumentChanged)
    Q_PROPERTY(bool isSingleDocument READ isSingleDocument NOTIFY isSingleDocumentChanged)
    Q_PROPERTY(bool isFile READ isFile NOTIFY isFileChanged)
    Q_PROPERTY(zvk::StandardUnit unit READ unit NOTIFY unitChanged)
    Q_PROPERTY(QString unitString READ unitString NOTIFY unitChanged)
    Q_PROPERTY(zvk::StandardUnit overrideUnit READ overrideUnit WRITE setOverrideUnit NOTIFY overrideUnitChanged)
    Q_PROPERTY(zvk::StandardUnit detectedUnit READ detectedUnit NOTIFY detectedUnitChanged)
    Q_PROPERTY(bool unitOverridden READ unitOverridden NOTIFY overrideUnitChanged)

public:
    /// `registry` is the function's QObject parent and the list that resolves its symbols.
    explicit MeasurementFunctionModel(MeasurementFunctionsModel* registry);
    ~MeasurementFunctionModel() override;

    /// The compiled record; worker copies are taken from it.
    const zvk::SFunction& record() const { return m_record; }

    QString name() const { return m_record.name; }
    /// Ignored, without a signal, when another function bears `name`.
    void setName(const QString& name);
    QColor color() const { return m_record.color; }
    void setColor(const QColor& color);
    QString expression() const { return m_record.expression; }
    /// A different text is stored and compiled at once.
    void setExpression(const QString& expression);
    bool valid() const { return m_record.valid; }

    /// The value reads evaluate first while the value is stale.
    QString value();
    bool boolValue();
    double doubleValue();
    /// False while the last evaluation failed or gave no value (a symbol without one, a
    /// result that is not finite), or none ran yet.
    bool hasValue();
    /// The last result as it stands, stale or not.
    zvk::SMeasVar currentValue() const { return m_record.value; }
    bool isStale() const { return m_valueStale; }
    /// True while `evaluate` runs, so that a cycle reads the value it has instead of
    /// evaluating again.
    bool isEvaluating() const { return m_evaluating; }

    bool isBoolean() const { return m_record.isBoolean; }
    bool isCircular() const { return m_isCircular; }
    bool isConstant() const { return m_isConstant; }
    bool isMultiDocument() const { return m_isMultiDocument; }
    bool isSingleDocument() const { return !m_isConstant && !m_isMultiDocument; }
    bool isFile() const { return m_isFile; }

    /// The override unless it is `Error`, else the detected unit.
    zvk::StandardUnit unit() const;
    QString unitString() const;
    zvk::StandardUnit overrideUnit() const { return m_overrideUnit; }
    void setOverrideUnit(zvk::StandardUnit unit);
    zvk::StandardUnit detectedUnit() const { return m_record.unit; }
    bool unitOverridden() const { return m_overrideUnit != zvk::StandardUnit::Error; }

    /// Evaluates with the symbols' current values; false when the function is invalid or
    /// has no value (a symbol without one, a result that is not finite).
    Q_INVOKABLE bool evaluate();
    /// Every function this one uses, directly or through others, in evaluation order.
    Q_INVOKABLE QVariantList getReferencedFuncs();
    /// Names of the functions that use this one (also through others when `all`).
    Q_INVOKABLE QStringList getFunctionDependenciesNames(bool all);
    Q_INVOKABLE QStringList getFunctionDependenciesNames() { return getFunctionDependenciesNames(true); }
    bool GetAllReferencedFuncs(QList<MeasurementFunctionModel*>& list);
    bool GetDirectReferencedFuncs(QList<MeasurementFunctionModel*>& list);
    /// A new temporal plot of this function, handed to whoever evaluates it.
    TemporalPlotDataPtr CreateTemporalPlotData(MeasFuncAlign align);
    MeasurementFunctionsModel* registry() const { return m_registry; }

public slots:
    void recompile();
    /// Marks the value stale and announces it once; the next read recomputes it.
    void update();
    /// Drops a valid compilation until the next one, clearing the value.
    void invalidate();
    void roiRemoved(RoiModel*) { invalidate(); }
    void funcRemoved(MeasurementFunctionModel*) { invalidate(); }
    void documentClosed(DocumentModel*) { invalidate(); }

signals:
    void nameChanged();
    void colorChanged();
    void expressionChanged();
    void validChanged();
    void valueChanged();
    void isBooleanChanged();
    void isCircularChanged();
    void isConstantChanged();
    void isMultiDocumentChanged();
    void isSingleDocumentChanged();
    void isFileChanged();
    void unitChanged();
    void overrideUnitChanged();
    void detectedUnitChanged();
    void dependenciesChanged();
    void removed(MeasurementFunctionModel* func);
    void dirtyPlots();
    void invalidated();

private:
    void updateDependencyFlags();
    void connectSymbols();
    void connectDocument(DocumentModel* document);
    void connectRoiSymbol(const zvk::SSymbol& symbol);
    void connectObjectParameter(const zvk::SSymbol& symbol);
    void connectFunction(MeasurementFunctionModel* func);

    MeasurementFunctionsModel* m_registry;
    zvk::SFunction m_record;
    QList<QMetaObject::Connection> m_connections;
    bool m_valueStale = false;
    bool m_evaluating = false;
    bool m_isCircular = false;
    bool m_isConstant = false;
    bool m_isMultiDocument = false;
    bool m_isFile = false;
    zvk::StandardUnit m_overrideUnit = zvk::StandardUnit::Error;
};
