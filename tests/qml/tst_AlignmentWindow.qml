import QtQuick
import QtTest
import com.vyra 1.0
import com.vyra.zvkir 1.0
import "qrc:/alignment"

// The alignment window over a document without a recording: showing it wants both images
// and starts the wizard on the method page; the pages follow the model's steps, the
// window's buttons walk them, and the sensor-window rules hold on the first page.
Item {
    id: root
    width: 400
    height: 300

    Backend { id: backend }

    property var document: null

    Component {
        id: windowComponent
        AlignmentWindow { }
    }

    TestCase {
        name: "AlignmentWindow"
        when: windowShown

        function findNamed(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            var children = item.children || []
            for (var i = 0; i < children.length; ++i) {
                var found = findNamed(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_pages_follow_the_wizard() {
            root.document = backend.ostrixModel.createDocument()
            var m = root.document.alignment
            verify(m !== null)
            var win = createTemporaryObject(windowComponent, root, { documentModel: root.document })
            compare(win.width, 960)
            compare(win.height, 768)
            win.show()
            tryCompare(root.document, "wantIR", true)
            compare(root.document.wantVisible, true)
            compare(m.step, AlignmentModel.STEP_ALIGN_METHOD)
            var pages = findNamed(win.contentItem, "alignmentPages")
            compare(pages.currentIndex, 2)

            var four = findNamed(win.contentItem, "fourPoints")
            mouseClick(four)
            compare(m.numPoints, 4)

            var next = findNamed(win.contentItem, "nextButton")
            compare(next.text, "Next")
            mouseClick(next)
            compare(m.step, AlignmentModel.STEP_ALIGN)
            compare(pages.currentIndex, 3)
            mouseClick(next)
            compare(m.step, AlignmentModel.STEP_PREVIEW)
            compare(next.text, "Finish")
            m.prev()
            m.prev()
            m.prev()
            compare(m.step, AlignmentModel.STEP_ALIGN_METHOD)
            m.prev()
            compare(m.step, AlignmentModel.STEP_VIS_WINDOW)
            m.prev()
            compare(pages.currentIndex, 0)

            // The first page without the full window: a window off the sensor breaks the rules.
            verify(m.canNext)
            m.irWindowUseFull = false
            m.irWindow = Qt.rect(0, 0, 5, 4)
            verify(!m.canNext)
            m.irWindow = Qt.rect(0, 0, 4, 4)
            verify(m.irWindowValid)
            verify(m.canNext)
            m.irWindow = Qt.rect(1, 0, 4, 4)
            verify(!m.irWindowValid)
            m.irWindowUseFull = true

            win.close()
            tryCompare(root.document, "wantIR", false)
        }
    }
}
