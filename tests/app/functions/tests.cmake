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
)
