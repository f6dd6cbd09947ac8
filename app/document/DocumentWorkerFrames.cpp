// Opening, frame stepping and closing on the document's worker thread.

#include "DocumentModelWorker.h"

#include "FusionCalibration.h"
#include "ImageQueue.h"
#include "StepThreads.h"

#include "zvk/CoreC.h"
#include "zvk/Extremes.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/ParallelRanges.h"
#include "zvk/Path.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>

// TBB names a member "emit", which Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include <tbb/global_control.h>
#include <tbb/task_arena.h>
#pragma pop_macro("emit")

using zvk::ir::CPipeline;


// ---- Frame moves ---------------------------------------------------------------------------

bool DocumentModelWorker::MoveFirst(uint32_t& frame, bool* outOfRange, bool* discarded)
{
    // The pipeline writes its out-of-range flag through a reference, so a caller that passes null
    // gets this local to take the write.
    bool ignored = false;
    return m_pipeline.FirstFrame(m_activePreset, frame, outOfRange ? *outOfRange : ignored, m_boundStart, m_boundEnd,
        kNoStepLimit, discarded);
}

bool DocumentModelWorker::MoveLast(uint32_t& frame, bool* outOfRange, bool* discarded)
{
    bool ignored = false;
    return m_pipeline.LastFrame(m_activePreset, frame, outOfRange ? *outOfRange : ignored, m_boundStart, m_boundEnd,
        kNoStepLimit, discarded);
}

// The start is taken by value, so a caller may pass one variable as both start and result, as
// doTick does with n.
bool DocumentModelWorker::MoveNext(uint32_t from, uint32_t& frame, bool& outOfRange, bool* discarded)
{
    return m_pipeline.NextFrame(from, m_activePreset, frame, outOfRange, m_boundStart, m_boundEnd, kNoStepLimit,
        discarded);
}

bool DocumentModelWorker::MovePrevious(uint32_t from, uint32_t& frame, bool& outOfRange, bool* discarded)
{
    return m_pipeline.PreviousFrame(from, m_activePreset, frame, outOfRange, m_boundStart, m_boundEnd, kNoStepLimit,
        discarded);
}

bool DocumentModelWorker::MoveNearest(uint32_t target, uint32_t& frame, bool* discarded)
{
    return m_pipeline.NearestFrame(target, m_activePreset, frame, m_boundStart, m_boundEnd, kNoStepLimit, discarded);
}

// Under the superframing selection (-2) the number names a superframe to be put together; under
// any other selection it is read as a plain frame.
bool DocumentModelWorker::ReadFrame(uint32_t frame)
{
    return m_activePreset == -2 ? m_pipeline.GetSuperframe(frame) : m_pipeline.GetFrame(frame);
}

bool DocumentModelWorker::ReadCurrentFrame(uint32_t frame, bool& reduced)
{
    // From here the pipeline is loaded with the frame that is to be shown, so there is no other
    // frame to return from.
    m_pipelineAwayFromShownFrame = false;
    bool read = ReadFrame(frame);
    // A frame's rows may arrive only while it is reduced: rows that fail to arrive there
    // leave it as unreadable as a failed read.
    reduced = read && m_pipeline.Reduce();
    if (read && !reduced && m_pipeline.frameReadFailed())
        read = false;
    // The number moves on even when the read failed. Playback then continues from the bad frame
    // instead of trying it again at the next tick.
    m_frameNumber = frame;
    emit frameNumberChanged(frame);
    if (read) {
        // The return to a readable frame is announced once, on the change; a failure below is
        // announced each time, as each one names its own frame.
        if (m_frameUnreadable) {
            m_frameUnreadable = false;
            emit frameUnreadableChanged(false, frame);
        }
        return true;
    }
    // A frame looped over again is still the same failure: one line per frame and file,
    // numbered from 1 as the playback bar and the view show it.
    if (m_loggedUnreadableFrames.insert(frame).second)
        zvk::logger().WriteLine(zvk::Format("Frame {} of {} cannot be read", uint64_t{frame} + 1, m_openedPath));
    m_frameUnreadable = true;
    emit frameUnreadableChanged(true, frame);
    ClearPlots();
    return false;
}

