#pragma once

// A save into a file itself, run in a forked child and stopped after a chunk
// of its new contents: to be killed there, as a crash or a power cut ends it,
// or let go on, as a slow disk or share lets it. The child makes plain calls
// only and _exits, so that nothing of the parent's state runs twice.

#include "platform/P_FileSystem.h"

#include <QByteArray>
#include <QString>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class THeldSave
{
public:
    // Where the save stops: in the new contents written into the file, or
    // in the old ones put into their copy before that.
    enum TWhere
    {
        Writing,
        Copying
    };

    // Saves aData into aPath and stops after aChunks chunks of it are in the
    // file (of the old contents in their copy); Stopped() tells whether it
    // got there.
    THeldSave(const QString &aPath, const QByteArray &aData, int aChunks = 1,
              TWhere aWhere = Writing)
    {
        int told[2];
        int going[2];
        if (::pipe2(told, O_CLOEXEC) != 0)
            return;
        if (::pipe2(going, O_CLOEXEC) != 0) {
            ::close(told[0]);
            ::close(told[1]);
            return;
        }
        FChild = ::fork();
        if (FChild == 0) {
            ::close(told[0]);
            ::close(going[1]);
            int chunks = 0;
            const auto hook = [&chunks, aChunks, tell = told[1], wait = going[0]] {
                if (++chunks != aChunks)
                    return;
                char go = 0;
                if (::write(tell, "s", 1) != 1 || ::read(wait, &go, 1) != 1)
                    ::_exit(3);
            };
            if (aWhere == Copying)
                Set_KeptCopyChunkHook(hook);
            else
                Set_InPlaceChunkHook(hook);
            QString error;
            ::_exit(Replace_FileContents(aPath, aData, error) ? 0 : 1);
        }
        ::close(told[1]);
        ::close(going[0]);
        FGoOn = going[1];
        char said = 0;
        FStopped = FChild > 0 && ::read(told[0], &said, 1) == 1;
        ::close(told[0]);
    }
    ~THeldSave()
    {
        if (FChild > 0 && !FEnded)
            Kill();
        if (FGoOn >= 0)
            ::close(FGoOn);
    }
    THeldSave(const THeldSave &) = delete;
    THeldSave &operator=(const THeldSave &) = delete;

    bool Stopped() const { return FStopped; }

    // Ends the save where it stopped; true when the kill ended it.
    bool Kill()
    {
        if (FChild <= 0 || FEnded)
            return false;
        ::kill(FChild, SIGKILL);
        const int status = Wait();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Lets the save go on to its end; true when it succeeded.
    bool GoOn()
    {
        if (FChild <= 0 || FEnded || ::write(FGoOn, "g", 1) != 1)
            return false;
        const int status = Wait();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    int Wait()
    {
        int status = 0;
        while (::waitpid(FChild, &status, 0) < 0 && errno == EINTR) {
        }
        FEnded = true;
        return status;
    }

    pid_t FChild = -1;
    int FGoOn = -1;
    bool FStopped = false;
    bool FEnded = false;
};

// Saves aData into aPath and kills the save once the first chunk of the new
// contents is in the file and the next is still to come; false when the write
// never got there.
inline bool Killed_WhileWriting(const QString &aPath, const QByteArray &aData)
{
    THeldSave save(aPath, aData);
    return save.Stopped() && save.Kill();
}
