#include <gtest/gtest.h>

#include "Application.h"
#include "Texts.h"

namespace {

// One application object for the whole test program, the real one's kind; the text table is
// built before it, as at the program's start.
class WindowEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(razidoziv::BuildTextTable());
        app_ = new razidoziv::TApplication(argc_, argv_);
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
    razidoziv::TApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

}  // namespace
