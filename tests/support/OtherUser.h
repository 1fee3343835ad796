#pragma once

// Files as users keep them: owners, groups and folder modes set as root, and a
// job run as another user in a forked child. The child makes plain calls only
// (no test framework, no event loop) and reports through a pipe before it
// _exits, so that nothing of the parent's state runs twice.

#include <QFile>
#include <QString>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Numeric identities no real account uses: the owner of a file, another user
// who saves it, and a group they share.
constexpr uid_t cOwnerUid = 64001;
constexpr uid_t cOtherUid = 64002;
constexpr gid_t cSharedGid = 64010;

inline bool Running_AsRoot()
{
    return ::geteuid() == 0;
}

struct TOtherUser
{
    uid_t Uid = cOtherUid;
    gid_t Gid = cOtherUid;
    std::vector<gid_t> Groups;
    // Stays root but loses the right to act on files of others as their
    // owner, as a sticky folder then treats it like anyone else.
    bool WithoutOwnerRights = false;
};

namespace other_user_detail {

inline bool Drop_OwnerRights()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective &= ~(1U << CAP_FOWNER);
    data[0].permitted &= ~(1U << CAP_FOWNER);
    return ::syscall(SYS_capset, &header, data) == 0;
}

inline bool Become(const TOtherUser &aUser)
{
    if (aUser.WithoutOwnerRights)
        return Drop_OwnerRights();
    return ::setgroups(aUser.Groups.size(), aUser.Groups.data()) == 0 && ::setgid(aUser.Gid) == 0 &&
           ::setuid(aUser.Uid) == 0;
}

} // namespace other_user_detail

// Runs aJob as aUser; its result is empty when the job succeeded, else what
// it says went wrong (or why the child could not run it).
inline std::string Run_As(const TOtherUser &aUser, const std::function<std::string()> &aJob)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return "no child";
    }
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string said =
            other_user_detail::Become(aUser) ? aJob() : std::string("cannot become the user");
        const bool written =
            ::write(pipeFds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeFds[1]);
    std::string said;
    char chunk[512];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) != 0;) {
        if (got > 0)
            said.append(chunk, static_cast<size_t>(got));
        else if (errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child ended abnormally: " + said;
    return said;
}

inline bool Set_Owner(const QString &aPath, uid_t aUid, gid_t aGid, mode_t aMode)
{
    const QByteArray path = QFile::encodeName(aPath);
    return ::lchown(path.constData(), aUid, aGid) == 0 && ::chmod(path.constData(), aMode) == 0;
}

// Root, and the identities above can be given to files and taken on by a
// child: not so in a container that maps no such ids.
inline bool Other_UsersAvailable()
{
    static const bool available = [] {
        if (!Running_AsRoot())
            return false;
        char probe[] = "/tmp/oryx-owner-probe-XXXXXX";
        const int fd = ::mkstemp(probe);
        if (fd < 0)
            return false;
        const bool given = ::fchown(fd, cOwnerUid, cSharedGid) == 0;
        ::close(fd);
        ::unlink(probe);
        return given && Run_As({cOtherUid, cOtherUid, {cSharedGid}}, [] { return std::string(); })
                            .empty();
    }();
    return available;
}

// What a save must keep of a file besides its contents.
struct TKeptFile
{
    uid_t Uid = 0;
    gid_t Gid = 0;
    mode_t Mode = 0;
    ino_t Inode = 0;
    nlink_t Links = 0;

    bool operator==(const TKeptFile &) const = default;
};

inline void PrintTo(const TKeptFile &aFile, std::ostream *aOut)
{
    *aOut << aFile.Uid << ':' << aFile.Gid << " mode " << std::oct << aFile.Mode << std::dec
          << " inode " << aFile.Inode << " links " << aFile.Links;
}

inline TKeptFile Kept_Of(const QString &aPath)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(aPath).constData(), &st) != 0)
        return {};
    return {st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777), st.st_ino, st.st_nlink};
}
