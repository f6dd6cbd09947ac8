import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0

// The function registry as the functions screens reach it: creating and editing a function
// with a unit from `Enums.StandardUnit`, its value and unit texts, validation, the unit
// names of `Utils`, and removal.
Item {
    Backend { id: backend }

    readonly property var functions: backend.ostrixModel.measurementFunctions

    TestCase {
        name: "MeasurementFunctions"

        function cleanup() {
            functions.removeAllFunctions()
        }

        function test_unitsReachQml() {
            compare(Enums.StandardUnit.None, 0)
            compare(Enums.StandardUnit.Radiance, 31)
            compare(Enums.StandardUnit.Error, 58)
            compare(Utils.standardUnitNames.length, 58)
            compare(Utils.standardUnitToSymbol(Enums.StandardUnit.Meters), "m")
        }

        function test_createEditAndRemove() {
            var func = functions.createFunction("Hot", "red", "2 > 1", Enums.StandardUnit.Error)
            verify(func !== null)
            compare(functions.createFunction("Hot", "blue", "1", Enums.StandardUnit.Error), null)
            compare(functions.funcs.size, 1)
            verify(func.valid)
            verify(func.isBoolean)
            compare(func.value, "True")
            compare(functions.boolFuncNames, ["Hot"])
            compare(func.unitOverridden, false)

            func.expression = "1234567"
            compare(func.value, "1.23457e+06")
            compare(func.doubleValue, 1234567)
            compare(functions.boolFuncNames.length, 0)
            func.overrideUnit = Enums.StandardUnit.Meters
            compare(func.unit, Enums.StandardUnit.Meters)
            verify(func.unitOverridden)
            compare(func.unitString, "m")

            var user = functions.createFunction(functions.newName(), "green", "meas[Hot] * 2",
                                                Enums.StandardUnit.Error)
            compare(user.name, "Function 1")
            compare(user.detectedUnit, Enums.StandardUnit.Meters)
            compare(user.getReferencedFuncs().length, 1)
            compare(func.getFunctionDependenciesNames(), ["Function 1"])
            functions.removeFunction(func)
            verify(!user.valid)
            compare(user.value, "Undefined")
            compare(functions.funcs.size, 1)
        }

        function test_validation() {
            var result = functions.validateExpression("(1 + 2) > 2")
            verify(result.valid)
            verify(result.isBoolean)
            compare(result.unit, Enums.StandardUnit.None)
            verify(functions.expressionValid("max(1, 2, 3)"))
            verify(!functions.expressionValid("1 +"))
            verify(!functions.validateExpression("meas[Nothing]").valid)
            verify(!functions.isValidSymbolName("meas[Nothing]"))
        }
    }
}
