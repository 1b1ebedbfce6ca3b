#include <gtest/gtest.h>

#include <QApplication>

#include "Texts.h"

namespace {

// One application object for the whole test program, as in the real one; the text table is
// built before it, as at the program's start.
class WindowEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(razidoziv::BuildTextTable());
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
        razidoziv::ReleaseTextTable();
    }

  private:
    int argc_ = 1;
    char name_[13] = "window_tests";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
