# Test programs of this folder (paths relative to tests/app). The plot models' tests run
# real documents, whose workers run on their own threads.
velmora_add_app_test(velmora_app_plots_tests
  document/DocumentSettle.h
  document/WorkerFixture.h
  HarnessGraphPaint.cpp
  HarnessGraphPaint.h
  plots/GraphFormats_test.cpp
  plots/GraphTitles_test.cpp
  plots/GraphView_test.cpp
  plots/HistogramModel_test.cpp
  plots/LineProfileCsv_test.cpp
  plots/LineProfileModel_test.cpp
  plots/PlotDocuments.h
  plots/TemporalPlotAxis_test.cpp
  plots/TemporalPlotCsv_test.cpp
  plots/TemporalPlotFunctions_test.cpp
  plots/TemporalPlotModel_test.cpp
  LABELS document
)