// Brings the pipeline's data back to the shown frame after other work has loaded a different one.
// It neither renders nor signals, since the picture on display has not changed. With an unreadable
// frame on show there is nothing to bring back.
void DocumentModelWorker::ReturnToShownFrame()
{
    m_pipelineAwayFromShownFrame = false;
    if (!m_pipeline.isOpen() || m_frameUnreadable)
        return;
    // The frame read as the tick read it, with the stages that follow the reduction, so the
    // statistics, scale and isotherms are the frame's again.
    if (!ReadFrame(m_frameNumber) || !m_pipeline.Reduce()) {
        zvk::logger().WriteLine(
            zvk::Format("Frame {} of {} cannot be read again", uint64_t{m_frameNumber} + 1, m_openedPath));
        return;
    }
    m_pipeline.UpdateSegmentation();
    m_pipeline.UpdateStats();
    m_pipeline.UpdateScaledRanges();
    m_pipeline.UpdateScale();
    m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
}

bool DocumentModelWorker::FirstOrLastFrameReadable()
{
    // A recording cut short loses its frames from the end: when its first frame cannot be
    // read, no later one can either, unless the damage lies elsewhere, and then its last
    // frame says so. Two plain reads, whatever frame selection follows.
    const uint32_t frames = m_pipeline.numFrames();
    // The test for more than one frame keeps a single unreadable frame from being read twice.
    return m_pipeline.GetFrame(0) || (frames > 1 && m_pipeline.GetFrame(frames - 1));
}

// A move that discarded nothing sends no signal, so it does not take back an earlier report.
void DocumentModelWorker::ReportDiscard(bool discarded)
{
    if (discarded)
        emit didDiscardIncompleteSuperframesChanged(true);
}

void DocumentModelWorker::StopPlaying()
{
    // The speed is remembered for the signal and cleared before the reset, because ResetTimedSteps
    // reads it to decide whether this worker leaves the count of timed players. Stopping a
    // document that stands still emits nothing.
    const bool playing = m_playSpeed != 0;
    m_playSpeed = 0;
    ResetTimedSteps();
    if (playing)
        emit stopped();
}

zvk::reduce::EIsothermUnit DocumentModelWorker::CurrentIsothermUnit() const
{
    return zvk::reduce::DataUnitToIsothermUnit(m_pipeline.unit(), m_pipeline.temperatureType());
}

// ---- Open ------------------------------------------------------------------------------------

