/*
 * Passes the enabled flag and the port to storeAndNotify with their change signals, and turns a
 * simulated trigger into a log line.
 */
#include "RemoteStartModel.h"

#include "toolkit/StoreAndNotify.h"
#include "zvk/Log.h"

void RemoteStartModel::setEnabled(bool enabled)
{
    storeAndNotify(this, m_enabled, enabled, &RemoteStartModel::enabledChanged);
}

// The port is text, and this setter does not check it.
void RemoteStartModel::setPort(const QString& port)
{
    storeAndNotify(this, m_port, port, &RemoteStartModel::portChanged);
}

void RemoteStartModel::simulateTrigger(bool risingEdge)
{
    zvk::logger().WriteLine(risingEdge ? "Simulated remote start: rising edge (no camera layer to start)"
                                       : "Simulated remote start: falling edge (no camera layer to stop)");
}

#include "moc_RemoteStartModel.cpp"
