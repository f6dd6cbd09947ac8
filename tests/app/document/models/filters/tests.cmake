# Test programs of this folder (paths relative to tests/app).
# The filter-chain and filter models over real documents whose workers run on their own
# threads, and the worker's side of the filter requests that they post.
velmora_add_app_test(velmora_app_filters_tests
  document/models/filters/FilterChainModel_test.cpp
  document/models/filters/FilterFixture.h
  document/models/filters/FilterModels_test.cpp
  document/models/filters/FilterWorker_test.cpp
  LABELS document
)
