#pragma once

// Root reads and writes files whatever their mode bits say. For as long as an
// object of this class lives, the calling thread reads and writes only what
// the bits allow, as any other user does: capabilities belong to the thread,
// so the rest of the process keeps its rights. Elsewhere than as root it
// changes nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TModeBitsOnly
{
public:
    TModeBitsOnly()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {FSaved[0], FSaved[1]};
        lowered[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        FLowered = ::syscall(SYS_capset, &FHeader, lowered) == 0;
    }
    ~TModeBitsOnly()
    {
        if (FLowered)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    TModeBitsOnly(const TModeBitsOnly &) = delete;
    TModeBitsOnly &operator=(const TModeBitsOnly &) = delete;

    // False only as root when the rights could not be set aside.
    bool Holds() const { return FLowered || ::geteuid() != 0; }

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2] = {};
    bool FLowered = false;
};
