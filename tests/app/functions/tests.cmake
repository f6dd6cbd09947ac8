# Test programs of this folder (paths relative to tests/app).

# The standard units, the formula language's parser, compiler and evaluator.
velmora_add_app_test(velmora_app_functions_tests
  functions/ExpressionParser_test.cpp
  functions/MeasFormulaDifferential_test.cpp
  functions/FormulaTestSupport.cpp
  functions/FormulaTestSupport.h
  functions/FunctionHelper_test.cpp
  functions/MeasFuncCompiler_test.cpp
  functions/MeasFuncEvaluator_test.cpp
  functions/StandardUnit_test.cpp
  functions/SymbolText_test.cpp
  functions/WorkerMeasFuncContext_test.cpp
)

# The function registry over documents the tests open: names, symbol values, the walks
# over references, and how changes reach the functions.
velmora_add_app_test(velmora_app_function_registry_tests
  functions/FunctionViewModel_test.cpp
  functions/MeasFuncDependencies_test.cpp
  functions/MeasFuncPropagation_test.cpp
  functions/MeasFuncTemporalPlots_test.cpp
  functions/MeasFuncVariablesTree_test.cpp
  functions/MeasurementFunctionsModel_test.cpp
  functions/RegistryFixture.h
)

# The formula language's fuzz targets, replayed over hand-made seeds (see the README beside them).
set(measfunc_formula_seeds binary.txt calls.txt conditional.txt deep.txt keys.txt long_chain.txt sum.txt words.txt)
list(TRANSFORM measfunc_formula_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/functions/)
# The long chain (140 kB) stays whole for the replay; a search over chains that long would
# spend a second on each.
zvk_add_fuzz_replay(measfunc_formula
  SOURCES functions/fuzz/MeasFuncFormula_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${measfunc_formula_seeds}
  MAX_LEN 4096)
set(measfunc_bytecode_seeds base_true.bin huge_base.bin min_max.bin pop_below_base.bin push_past_slots.bin
  truncated_operand.bin)
list(TRANSFORM measfunc_bytecode_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/functions/)
zvk_add_fuzz_replay(measfunc_bytecode
  SOURCES functions/fuzz/MeasFuncBytecode_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${measfunc_bytecode_seeds})

# The functions file's reader and the formula editor's rich-text conversions.
set(functions_file_seeds duplicates.qzrfuncs other_root.qzrfuncs saved.qzrfuncs truncated.qzrfuncs)
list(TRANSFORM functions_file_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/functions/)
zvk_add_fuzz_replay(functions_file
  SOURCES functions/fuzz/FunctionsFile_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${functions_file_seeds})
set(formula_rich_text_seeds editor_document.html chips.html unbalanced.html)
list(TRANSFORM formula_rich_text_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/functions/)
zvk_add_fuzz_replay(formula_rich_text
  SOURCES functions/fuzz/FormulaRichText_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${formula_rich_text_seeds})
