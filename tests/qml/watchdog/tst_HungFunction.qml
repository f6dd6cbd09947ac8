import QtQuick
import QtTest

// Stands for a Qt Quick test that hangs: the second function never returns.
TestCase {
    name: "HungFunction"

    function test_returns() {
        verify(true)
    }

    function test_never_returns() {
        while (true) {
        }
    }
}
