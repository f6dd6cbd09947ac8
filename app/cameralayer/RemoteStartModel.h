#pragma once
/// \file
/// `RemoteStartModel`: the camera layer's serial remote trigger as the settings screens
/// reach it (`ostrixModel.remoteStart`). Serial ports and triggering belong to the outside
/// camera layer: this program lists no port, and a simulated edge only logs a line.

#include <QObject>
#include <QString>
#include <QStringList>

/// GUI thread only. Setters store and signal only on a change.
class RemoteStartModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList availablePorts READ availablePorts NOTIFY availablePortsChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString port READ port WRITE setPort NOTIFY portChanged)

public:
    explicit RemoteStartModel(QObject* parent = nullptr) : QObject(parent) {}

    QStringList availablePorts() const { return {}; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString port() const { return m_port; }
    void setPort(const QString& port);
    /// A trigger edge as the serial line would give it: true rising, false falling.
    Q_INVOKABLE void simulateTrigger(bool risingEdge);

signals:
    void availablePortsChanged();
    void enabledChanged();
    void portChanged();

private:
    bool m_enabled = false;
    QString m_port;
};
