/*
 * Checks that a Qt-backed watch on a pipe's read end calls its handler once per byte written, and
 * stops once the watch is destroyed.
 */
#include "platform/qt/QtEventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A pipe whose read end the loop watches.
class QtEventLoopTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::pipe(m_fds), 0); }
    void TearDown() override {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    int readEnd() const { return m_fds[0]; }
    void write() { ASSERT_EQ(::write(m_fds[1], "x", 1), 1); }
    void drain() {
        char c;
        ASSERT_EQ(::read(m_fds[0], &c, 1), 1);
    }
    // Runs the loop until the condition holds or two seconds pass.
    static bool runUntil(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return condition();
    }

    // QCoreApplication keeps a reference to argc and uses argv, so both live in the fixture beside
    // it; the loop is declared after the application, so it is built once the application exists.
    int m_argc = 1;
    char m_name[8] = "qtloop";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_argc, m_argv};
    QtEventLoop m_loop;

private:
    int m_fds[2] = {-1, -1};
};

TEST_F(QtEventLoopTest, AWatchHearsOfDataOnItsDescriptorUntilItGoes) {
    int heard = 0;
    auto watch = m_loop.watchReadable(readEnd(), [&] {
        ++heard;
        // Reading the byte empties the pipe, so each count waits for its own write.
        drain();
    });
    // A hundred passes with nothing written must call no handler.
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(heard, 0) << "nothing was written yet";
    write();
    EXPECT_TRUE(runUntil([&] { return heard == 1; }));
    write();
    EXPECT_TRUE(runUntil([&] { return heard == 2; }));

    watch.reset();
    write();
    for (int i = 0; i < 100; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(heard, 2) << "the watch went";
}

} // namespace
