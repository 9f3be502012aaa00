// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/program.h"
#include "forms/testing/scripted.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace {

enum : unsigned { Survey = 1 };

// A window that, as it goes, asks its registry which windows still hold data: the registry then
// reads its watch on the main window while it deletes its own windows.
class AsksAsItGoes : public forms::FormWindow {
    Q_OBJECT
  public:
    explicit AsksAsItGoes(forms::WindowRegistry& windows)
        : forms::FormWindow(forms::programWindow), windows_(windows) {}
    ~AsksAsItGoes() override { holdersSeen = windows_.countHolding(Survey); }
    static inline int holdersSeen = -1;

  private:
    forms::WindowRegistry& windows_;
};

} // namespace

// The registry once watched the main window through a pointer to the program context's own
// QPointer, which the context destroys before its registry. With the main window gone first, the
// registry's windows asking as they were deleted read that destroyed QPointer's freed tracking
// block (a use after free under the address sanitizer).
TEST(ProgramContext, TheRegistryWatchesTheMainWindowItselfUntilItGoes) {
    forms::testing::TestPlatform tp;
    auto ctx = std::make_unique<common::ProgramContext>(tp.platform);
    auto* main = new forms::FormWindow(forms::programWindow);
    main->holdData(Survey);
    ctx->mainWindow = main;
    EXPECT_EQ(static_cast<forms::FormWindow*>(ctx->mainWindow), main);
    EXPECT_EQ(ctx->windows.mainWindow(), main);
    ASSERT_NE(ctx->windows.show<AsksAsItGoes>([&ctx] { return new AsksAsItGoes(ctx->windows); }),
              nullptr);
    EXPECT_EQ(ctx->windows.countHolding(Survey), 1);

    delete main;
    EXPECT_EQ(static_cast<forms::FormWindow*>(ctx->mainWindow), nullptr);
    AsksAsItGoes::holdersSeen = -1;
    ctx.reset();
    EXPECT_EQ(AsksAsItGoes::holdersSeen, 0);
}

#include "program_test.moc"
