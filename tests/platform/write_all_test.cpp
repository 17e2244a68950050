// Whole writes to descriptors that refuse bytes for a while (a terminal or pipe
// left non-blocking) and to ones that take none at all.
#include "platform/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

namespace fehrest::test {
namespace {

TEST(WriteAll, ANonBlockingPipeGetsEveryByteAsItsReaderDrainsIt) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
    std::string sent(1 << 20, '\0');  // many times what a pipe holds
    for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 31 + i / 977);
    std::string got;
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) got.append(chunk, n);
    });
    EXPECT_TRUE(WriteAll(ends[1], sent.data(), sent.size()));
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(got == sent) << "got " << got.size() << " of " << sent.size() << " bytes";
}

TEST(WriteAll, ADescriptorThatTakesNothingEndsTheWrite) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    auto old = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(WriteAll(ends[1], "abc", 3));  // no reader: EPIPE
    std::signal(SIGPIPE, old);
    close(ends[1]);
    EXPECT_FALSE(WriteAll(ends[1], "abc", 3));  // closed: EBADF
}

}  // namespace
}  // namespace fehrest::test
