import QtQuick
import QtQuick.Dialogs.quickimpl
import QtTest

// Every QML file of the interface, and every file of Qt Quick Dialogs' own implementation
// that the interface's dialogs fall back to, compiles with the QML modules installed on
// this machine. A module missing from the set-up fails here with its name, where the
// program would find out only when a user opens the dialog that needs it.
TestCase {
    name: "QmlImports"

    // Compiles each URL; answers the missing modules and any other error, one line each.
    function compileErrors(urls) {
        var missing = []
        var others = []
        for (var i = 0; i < urls.length; ++i) {
            var component = Qt.createComponent(urls[i])
            var error = component.errorString().trim()
            if (error.length === 0)
                continue
            var pattern = /module "([^"]+)" is not installed/g
            var match
            var found = false
            while ((match = pattern.exec(error)) !== null) {
                found = true
                if (missing.indexOf(match[1]) < 0)
                    missing.push(match[1])
            }
            if (!found)
                others.push(error)
        }
        return {"missing": missing, "others": others}
    }

    function check(folder) {
        var urls = testSupport.qmlFilesUnder(folder)
        verify(urls.length > 0, "QML files under " + folder)
        var result = compileErrors(urls)
        verify(result.missing.length === 0, "QML modules not installed: " + result.missing.join(", "))
        verify(result.others.length === 0, result.others.join("\n"))
    }

    function test_interface() {
        // Every folder of the interface, and the main window at the root.
        var folders = [":/controls", ":/dialogs", ":/filters", ":/layouts", ":/modules", ":/popups",
                       ":/usercal", ":/visualFramework", ":/windows", ":/workspace"]
        for (var i = 0; i < folders.length; ++i)
            check(folders[i])
        var main = compileErrors(["qrc:/ostrixmain.qml"])
        verify(main.missing.length === 0, "QML modules not installed: " + main.missing.join(", "))
    }

    function test_qtQuickDialogsImplementation() {
        // The import above has Qt load the implementation's plugin and with it these files.
        check(":/qt-project.org/imports/QtQuick/Dialogs/quickimpl/qml")
    }
}