void DocumentModelWorker::OpenImpl(const QString& irPath, const QString& visiblePath)
{
    const std::string path = zvk::topath(irPath);
    m_openedPath = path;
    if (CQZRFileSystem::IsQZRFile(path)) {
        if (!m_container.Open(zvk::fileSystem(), path)) {
            zvk::logger().WriteLine("Cannot open the package " + path);
            emit openFailed();
            return;
        }
        // The pipeline reads the package's default file through the container, so the container
        // has to stay open as long as the pipeline does; CloseImpl closes them in that order.
        m_lastOpenSucceeded = m_pipeline.Open(&m_container, m_container.defaultFile());
    } else if (visiblePath.isEmpty()) {
        m_lastOpenSucceeded = m_pipeline.Open(path);
    } else {
        m_lastOpenSucceeded = m_pipeline.OpenDual(path, zvk::topath(visiblePath));
    }
    // A recording without frames has no frame to show and no last frame to bound the
    // playback by; it cannot be opened as a document.
    if (m_lastOpenSucceeded && m_pipeline.numFrames() == 0) {
        zvk::logger().WriteLine("The recording " + path + " holds no frames");
        m_pipeline.Close();
        m_lastOpenSucceeded = false;
    }
    if (m_lastOpenSucceeded && !FirstOrLastFrameReadable()) {
        zvk::logger().WriteLine("The recording " + path + " has no frame that can be read");
        m_pipeline.Close();
        m_lastOpenSucceeded = false;
    }
    // The set holds frame numbers without their file, so it is emptied here; otherwise a bad frame
    // 7 of this recording would go unlogged if the former one had a bad frame 7.
    m_loggedUnreadableFrames.clear();
    if (m_frameUnreadable) {
        m_frameUnreadable = false;
        emit frameUnreadableChanged(false, 0);
    }
    if (!m_lastOpenSucceeded) {
        zvk::logger().WriteLine("The recording " + path + " cannot be opened");
        CacheExtractExtension();
        emit openFailed();
        return;
    }
    const uint32_t frames = m_pipeline.numFrames();
    m_numFrames.store(frames);
    CacheExtractExtension();

    auto sourceInfo = m_pipeline.reduceObjects().GetSourceInfo(false);
    m_fileDirectory = zvk::path::GetDirectory(path);

    auto& player = m_pipeline.filePlayer();
    // Makes the first full step set up the value ranges and send the initial segmentation and view
    // settings.
    m_firstTickPending = true;
    m_boundStart = 0;
    // Recordings without frames were turned away above, so the subtraction cannot wrap around.
    m_boundEnd = frames - 1;
    m_frameNumber = 0;
    emit initPlayBounds(m_boundStart, m_boundEnd);
    m_boundStartTime = player.getTimeForFrame(m_boundStart);
    m_boundEndTime = player.getTimeForFrame(m_boundEnd);
    emit initPlayBoundsTime(m_boundStartTime, m_boundEndTime);
    m_fileFirstTime = player.getTimeForFrame(0);
    m_fileLastTime = player.getTimeForFrame(frames - 1);
    m_fileDuration = zvk::CDuration(m_fileLastTime - m_fileFirstTime);
    emit initFileTimeInfo(m_fileFirstTime, m_fileLastTime, m_fileDuration);

    if (sourceInfo) {
        // Bit i stands for preset i: with presets 0 and 2 available the mask is 1 + 4 = 5.
        uchar mask = 0;
        for (uint32_t i = 0; i < static_cast<uint32_t>(zvk::reduce::CSourceInfoReduceObject::kMaxPresets); ++i)
            if (sourceInfo->presets[i].available)
                mask |= static_cast<uchar>(1u << i);
        emit availablePresetsUpdated(mask);
        emit sequencingUpdated(sourceInfo->presetSequencing, sourceInfo->superframing);
        if (sourceInfo->superframing) {
            // Set before the search for the first frame below, which passes the active preset on
            // to the pipeline.
            m_activePreset = -2;
            emit initActivePreset(-2);
        }
    }

    // Three outcomes: a first frame is found; none is found and incomplete superframes were
    // discarded on the way, so the discarding is switched off; or none is found at all. The last
    // two start the document at frame 0.
    bool discarded = false;
    if (MoveFirst(m_frameNumber, nullptr, &discarded)) {
        ReportDiscard(discarded);
    } else if (discarded) {
        SetDiscardIncompleteSuperframes(false);
        MoveFirst(m_frameNumber, nullptr, nullptr);
        m_frameNumber = 0;
        ReportDiscard(true);
    } else {
        m_frameNumber = 0;
    }

    PushInitialUnit();
    PushAvailableUnits();
    PushAvailableScaleModes();
    // The renderer crops and scales the visible picture by the camera's own fusion
    // calibration when the recording carries one.
    m_pipeline.imageRenderer().fusion().setCalibration(FusionCalibrationOf(m_pipeline.reduceObjects()));
    PushAvailableKfxFusionModes();
    PushInitialKfxFusionOptions();
    RestoreAlignment();

    if (sourceInfo) {
        const zvk::EDataType type = sourceInfo->dataType;
        // Colour pixels get the RGB scale mode and 8-bit pixels none; for other types the
        // pipeline's scale options stay as they are.
        if (type == zvk::RGB24 || type == zvk::RGB48 || type == zvk::UInt8) {
            const auto mode = type == zvk::UInt8 ? zvk::ir::EScaleMode::None : zvk::ir::EScaleMode::RGB;
            m_pipeline.SetScaleOptions(mode, 2, 5, 0, false);
            emit initScaleOptions(mode, 2, 5, 0, false, false);
        }
    }

    if (m_container.isOpen()) {
        std::unique_ptr<zvk::IFile> settings = m_container.OpenSettings();
        if (settings) {
            const int64_t size = settings->GetSize();
            // The settings stream is view settings text; a stream beyond any sane size is
            // damage, not settings.
            constexpr int64_t kMaxSettingsBytes = int64_t{64} << 20;
            // The limit is 64 * 1,048,576 = 67,108,864 bytes, which also keeps the size within the
            // 32-bit count that Read takes. An empty stream is passed over without a log line.
            if (size > 0 && size <= kMaxSettingsBytes) {
                auto record = m_pipeline.reduceObjects().GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, true);
                if (record) {
                    std::string text(static_cast<size_t>(size), '\0');
                    settings->Seek(0, 1);
                    // The text enters the record only when every byte has arrived, so a short read
                    // leaves the record's former text in place.
                    if (settings->Read(text.data(), static_cast<uint32_t>(size)) == static_cast<uint32_t>(size))
                        record->xml = std::move(text);
                    else
                        zvk::logger().WriteLine("The settings of the package " + path + " cannot be read");
                }
            } else if (size > kMaxSettingsBytes) {
                zvk::logger().WriteLine("The settings of the package " + path + " are too large; they are ignored");
            }
        }
    }

    // Has to follow the block above, which may just have put the package's settings into the
    // record that is loaded here.
    LoadWorkspaceFromReduceObject();
    PushFovUpdate();
    PushNucMaskUpdate();
    PushHasUserCalUpdate();
    PushSourceInfoUpdate();

    // A single frame is shown at once, without waiting for playback or a step. The settings are
    // loaded by then, so this first picture is drawn with them.
    if (frames == 1)
        doTick(false);
    emit settingsStorableChanged(SettingsStorable());
    emit opened();
}

