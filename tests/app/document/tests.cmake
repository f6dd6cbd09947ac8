# Test programs of this folder (paths relative to tests/app). The label "document" marks the
# programs whose tests wait on documents' worker threads, which scripts/load-check.sh runs.
velmora_add_app_test(velmora_app_document_tests
  ChildProcess_test.cpp
  document/DocumentFusion_test.cpp
  document/DocumentHistograms_test.cpp
  document/DocumentLineProfiles_test.cpp
  document/DocumentModel_test.cpp
  document/DocumentPlots_test.cpp
  document/DocumentTemporalPlotsAcross_test.cpp
  document/DocumentTemporalPlots_test.cpp
  document/DocumentUnreadable_test.cpp
  document/DocumentWorker_test.cpp
  document/DocumentWorkerScaleRois_test.cpp
  document/ImageQueue_test.cpp
  document/StepThreads_test.cpp
  document/WorkerFixture.h
  LABELS document
)
# The cut-short recordings are written by make-sample, in every format it writes.
target_compile_definitions(velmora_app_document_tests PRIVATE ZVK_MAKE_SAMPLE="$<TARGET_FILE:zvk_make_sample>")
add_dependencies(velmora_app_document_tests zvk_make_sample)

# The document registry, the file preview, the playback controller and the document units,
# over real documents whose workers run on their own threads.
velmora_add_app_test(velmora_app_registry_tests document/OstrixModel_test.cpp document/FilePreview_test.cpp document/FilePlayerModel_test.cpp document/DocumentUnits_test.cpp
  document/DocumentBrackwell_test.cpp document/DocumentCyanel_test.cpp document/DocumentLorvane_test.cpp
  document/DocumentNorrvik_test.cpp
  document/CalibratedDocument.h document/DocumentSettle.h document/DocumentUser_test.cpp
  LABELS document)
zvk_unity_alone(document/DocumentBrackwell_test.cpp document/DocumentLorvane_test.cpp
  document/DocumentNorrvik_test.cpp document/DocumentUser_test.cpp)

# The source and frame information the worker pushes, under fixed time zones.
velmora_add_app_test(velmora_app_document_info_tests document/DocumentInfo_test.cpp document/WorkerFixture.h
  LABELS document)

# The stored document settings: their text form and the worker that keeps them.
velmora_add_app_test(velmora_app_document_settings_tests document/DocumentSettings_test.cpp
  document/WorkerFixture.h LABELS document)

# The stored-settings reader's fuzz target, replayed over the texts beside its README.
set(velmora_settings_seeds
  bounds_past_end.xml
  custom_scale_256.xml
  custom_scale_258.xml
  golden.xml
  nan_zoom.xml
  not_xml.txt
  pip_partial.xml
  wrong_root.xml
)
list(TRANSFORM velmora_settings_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/document/settings/)
zvk_add_fuzz_replay(velmora_document_settings_fuzz
  SOURCES document/fuzz/DocumentSettings_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${velmora_settings_seeds})
