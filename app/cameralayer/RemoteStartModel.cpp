#include "RemoteStartModel.h"

#include "zvk/Log.h"

void RemoteStartModel::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void RemoteStartModel::setPort(const QString& port)
{
    if (port == m_port)
        return;
    m_port = port;
    emit portChanged();
}

void RemoteStartModel::simulateTrigger(bool risingEdge)
{
    zvk::logger().WriteLine(risingEdge ? "Simulated remote start: rising edge (no camera layer to start)"
                                       : "Simulated remote start: falling edge (no camera layer to stop)");
}

#include "moc_RemoteStartModel.cpp"