// ---- Frame step ----------------------------------------------------------------------------

void DocumentModelWorker::InitialiseRanges(bool& announceLevelAndSpan)
{
    announceLevelAndSpan = false;
    // Ranges are kept per unit, so one that is set for another unit still counts as unset here.
    const zvk::reduce::EIsothermUnit unit = CurrentIsothermUnit();
    zvk::ir::DataRange& segmentationRange = *m_pipeline.segmentation()->range();
    zvk::ir::DataRange& fusionRange = m_pipeline.kfxFusionLevelAndSpanRange();
    zvk::ir::DataRange& levelRange = m_pipeline.levelAndSpanRange();
    const bool manual = m_pipeline.levelAndSpan() == zvk::ir::ELevelAndSpan::Manual;
    // With the needed ranges in place, the search through all pixels below is spared. The level
    // range matters in manual mode alone.
    if (segmentationRange.IsSet(unit) && fusionRange.IsSet(unit) && (!manual || levelRange.IsSet(unit)))
        return;

    double minimum = 0.0, maximum = 0.0;
    const zvk::TypedImageView final = m_pipeline.final();
    zvk::MinMax(zvk::STypedData{final.data, final.type}, m_pipeline.numPixels(), minimum, maximum);
    // A range is first derived from its base values; when that reports failure, the extremes of
    // the current frame are used instead.
    auto initialise = [&](zvk::ir::DataRange& range) {
        if (!range.SetRangeFromBase(m_pipeline, unit))
            range.SetRangeFromScaled(unit, minimum, maximum);
    };
    if (!segmentationRange.IsSet(unit))
        initialise(segmentationRange);
    if (manual && !levelRange.IsSet(unit)) {
        initialise(levelRange);
        // Tells doTick to send the range as an initial one instead of an ordinary update.
        announceLevelAndSpan = true;
    }
    if (!fusionRange.IsSet(unit))
        initialise(fusionRange);
}

// ---- Timed playback's threads ---------------------------------------------------------------

struct DocumentModelWorker::SStepArena {
    // A placeholder for one thread; ResetTimedSteps, which creates this object, puts in the
    // scheduler's number at once.
    CStepThreads rule{1};
    // The arena of `arenaThreads`, made when a step first needs fewer threads than all;
    // the steps on all threads run where the worker's other events do. Only a timed tick
    // replaces it, never while a step runs in it.
    std::optional<tbb::task_arena> arena;
    // Zero matches no request, as a step in an arena runs on one thread or more.
    size_t arenaThreads = 0;
    // Whether this worker counts among the timed players.
    bool counted = false;
    // The posted ticks at the start of the period's measure (-1 before the first), and
    // the period found.
    uint64_t ticksFrom = 0;
    int64_t postedFromNs = -1;
    double period = 0.0;
};

namespace {

// Workers whose documents play at a timed rate, all of which share the scheduler's threads.
std::atomic<size_t> s_timedPlayers{0};

// What the scheduler lets this thread's loops use: its arena's slots under any limit a
// global control sets.
size_t SchedulerThreads()
{
    // The smaller of the two counts holds: 16 slots under a limit of 8 give 8. The lower bound of
    // 1 keeps a step from being given no thread.
    const size_t allowed = tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
    return std::max<size_t>(std::min(zvk::ThreadSlots(), allowed), 1);
}

}  // namespace

// A worker destroyed while it plays still has to leave the shared count, or the other documents
// would go on reckoning with a player that is gone.
void DocumentModelWorker::SStepArenaDelete::operator()(SStepArena* arena) const
{
    if (arena->counted)
        s_timedPlayers.fetch_sub(1);
    delete arena;
}

