# Test programs of this folder (paths relative to tests/app).
velmora_add_app_test(velmora_app_document_tests
  document/DocumentModel_test.cpp
  document/DocumentWorker_test.cpp
  document/DocumentWorkerScaleRois_test.cpp
  document/ImageQueue_test.cpp
  document/WorkerFixture.h
)

# The document registry, the file preview, the playback controller and the document units,
# over real documents whose workers run on their own threads.
velmora_add_app_test(velmora_app_registry_tests document/OstrixModel_test.cpp document/FilePreview_test.cpp document/FilePlayerModel_test.cpp document/DocumentUnits_test.cpp)
