// The OpenGL tests of the simulator run on a virtual X server of their own
// with Mesa's software renderer, so they need no display and skip nothing.
#include <gtest/gtest.h>

#include <memory>

#include "../simtestutil.h"
#include "../xvfbserver.h"

namespace {

class XvfbEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    server_ = std::make_unique<XvfbServer>();
    ASSERT_FALSE(server_->Display().empty()) << server_->Error();
    server_->UseForQt();
    App();
  }
  // The application object stays to the end of the process: Mesa's
  // driver stays loaded with it, so that what it keeps is known by name.
  void TearDown() override { server_.reset(); }

private:
  std::unique_ptr<XvfbServer> server_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
