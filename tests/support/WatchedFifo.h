#pragma once

// A FIFO for tests of code that must never open one: opening it to read waits
// for a writer, so a reader still waiting after a moment is let go by a writer
// that opens and closes at once, and ReaderWasBlocked() tells that it had to
// be. A regression then fails the test instead of hanging it.
//
// Opening it to write waits for a reader in the same way. Made to let writers
// go as well, the FIFO gets a reader of its own after a moment, which stays
// and takes whatever is written until the FIFO goes, so that no writer meets
// a broken pipe; WriterWasBlocked() tells that something was written. That
// reader makes every open for writing succeed: ReaderWasBlocked() then says
// nothing.

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

class TWatchedFifo
{
public:
    enum TLetGo
    {
        ReadersOnly,
        ReadersAndWriters
    };

    explicit TWatchedFifo(const QString &aPath, TLetGo aLetGo = ReadersOnly)
        : FPath(QFile::encodeName(aPath)), FMade(::mkfifo(FPath.constData(), 0600) == 0),
          FLetGo(aLetGo)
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
        if (FReader >= 0)
            ::close(FReader);
        ::unlink(FPath.constData());
    }
    TWatchedFifo(const TWatchedFifo &) = delete;
    TWatchedFifo &operator=(const TWatchedFifo &) = delete;

    bool Made() const { return FMade; }
    bool ReaderWasBlocked() const { return FBlocked; }
    bool WriterWasBlocked() const { return FWritten; }

private:
    void Watch()
    {
        using namespace std::chrono_literals;
        std::unique_lock<std::mutex> lock(FMutex);
        if (FWake.wait_for(lock, 1s, [this] { return FStop; }))
            return;
        // A non-blocking open for reading never waits, and lets a waiting
        // writer go.
        if (FLetGo == ReadersAndWriters)
            FReader = ::open(FPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        while (!FWake.wait_for(lock, 20ms, [this] { return FStop; })) {
            // Without a reader waiting, a non-blocking open for writing fails.
            const int fd = ::open(FPath.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                FBlocked = true;
                ::close(fd);
            }
            Drain();
        }
    }

    void Drain()
    {
        if (FReader < 0)
            return;
        char chunk[65536];
        pollfd ready{FReader, POLLIN, 0};
        while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0 &&
               ::read(FReader, chunk, sizeof chunk) > 0)
            FWritten = true;
    }

    QByteArray FPath;
    bool FMade;
    TLetGo FLetGo;
    int FReader = -1;
    std::atomic<bool> FBlocked{false};
    std::atomic<bool> FWritten{false};
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FStop = false;
    std::thread FWatcher;
};
