#pragma once
// Real documents over fake recordings for the plot models' tests, and the fixture that
// closes them: each worker runs on its own thread and computes the plots.

#include "document/DocumentSettle.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zvk::test {

/// Opens a fake recording (see AddFakeRecording) at frame 0 and waits until the worker has
/// shown it.
inline std::unique_ptr<DocumentModel> OpenFakeDocument(const char* path)
{
    auto document = std::make_unique<DocumentModel>();
    document->filePlayer()->open(QString::fromLatin1(path));
    EXPECT_TRUE(WaitUntil([&] { return document->filePlayer()->opened(); }));
    document->filePlayer()->jumpTo(0);
    EXPECT_TRUE(Settle(*document));
    return document;
}

/// Two documents and a model of T, closed in that order (model first) after each test.
template <typename T>
class TwoDocumentsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        model.reset();
        first.reset();
        second.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FakeCatalogue().clear();
    }
    void Open(const char* firstPath, const char* secondPath)
    {
        AddFakeRecording(firstPath, 3);
        AddFakeRecording(secondPath, 3);
        first = OpenFakeDocument(firstPath);
        second = OpenFakeDocument(secondPath);
    }

    std::unique_ptr<DocumentModel> first, second;
    std::unique_ptr<T> model = std::make_unique<T>();
};

}  // namespace zvk::test
