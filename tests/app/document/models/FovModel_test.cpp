/*
 * Hands FOV reports directly to FovModel and reads them back through its getters, with no document
 * or worker thread involved.
 */
#include "document/models/FovModel.h"

#include "zvk/reduce/FOVReduceObject.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(FovModelTest, EveryReportIsCopiedAndAnnounced)
{
    FovModel model;
    QSignalSpy changed(&model, &FovModel::modelChanged);
    zvk::reduce::CFOVReduceObject fov;
    fov.valid = true;
    fov.ihFov = 1.5e-3;
    fov.ivFov = 1.25e-3;
    fov.autoFovValid = true;
    fov.useAutoFov = false;
    fov.autoIhFov = 2.5e-3;
    fov.autoIvFov = 2.25e-3;
    model.fovUpdatedWorker(fov);
    // An identical report still signals, so the count of two shows that nothing is compared with
    // the stored values first.
    model.fovUpdatedWorker(fov);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.valid());
    EXPECT_EQ(model.ihFov(), 1.5e-3);
    EXPECT_EQ(model.ivFov(), 1.25e-3);
    EXPECT_TRUE(model.autoFovValid());
    EXPECT_FALSE(model.useAutoFov());
    EXPECT_EQ(model.autoIhFov(), 2.5e-3);
    EXPECT_EQ(model.autoIvFov(), 2.25e-3);

    // Default() clears valid and the angles, so the model must take over cleared values too.
    fov.Default();
    model.fovUpdatedWorker(fov);
    EXPECT_FALSE(model.valid());
    EXPECT_TRUE(model.useAutoFov());
    EXPECT_EQ(model.ihFov(), 0.0);
}

}  // namespace
