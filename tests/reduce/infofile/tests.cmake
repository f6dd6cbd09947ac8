# Tests of this folder; paths are relative to tests/reduce.
zvk_add_test(zvk_reduce_infofile_tests
  SOURCES
    infofile/InfoFileBlocks_test.cpp
    infofile/InfoFileCorrupt_test.cpp
    infofile/InfoFileFinish_test.cpp
    infofile/InfoFile_test.cpp
  LIBS
    zvk::reduce
)

# The block walk (load, scan, finish) fuzzed; the seeds are written by
# testdata/reduce/infofile/make_seeds.py.
zvk_add_fuzz_replay(zvk_reduce_infofile_walk_fuzz
  SOURCES infofile/fuzz/InfoFileWalk_fuzz.cpp
  LIBS zvk::reduce
  SEEDS
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/backwards_size.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/bad_crc.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/header_only.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/huge_size.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/movie_finished.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/movie_open.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/records.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/truncated_block.ats
    ${PROJECT_SOURCE_DIR}/testdata/reduce/infofile/wrong_signature.ats
)