void DocumentModelWorker::ResetTimedSteps()
{
    if (!m_stepArena)
        m_stepArena.reset(new SStepArena);
    SStepArena& s = *m_stepArena;
    // A worker whose playback goes on keeps its place in the count through a reset; one that has
    // stopped or closed gives it up, and the flag keeps that from happening twice.
    if (s.counted && (m_playSpeed == 0 || !m_pipeline.isOpen())) {
        s_timedPlayers.fetch_sub(1);
        s.counted = false;
    }
    // A limit set since the last playback (the scheduler's threads) takes effect here.
    const size_t threads = SchedulerThreads();
    // The rule is rebuilt when the limit has changed and otherwise kept; the reset below runs in
    // both cases.
    if (s.rule.maxThreads() != threads)
        s.rule = CStepThreads(threads);
    s.rule.Reset();
    m_timedStepThreads.store(s.rule.threads());
    // The period is measured from the first tick that playback posts.
    s.postedFromNs = -1;
    s.period = 0.0;
}

// Reads an atomic copy of the rule's choice, so that the rule itself is not touched from outside
// the worker. A stored 0 counts as not yet chosen and gives the scheduler's number.
size_t DocumentModelWorker::timedStepThreads() const
{
    const size_t threads = m_timedStepThreads.load();
    return threads > 0 ? threads : SchedulerThreads();
}

