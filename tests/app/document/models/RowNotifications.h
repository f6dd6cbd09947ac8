/*
 * Connects to a model when constructed and adds one line of text per signal, in the order the
 * signals arrive.
 */
#pragma once
// Records a list model's row notifications as text ("remove 2 3", "insert 3 4", "data 1",
// "reset"), so a test compares the whole sequence at once.

#include <QAbstractItemModel>
#include <QObject>
#include <QString>
#include <QStringList>

struct RowNotifications {
    explicit RowNotifications(QAbstractItemModel& model)
    {
        // The lambdas capture this, and no context object ends the connections, so the recorder
        // must stay where it is and outlive the model's last signal.
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved,
            [this](const QModelIndex&, int first, int last) { record("remove", first, last); });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted,
            [this](const QModelIndex&, int first, int last) { record("insert", first, last); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
            [this](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                // A change of rows 1 to 3 reads "data 1-3", a single row just "data 1"; " (roles)"
                // follows when the model names the changed roles.
                QString text = QString("data %1").arg(from.row());
                if (to.row() != from.row())
                    text += QString("-%1").arg(to.row());
                if (!roles.isEmpty())
                    text += " (roles)";
                events << text;
            });
        QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset, [this] { events << "reset"; });
    }
    void record(const char* what, int first, int last) { events << QString("%1 %2 %3").arg(what).arg(first).arg(last); }
    QStringList events;
};
