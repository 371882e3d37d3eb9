#include "platform/window/cookie_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "platform/app/app_core.h"
#include "platform/window/webview_window.h"
#include "url/url.h"

namespace quillstone::platform {
namespace {

using CookieAnswer = Result<std::vector<Cookie>>;

// An application core without a toolkit whose posted work goes to a private
// loop context that the test drives (or drops) itself.
class CookieReadTest : public ::testing::Test {
 protected:
  CookieReadTest() { core_->main_context.reset(g_main_context_new()); }

  // Asks for the cookies from another thread, as the notification stream does.
  void ask() {
    reader_ = std::thread([this] {
      auto target = url::Url::parse("https://localhost:47443/");
      answer_.emplace(WebviewWindow(core_, "main").cookies_for_url(*target));
    });
  }

  // Waits until the reader's work sits in the loop context, unrun.
  void wait_for_posted_work() {
    GMainContext* context = core_->main_context.get();
    ASSERT_TRUE(g_main_context_acquire(context));
    bool pending = false;
    for (int tries = 0; tries < 1000 && !pending; ++tries) {
      pending = g_main_context_pending(context) != FALSE;
      if (!pending) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    g_main_context_release(context);
    ASSERT_TRUE(pending) << "the cookie read was never posted";
  }

  const CookieAnswer& answer() {
    reader_.join();
    return *answer_;
  }

  std::shared_ptr<AppCore> core_ =
      std::make_shared<AppCore>(config::ShellConfig{}, std::vector<std::unique_ptr<Plugin>>{});
  std::thread reader_;
  std::optional<CookieAnswer> answer_;
};

TEST_F(CookieReadTest, WorkDroppedUnrunAnswersTheWaiterWithAnError) {
  ask();
  wait_for_posted_work();
  // Dropping the last reference to the context destroys its sources unrun.
  core_->main_context.reset();
  const auto& result = answer();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().display().find("dropped"), std::string::npos) << result.error().display();
}

TEST_F(CookieReadTest, WorkThatRunsAnswersWhenTheWindowIsGone) {
  ask();
  wait_for_posted_work();
  EXPECT_TRUE(g_main_context_iteration(core_->main_context.get(), FALSE));
  const auto& result = answer();
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().display().find("is gone"), std::string::npos) << result.error().display();
}

TEST_F(CookieReadTest, NothingIsPostedOnceTheLoopIsGone) {
  core_->loop_gone = true;
  ask();
  const auto& result = answer();
  ASSERT_FALSE(result.ok());
  EXPECT_FALSE(g_main_context_pending(core_->main_context.get()));
}

TEST(CookieRequest, AnsweredOnceFirstAnswerWins) {
  CookieRequest request;
  auto future = request.future();
  request.answer(std::vector<Cookie>{Cookie{"a", "1"}});
  request.answer(make_error("late"));
  auto result = future.get();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value().size(), 1U);
}

}  // namespace
}  // namespace quillstone::platform
