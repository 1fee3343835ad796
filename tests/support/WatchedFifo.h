#pragma once

// A FIFO for tests of code that must never open one: opening it to read waits
// for a writer, so a reader still waiting after a moment is let go by a writer
// that opens and closes at once, and ReaderWasBlocked() tells that it had to
// be. A regression then fails the test instead of hanging it.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TWatchedFifo
{
public:
    explicit TWatchedFifo(const QString &aPath)
        : FPath(QFile::encodeName(aPath)), FMade(::mkfifo(FPath.constData(), 0600) == 0)
    {
        if (FMade)
            FWatcher = std::thread([this] { Watch(); });
    }
    ~TWatchedFifo()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        if (FWatcher.joinable())
            FWatcher.join();
        ::unlink(FPath.constData());
    }
    TWatchedFifo(const TWatchedFifo &) = delete;
    TWatchedFifo &operator=(const TWatchedFifo &) = delete;

    bool Made() const { return FMade; }
    bool ReaderWasBlocked() const { return FBlocked; }

private:
    void Watch()
    {
        using namespace std::chrono_literals;
        std::unique_lock<std::mutex> lock(FMutex);
        if (FWake.wait_for(lock, 1s, [this] { return FStop; }))
            return;
        while (!FWake.wait_for(lock, 20ms, [this] { return FStop; })) {
            // Without a reader waiting, a non-blocking open for writing fails.
            const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                FBlocked = true;
                ::close(fd);
            }
        }
    }

    QByteArray FPath;
    bool FMade;
    std::atomic<bool> FBlocked{false};
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    std::thread FWatcher;
};
