#pragma once
// A document on a stopped fake recording with its picture shown, so that every filter
// request re-renders, and the means to watch what the filter models post: each posting
// from an idle worker shows as the busy report on the GUI thread.

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "FakeImagerFile.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"
#include "document/models/filters/FilterChainModel.h"
#include "document/models/filters/FilterModels.h"

namespace zvk::test {

/// Runs the deferred deletions of the removed models now.
inline void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class FilterDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { OpenDocument("filters.rec"); }

    // The worker reads the catalogue while it opens: the document goes first.
    void TearDown() override
    {
        document.reset();
        FakeCatalogue().clear();
    }

    /// Opens a fresh document on `path` (a fake recording unless one is listed already),
    /// stops its playback and waits until the worker is idle.
    void OpenDocument(const std::string& path)
    {
        if (!FakeCatalogue().count(path))
            AddFakeRecording(path, 40);
        document = std::make_unique<DocumentModel>();
        chain = document->filterChain();
        FilePlayerModel* player = document->filePlayer();
        player->open(QString::fromStdString(path));
        ASSERT_TRUE(WaitUntil([&] { return player->opened() && !document->image().isNull(); }));
        player->setPlaySpeed(0);
        ASSERT_TRUE(Settle());
        DocumentModelWorker* w = document->worker();
        QObject::connect(w, &DocumentModelWorker::filterStatusChanged, document.get(), [this](int value) {
            if (value == 1 && QThread::currentThread() == document->thread())
                ++posts;
        }, Qt::DirectConnection);
        QObject::connect(w, &DocumentModelWorker::renderedImage, document.get(), [this] { ++renders; });
        posts = 0;
        renders = 0;
    }

    /// Waits until the worker has run everything posted so far and its answers arrived.
    bool Settle()
    {
        static quint64 next = 0;
        const quint64 token = ++next;
        bool seen = false;
        const QMetaObject::Connection connection = QObject::connect(document.get(), &DocumentModel::syncTokenOut,
            document.get(), [&](qulonglong value) { seen = seen || value == token; });
        document->syncTokenIn(token);
        const bool ok = WaitUntil([&] { return seen; });
        QObject::disconnect(connection);
        return ok;
    }

    /// Keeps the worker inside a request of its own until the returned call releases it,
    /// so that the requests posted meanwhile are pending together, as one burst.
    std::function<void()> HoldWorker()
    {
        auto started = std::make_shared<std::atomic<bool>>(false);
        auto released = std::make_shared<std::atomic<bool>>(false);
        document->worker()->run([started, released] {
            started->store(true);
            while (!released->load())
                QThread::usleep(100);
        });
        EXPECT_TRUE(WaitUntil([&] { return started->load(); }));
        return [released] { released->store(true); };
    }

    /// `read()` run on the worker thread, between requests.
    template <typename T>
    T OnWorker(std::function<T(DocumentModelWorker*)> read)
    {
        DocumentModelWorker* w = document->worker();
        auto future = w->run([w, read] { return read(w); });
        EXPECT_TRUE(WaitUntil([&] { return future.isFinished(); }));
        return future.result();
    }

    /// The pipeline's chain, read on the worker.
    QList<zvk::ir::IImageFilterPtr> PipelineChain()
    {
        return OnWorker<QList<zvk::ir::IImageFilterPtr>>([](DocumentModelWorker* w) {
            QList<zvk::ir::IImageFilterPtr> filters;
            for (uint32_t i = 0; i < w->pipeline()->numFilters(); ++i)
                filters.append(w->pipeline()->filterAt(i));
            return filters;
        });
    }

    /// The filters of the listed models, in list order.
    QList<zvk::ir::IImageFilterPtr> ModelChain() const
    {
        QList<zvk::ir::IImageFilterPtr> filters;
        for (FilterModel* model : chain->filters()->toList<FilterModel>())
            filters.append(model->filter());
        return filters;
    }

    /// A new filter of that name, added to the chain.
    FilterModel* Add(const char* name)
    {
        FilterModel* model = chain->createFilter(QString::fromLatin1(name));
        EXPECT_NE(model, nullptr) << name;
        chain->addFilter(model);
        return model;
    }

    std::unique_ptr<DocumentModel> document;
    FilterChainModel* chain = nullptr;
    // Postings made while the worker was idle, and pictures the worker rendered.
    int posts = 0;
    int renders = 0;
};

}  // namespace zvk::test
