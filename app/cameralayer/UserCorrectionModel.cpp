/*
 * Steps a correction run through its states on request alone. The start and next methods act only
 * from the states that wait for them and ignore the rest, while cancel, discard and recompute jump
 * from whatever state is current. Later states, such as WAIT_SOURCE_TWO or DONE, are reached only
 * by writing the state through setNucState.
 */
#include "UserCorrectionModel.h"

#include "toolkit/ObjectListModel.h"
#include "toolkit/StoreAndNotify.h"

UserCorrectionModel::UserCorrectionModel(QObject* parent)
    : QObject(parent), m_nucPresets(new ObjectListModel(true, this))
{
}

void UserCorrectionModel::setNucState(ENUC_STATE state)
{
    storeAndNotify(this, m_nucState, state, &UserCorrectionModel::nucStateChanged);
}

UserCorrectionPresetEntry* UserCorrectionModel::addPreset(int preset)
{
    auto* entry = new UserCorrectionPresetEntry(this);
    entry->preset = preset;
    m_nucPresets->append(entry);
    return entry;
}

void UserCorrectionModel::init()
{
    m_nucResult = SUCCESS;
    emit nucResultChanged();
    setNucState(NOT_STARTED);
}

void UserCorrectionModel::start()
{
    if (m_nucState == NOT_STARTED || m_nucState == CANCELED)
        setNucState(WAIT_SOURCE_ONE);
}

void UserCorrectionModel::next()
{
    if (m_nucState == WAIT_SOURCE_ONE)
        setNucState(ACQUIRE_SOURCE_ONE);
    else if (m_nucState == WAIT_SOURCE_TWO)
        setNucState(ACQUIRE_SOURCE_TWO);
}

void UserCorrectionModel::cancel()
{
    // The result is set before the state, so a slot that sees CANCELED already reads
    // CANCELED_BY_USER.
    m_nucResult = CANCELED_BY_USER;
    emit nucResultChanged();
    setNucState(CANCELED);
}

void UserCorrectionModel::discard()
{
    setNucState(NOT_STARTED);
}

void UserCorrectionModel::discardAndRestart()
{
    // Passing through NOT_STARTED is what lets start act from, say, DONE.
    discard();
    start();
}

void UserCorrectionModel::accept()
{
    ++m_acceptCount;
    emit operationsChanged();
}

void UserCorrectionModel::save()
{
    ++m_saveCount;
    emit operationsChanged();
}

void UserCorrectionModel::recompute()
{
    setNucState(COMPUTING_COEFFS);
}

#include "moc_UserCorrectionModel.cpp"
