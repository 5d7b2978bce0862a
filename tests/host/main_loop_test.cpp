// Which thread runs work for the main loop, and the worker pool behind spawn_task.
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "shell/main_loop.h"
#include "shell/worker_pool.h"

namespace {

using namespace std::chrono_literals;

// Runs the default main context on this thread until `done` holds (or a hang is caught).
void iterate_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(1ms);
  }
}

// Before the loop runs nobody owns its context, and a worker could take it: work posted from a
// worker then must still wait for the loop's own thread.
TEST(MainLoop, WorkFromAWorkerRunsOnTheLoopsThread) {
  std::atomic<bool> ran{false};
  std::thread::id ran_on;
  std::thread worker([&] {
    shell::run_on_main_loop([&] {
      ran_on = std::this_thread::get_id();
      ran = true;
    });
  });
  worker.join();
  EXPECT_FALSE(ran.load());
  iterate_until([&] { return ran.load(); });
  ASSERT_TRUE(ran.load());
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(MainLoop, WorkOnTheLoopsOwnThreadRunsAtOnceAndFailuresStayInside) {
  GMainContext* context = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(context));
  bool ran = false;
  shell::run_on_main_loop([&] { ran = true; });
  EXPECT_TRUE(ran);
  // A throwing closure is reported, not propagated into GLib.
  shell::run_on_main_loop([] { throw std::runtime_error("broken"); });
  g_main_context_release(context);
}

// Test builds carry the main-thread check: GTK, WebKit and the bridge used from a worker stop the
// process with a message instead of corrupting GTK's state at some later moment.
TEST(MainLoopDeathTest, UseOffTheClaimedThreadEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        shell::claim_main_thread();
        std::thread worker([] { shell::expect_main_thread("bridge call"); });
        worker.join();
      },
      "bridge call used off the main thread");
  // On the claimed thread itself nothing happens.
  EXPECT_EXIT(
      {
        shell::claim_main_thread();
        shell::expect_main_thread("bridge call");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// One worker is idle; two tasks posted back to back, the first waiting for the second. Counting
// the idle worker for both would queue the second behind the first for ever.
TEST(WorkerPool, TwoQuickPostsNeverWaitBehindABusyWorker) {
  shell::WorkerPool pool(4);
  std::promise<void> warmed;
  pool.post([&] { warmed.set_value(); });
  warmed.get_future().wait();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (pool.idle_workers() != 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(pool.idle_workers(), 1);

  auto second_ran = std::make_shared<std::promise<void>>();
  auto first_done = std::make_shared<std::promise<bool>>();
  pool.post([second = second_ran->get_future().share(), first_done] {
    first_done->set_value(second.wait_for(20s) == std::future_status::ready);
  });
  pool.post([second_ran] { second_ran->set_value(); });
  auto done = first_done->get_future();
  ASSERT_EQ(done.wait_for(30s), std::future_status::ready);
  EXPECT_TRUE(done.get());
  EXPECT_EQ(pool.workers(), 2);
}

TEST(WorkerPool, AFailingTaskLeavesTheWorkerServing) {
  shell::WorkerPool pool(1);
  pool.post([] { throw std::runtime_error("broken task"); });
  pool.post([] { throw 7; });
  std::promise<void> later;
  pool.post([&] { later.set_value(); });
  EXPECT_EQ(later.get_future().wait_for(20s), std::future_status::ready);
}

}  // namespace