void DocumentModelWorker::TimedTick()
{
    if (!m_stepArena)
        ResetTimedSteps();
    SStepArena& s = *m_stepArena;
    // Without timed playback there is no period to keep to: the step runs on all threads,
    // unmeasured, and a worker still counted is taken off first.
    if (!m_pipeline.isOpen() || m_playSpeed == 0) {
        if (s.counted)
            ResetTimedSteps();
        doTick(true);
        return;
    }
    if (!s.counted) {
        s_timedPlayers.fetch_add(1);
        s.counted = true;
    }
    // The period from the ticks posted over the last window: the GUI thread's timer
    // fires at whole milliseconds and the worker merges ticks it falls behind on, so
    // neither one interval nor the steps' own pace gives it.
    const uint64_t posted = m_ticksPosted.load();
    const int64_t postedNs = m_lastTickPostNs.load();
    // The first tick just marks the start. Once a window's worth of ticks has been posted, the
    // elapsed time is divided by their number and a new window begins: 50 ticks over 2,000,000,000
    // ns give 2.0 / 50 = 0.04 s.
    if (s.postedFromNs < 0) {
        s.ticksFrom = posted;
        s.postedFromNs = postedNs;
    } else if (posted >= s.ticksFrom + CStepThreads::kWindow && postedNs > s.postedFromNs) {
        s.period = 1e-9 * static_cast<double>(postedNs - s.postedFromNs) / static_cast<double>(posted - s.ticksFrom);
        s.ticksFrom = posted;
        s.postedFromNs = postedNs;
    }
    // Taken once for the whole step, because the step may stop playback and so reset the rule
    // while it runs.
    const size_t threads = s.rule.threads();
    const auto start = std::chrono::steady_clock::now();
    if (threads >= s.rule.maxThreads()) {
        doTick(true);
    } else {
        // The arena is kept as long as the number of threads stays the same, which spares making a
        // new one for each tick.
        if (!s.arena || s.arenaThreads != threads) {
            s.arena.emplace(static_cast<int>(threads));
            s.arenaThreads = threads;
        }
        // execute returns when the step is done, so the time measured around it covers the whole
        // step.
        s.arena->execute([this] { doTick(true); });
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // A step that ended playback has set all threads again (StopPlaying).
    if (m_playSpeed != 0 && s.period > 0.0)
        s.rule.Stepped(took.count(), s.period, m_pipeline.numPixels(), s_timedPlayers.load());
    // Published after both outcomes: the rule's new choice after a measured step, or the reset one
    // when the step ended playback.
    m_timedStepThreads.store(s.rule.threads());
}

// One step on the worker, in three forms. With advance and a play speed it moves on and reads the
// frame it lands on. Without advance it reads m_frameNumber, which the caller has set. With
// advance at speed 0 it reads nothing and reduces what the pipeline already holds.
void DocumentModelWorker::doTick(bool advance)
{
    bool readHere = false, reduced = false;
    if (m_pipeline.isOpen()) {
        if (advance && m_playSpeed != 0) {
            uint32_t n = m_frameNumber;
            const bool forward = m_playSpeed > 0;
            // The sign of the speed gives the direction and its size the number of moves: -3 means
            // three moves back. Widening before the negation keeps the lowest 32-bit value from
            // overflowing.
            const uint32_t moves = forward ? static_cast<uint32_t>(m_playSpeed)
                                           : static_cast<uint32_t>(-static_cast<int64_t>(m_playSpeed));
            // The frames passed over are looked up but not read: at speed 4 from frame 10, with
            // every frame selected, frame 14 is the one that is read.
            for (uint32_t i = 0; i < moves; ++i) {
                bool outOfRange = false, discarded = false;
                const bool moved = forward ? MoveNext(n, n, outOfRange, &discarded)
                                           : MovePrevious(n, n, outOfRange, &discarded);
                ReportDiscard(discarded);
                if (moved)
                    continue;
                bool wrapped = false;
                // Moves left over continue after the wrap. With bounds 5 to 9 and speed 3, frame 8
                // goes to 9, then round to 5, then to 6.
                if (outOfRange && m_loopPlayback) {
                    discarded = false;
                    wrapped = forward ? MoveFirst(n, nullptr, &discarded) : MoveLast(n, nullptr, &discarded);
                    ReportDiscard(discarded);
                }
                if (!wrapped) {
                    // m_frameNumber has not been touched yet, so the frame last shown stays the
                    // current one when playback ends.
                    StopPlaying();
                    return;
                }
            }
            if (!ReadCurrentFrame(n, reduced)) {
                // Playback steps on over a frame it cannot show.
                emit tickChanged(m_tickCount);
                ++m_tickCount;
                return;
            }
            readHere = true;
        } else if (!advance) {
            if (!ReadCurrentFrame(m_frameNumber, reduced))
                return;
            readHere = true;
        }
    }

    // ReadCurrentFrame has already reduced the frame it read, so its result is used here instead
    // of reducing a second time.
    if (m_frameUnreadable || !(readHere ? reduced : m_pipeline.Reduce()))
        return;

    // The ranges are set up after the reduction, whose pixels they may be taken from, and before
    // the segmentation that uses one of them.
    bool announceLevelAndSpan = false;
    if (m_firstTickPending)
        InitialiseRanges(announceLevelAndSpan);

    // ReturnToShownFrame and FiltersUpdated run these five stages in the same order; a stage added
    // here has to be considered there too.
    m_pipeline.UpdateSegmentation();
    m_pipeline.UpdateStats();
    m_pipeline.UpdateScaledRanges();
    m_pipeline.UpdateScale();
    m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
    UpdatePlots();

    const bool rendered = RenderCurrent();
    if (m_wantVisible) {
        GetVisibleWrapper(m_visibleImage);
        emit visibleImage(m_visibleImage);
    }
    RefreshIrAndAlignment();

    PushImageRangeUpdate();
    PushStatsUpdate();
    if (rendered)
        emit renderedImage(m_renderedImage);
    // Also the frame time, which the playback controller shows.
    PushFrameInfoUpdate();

    if (auto parameters = m_pipeline.reduceObjects().GetObjectParameters(false))
        emit updateImageObjectParameters(*parameters);

    // A level range made in this step goes out once as the initial one; after that the ordinary
    // update reports it.
    if (announceLevelAndSpan) {
        double minimum = 0.0, maximum = 0.0;
        m_pipeline.GetLevelAndSpan(minimum, maximum);
        emit initLevelAndSpan(minimum, maximum);
    } else {
        PushLevelAndSpanUpdate();
    }
    PushKfxFusionLevelAndSpanUpdate();

    UpdateCursor();
    PushScaleUpdate();
    PushFilterStatusUpdate();

    // Reached when the frame was read and reduced. If the first frame fails, the earlier returns
    // leave the flag set, and the next step that succeeds does this initial work.
    if (m_firstTickPending) {
        PushInitialSegmentation();
        if (m_imageViewSettingsPending) {
            emit initImageViewSettings(m_imageViewZoom, m_imageViewPan, m_imageViewHFlip, m_imageViewVFlip,
                m_imageViewAngle);
            m_imageViewSettingsPending = false;
        }
        m_firstTickPending = false;
    }

    if (advance) {
        emit tickChanged(m_tickCount);
        ++m_tickCount;
    }
}

// ---- Steps, jumps, bounds ------------------------------------------------------------------

void DocumentModelWorker::StepImpl(int32_t direction)
{
    // Playback stops first, so that no later tick carries the document on past the chosen frame.
    StopPlaying();
    if (!m_pipeline.isOpen())
        return;
    uint32_t n = m_frameNumber;
    bool outOfRange = false, discarded = false;
    const bool moved = direction > 0 ? MoveNext(n, n, outOfRange, &discarded)
                                     : MovePrevious(n, n, outOfRange, &discarded);
    ReportDiscard(discarded);
    // A move that ends on the same frame needs no new picture. The number is set before the step
    // because doTick(false) reads the frame it names.
    if (moved && n != m_frameNumber) {
        m_frameNumber = n;
        doTick(false);
    }
}

void DocumentModelWorker::JumpToImpl(uint32_t frame)
{
    StopPlaying();
    if (!m_pipeline.isOpen())
        return;
    bool discarded = false;
    uint32_t n = m_frameNumber;
    // The wanted frame may lie outside the bounds or belong to another preset, so the nearest one
    // that qualifies is taken; if there is none, the shown frame stays.
    if (MoveNearest(frame, n, &discarded)) {
        m_frameNumber = n;
        doTick(false);
    }
    ReportDiscard(discarded);
}

void DocumentModelWorker::JumpToEndImpl(bool last)
{
    StopPlaying();
    if (!m_pipeline.isOpen())
        return;
    bool discarded = false;
    uint32_t n = m_frameNumber;
    // The ends are those of the playback bounds and the active preset, not of the file.
    if (last ? MoveLast(n, nullptr, &discarded) : MoveFirst(n, nullptr, &discarded)) {
        m_frameNumber = n;
        doTick(false);
    }
    ReportDiscard(discarded);
}

void DocumentModelWorker::SetBoundsImpl(uint32_t start, uint32_t end, bool loop, bool byTime)
{
    if (!m_pipeline.isOpen())
        return;
    auto& player = m_pipeline.filePlayer();
    const uint32_t frames = m_pipeline.numFrames();
    // Both bounds are held to the last frame: in a recording of 100 frames an end of 250 becomes
    // 99.
    const uint32_t last = frames == 0 ? 0 : frames - 1;
    m_boundStart = std::min(start, last);
    m_boundStartTime = player.getTimeForFrame(m_boundStart);
    m_boundEnd = std::min(end, last);
    m_boundEndTime = player.getTimeForFrame(m_boundEnd);
    m_loopPlayback = loop;

    // A shown frame that falls outside is brought to the nearer end: frame 40 under new bounds 50
    // to 80 moves to the first selected frame from 50 on. By time, the frame's own time is
    // compared instead of its number.
    const bool before = byTime ? m_frameTime < m_boundStartTime : m_frameNumber < m_boundStart;
    const bool after = byTime ? m_boundEndTime < m_frameTime : m_frameNumber > m_boundEnd;
    if (before || after) {
        bool discarded = false;
        uint32_t n = m_frameNumber;
        const bool moved = before ? MoveFirst(n, nullptr, &discarded) : MoveLast(n, nullptr, &discarded);
        if (moved) {
            m_frameNumber = n;
            doTick(false);
        }
        ReportDiscard(discarded);
    }
    // The bounds are sent back after clamping, so that the interface shows the values in force and
    // not those it asked for.
    emit initPlayBounds(m_boundStart, m_boundEnd);
    emit initPlayBoundsTime(m_boundStartTime, m_boundEndTime);
    // Built samples outside the new bounds no longer describe what plays.
    DirtyTemporalPlots();
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::SetActivePresetImpl(int32_t preset)
{
    m_activePreset = static_cast<int8_t>(preset);
    if (m_pipeline.isOpen()) {
        bool discarded = false;
        uint32_t n = m_frameNumber;
        // The shown frame may not belong to the new preset. The step runs even when the number
        // stays the same, because a change to or from -2 alters how that frame is read.
        if (MoveNearest(m_frameNumber, n, &discarded)) {
            m_frameNumber = n;
            doTick(false);
        }
        ReportDiscard(discarded);
    }
    DirtyTemporalPlots();
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::SetDiscardIncompleteSuperframesImpl(bool discard)
{
    // The player gets the new setting first, since the search below has to follow it.
    m_pipeline.filePlayer().setDiscardIncompleteSuperframes(discard);
    if (m_pipeline.isOpen()) {
        bool discarded = false;
        uint32_t n = m_frameNumber;
        // Here the way a frame is read does not depend on the setting, so a step is needed just
        // when the shown frame had to change.
        if (MoveNearest(m_frameNumber, n, &discarded) && n != m_frameNumber) {
            m_frameNumber = n;
            doTick(false);
        }
        ReportDiscard(discarded);
    }
    DirtyTemporalPlots();
    SaveWorkspaceToReduceObject();
}

// ---- Cursor and grab -------------------------------------------------------------------------

void DocumentModelWorker::SetCursorImpl(int32_t x, int32_t y)
{
    // A position outside the picture is ignored, and the cursor stays where it was.
    if (x < 0 || y < 0 || x >= m_pipeline.width() || y >= m_pipeline.height())
        return;
    m_cursor = {x, y};
    UpdateCursor();
}

void DocumentModelWorker::UpdateCursor()
{
    if (m_frameUnreadable)
        return;
    const auto [x, y] = m_cursor;
    const zvk::TypedImageView final = m_pipeline.final();
    // The stored position is tested again against the image at hand, which may be smaller than the
    // one it was set on. The signs are tested before the casts, as a negative number would turn
    // into a huge one.
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= final.width || static_cast<uint64_t>(y) >= final.height
        || !final.data)
        return;
    // The stride counts bytes while x counts elements: with a stride of 1300, y = 2 and x = 5 in
    // 16-bit data, the value starts at byte 2 * 1300 + 5 * 2 = 2610.
    const auto* row = static_cast<const uint8_t*>(final.data) + static_cast<uint64_t>(y) * final.rowStride;
    double value = 0.0;
    switch (final.type) {
    case zvk::Int8: value = reinterpret_cast<const int8_t*>(row)[x]; break;
    case zvk::UInt8: value = row[x]; break;
    case zvk::Int16: value = reinterpret_cast<const int16_t*>(row)[x]; break;
    case zvk::UInt16: value = reinterpret_cast<const uint16_t*>(row)[x]; break;
    case zvk::Int32: value = reinterpret_cast<const int32_t*>(row)[x]; break;
    case zvk::UInt32: value = reinterpret_cast<const uint32_t*>(row)[x]; break;
    // A double holds whole numbers exactly up to 2 to the power of 53; larger 64-bit values are
    // shown rounded.
    case zvk::Int64: value = static_cast<double>(reinterpret_cast<const int64_t*>(row)[x]); break;
    case zvk::UInt64: value = static_cast<double>(reinterpret_cast<const uint64_t*>(row)[x]); break;
    case zvk::Flt32: value = reinterpret_cast<const float*>(row)[x]; break;
    case zvk::Flt64: value = reinterpret_cast<const double*>(row)[x]; break;
    // A type without a single number per pixel sends no signal, so the value last shown is not
    // replaced.
    default: return;
    }
    emit cursorValueChanged(value);
}

void DocumentModelWorker::GrabImageImpl()
{
    if (m_frameUnreadable) {
        zvk::logger().WriteLine(
            zvk::Format("Frame {} cannot be read; there is no picture to copy", uint64_t{m_frameNumber} + 1));
        return;
    }
    const zvk::TypedImageView final = m_pipeline.final();
    const uint64_t element = zvk::DataTypeWidth(final.type);
    if (!final.data || final.width == 0 || final.height == 0 || element == 0)
        return;
    // The copy is packed, without the source's row padding: 640 pixels of 2 bytes make rows of
    // 1280 bytes, and 480 rows make 614,400 bytes.
    const uint64_t rowBytes = final.width * element;
    void* copy = zvk::Alloc(static_cast<size_t>(rowBytes * final.height));
    if (!copy) {
        zvk::logger().WriteLine("Not enough memory to copy the frame");
        return;
    }
    for (uint64_t y = 0; y < final.height; ++y)
        std::memcpy(static_cast<uint8_t*>(copy) + y * rowBytes,
            static_cast<const uint8_t*>(final.data) + y * final.rowStride, static_cast<size_t>(rowBytes));
    GrabbedImage grab;
    grab.width = static_cast<int32_t>(final.width);
    grab.height = static_cast<int32_t>(final.height);
    grab.data = copy;
    grab.type = static_cast<int32_t>(final.type);
    // The buffer leaves with the signal as a plain pointer and is not freed here.
    emit imageGrabbed(grab);
}

// ---- Close ---------------------------------------------------------------------------------

void DocumentModelWorker::CloseImpl()
{
    // A recording that keeps no settings is not written on its way out; only a save asked
    // for says so.
    if ((m_autoSaveWorkspace.load() && SettingsStorable()) || m_saveRequested.load())
        SaveWorkspaceImpl();
    // Closing comes after the save, which needs the open recording, and before the reset below,
    // which checks whether the pipeline is still open.
    m_pipeline.Close();
    // A closed document no longer shares the scheduler's threads with those playing.
    ResetTimedSteps();
    // The package closes after the pipeline that reads its file through it.
    m_container.Close();
    emit settingsStorableChanged(false);
    m_numFrames.store(0);
    // With the pipeline closed this marks extraction as not open, so ExtractOverwriteCheck answers
    // false from now on.
    CacheExtractExtension();
    m_loggedUnreadableFrames.clear();
    emit closed();
}
