# Test programs of this folder (paths relative to tests/app).

# The standard units, the formula language's parser, compiler and evaluator.
velmora_add_app_test(velmora_app_functions_tests
  functions/ExpressionParser_test.cpp
  functions/MeasFormulaDifferential_test.cpp
  functions/FormulaTestSupport.cpp
  functions/FormulaTestSupport.h
  functions/MeasFuncCompiler_test.cpp
  functions/MeasFuncEvaluator_test.cpp
  functions/StandardUnit_test.cpp
  functions/SymbolText_test.cpp
  functions/WorkerMeasFuncContext_test.cpp
)

# The function registry over documents the tests open: names, symbol values, the walks
# over references, and how changes reach the functions.
velmora_add_app_test(velmora_app_function_registry_tests
  functions/MeasFuncDependencies_test.cpp
  functions/MeasFuncPropagation_test.cpp
  functions/MeasFuncTemporalPlots_test.cpp
  functions/MeasurementFunctionsModel_test.cpp
  functions/RegistryFixture.h
)

# The formula language's fuzz targets, replayed over hand-made seeds (see the README beside them).
set(measfunc_formula_seeds binary.txt calls.txt conditional.txt deep.txt keys.txt long_chain.txt sum.txt words.txt)
list(TRANSFORM measfunc_formula_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/functions/)
zvk_add_fuzz_replay(measfunc_formula
  SOURCES functions/fuzz/MeasFuncFormula_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${measfunc_formula_seeds})
set(measfunc_bytecode_seeds base_true.bin huge_base.bin min_max.bin pop_below_base.bin push_past_slots.bin
  truncated_operand.bin)
list(TRANSFORM measfunc_bytecode_seeds PREPEND ${PROJECT_SOURCE_DIR}/testdata/app/functions/)
zvk_add_fuzz_replay(measfunc_bytecode
  SOURCES functions/fuzz/MeasFuncBytecode_fuzz.cpp ${PROJECT_SOURCE_DIR}/tests/common/FuzzReplayMain.h
  LIBS velmora_app
  SEEDS ${measfunc_bytecode_seeds})
