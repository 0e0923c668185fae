// A thread whose error stream is led into a capture: what it writes lands there, in its
// order, while the other threads still write to the process's error stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "host/host.h"

namespace {

TEST(ThreadErrors, OnlyTheLeadingThreadsTextIsCaught) {
    const int capture = host::create_error_capture();
    ASSERT_GE(capture, 0);
    testing::internal::CaptureStderr();
    std::size_t after_first = 0;
    bool led = false;
    std::thread thread([&] {
        led = host::lead_thread_errors_into(capture);
        std::fputs("first line\n", stderr);
        after_first = host::error_capture_length(capture);
        std::fprintf(stderr, "second %d\n", 2);
    });
    thread.join();
    std::fputs("main thread\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "main thread\n");
    EXPECT_TRUE(led);
    EXPECT_EQ(after_first, 11u);
    const std::size_t length = host::error_capture_length(capture);
    EXPECT_EQ(host::read_error_capture(capture, 0, length), "first line\nsecond 2\n");
    EXPECT_EQ(host::read_error_capture(capture, after_first, length), "second 2\n");
    EXPECT_EQ(host::read_error_capture(capture, length, length + 10), "");
    host::close_error_capture(capture);
    EXPECT_FALSE(host::lead_thread_errors_into(-1));
}

}  // namespace
