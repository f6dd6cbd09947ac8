#pragma once
/// \file
/// `NameSelectionFilter`: the selection of row names that the frame-information and the
/// name/value filters share.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

/// A user's selection of rows by name over an input list model, published by the derived
/// filter as a second model of the input's kind. Names are compared exactly (letter case
/// counts) and kept in the order they were added; a name may occur more than once. Until the
/// selection is first changed, the input's first update selects every row, so a new
/// document shows everything. GUI thread only.
class NameSelectionFilter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList filter READ filter WRITE setFilter NOTIFY filterChanged)

public:
    QStringList filter() const { return m_filter; }
    /// Stored as given, then the output is rebuilt and `filterChanged` emitted.
    void setFilter(const QStringList& names);

    /// Selects every row of the input; without an input, does so at the input's next update.
    Q_INVOKABLE void resetFilter();
    /// Appends `name` unless it is selected already.
    Q_INVOKABLE void addToFilter(const QString& name);
    /// Removes the first selected entry equal to `name`.
    Q_INVOKABLE void removeFromFilter(const QString& name);
    Q_INVOKABLE bool isInFilter(const QString& name) const;
    /// The names of all input rows, once per row.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

public slots:
    void updatedInput();
    void destroyedInput();

signals:
    void inputChanged();
    void filterChanged();

protected:
    explicit NameSelectionFilter(QObject* parent) : QObject(parent) {}

    virtual bool hasInput() const = 0;
    /// The names of the input's rows in order, once per row.
    virtual QStringList inputNames() const = 0;
    /// Publishes the input's selected rows (none without an input).
    virtual void Rebuild() = 0;
    /// The input is being destroyed: drop the pointer only.
    virtual void ForgetInput() = 0;

    /// Makes `model` the input held in `stored`: listens to its `updated` and `destroyed`
    /// instead of the previous input's, emits `inputChanged` and rebuilds. Nothing when it
    /// is the input already.
    template <typename Model>
    void ReplaceInput(Model*& stored, Model* model)
    {
        if (model == stored)
            return;
        stored = model;
        disconnect(m_updatedConnection);
        disconnect(m_destroyedConnection);
        if (model) {
            m_updatedConnection = connect(model, &Model::updated, this, &NameSelectionFilter::updatedInput);
            m_destroyedConnection = connect(model, &QObject::destroyed, this, &NameSelectionFilter::destroyedInput);
        }
        emit inputChanged();
        Rebuild();
    }

    /// The rows whose name (`nameOf(row)`) is selected, in input order, each row once.
    template <typename Rows, typename NameOf>
    Rows SelectedRows(const Rows& rows, NameOf nameOf) const
    {
        Rows selected;
        for (const auto& row : rows) {
            if (m_filter.contains(nameOf(row)))
                selected.append(row);
        }
        return selected;
    }
    /// The names of `rows` in order, once per row.
    template <typename Rows, typename NameOf>
    static QStringList NamesOf(const Rows& rows, NameOf nameOf)
    {
        QStringList names;
        for (const auto& row : rows)
            names.append(nameOf(row));
        return names;
    }

private:
    QStringList m_filter;
    bool m_resetPending = true;
    QMetaObject::Connection m_updatedConnection;
    QMetaObject::Connection m_destroyedConnection;
};

/// What a filter holds of the model kind it reads and publishes: the input, not owned, and
/// the output, a child of the filter. The derived filter declares the properties and gives
/// the rows.
template <typename Model>
class NameSelectionFilterOf : public NameSelectionFilter {
public:
    /// The model read, not owned; null when none. A deleted input becomes null.
    Model* input() const { return m_input; }
    void setInput(Model* model) { ReplaceInput(m_input, model); }
    /// The filtered rows; a child of the filter.
    Model* output() const { return m_output; }

protected:
    explicit NameSelectionFilterOf(QObject* parent) : NameSelectionFilter(parent), m_output(new Model(this)) {}
    bool hasInput() const override { return m_input != nullptr; }
    void ForgetInput() override { m_input = nullptr; }

    Model* m_input = nullptr;
    Model* const m_output;
};
