#pragma once

// The ways a file's bytes end inside its blocks, as a copy or a write cut
// short leaves them: each case turns a whole file's bytes into spoilt ones.

#include <QByteArray>

#include <functional>
#include <vector>

struct TSpoiltBlock
{
    const char *Name;
    std::function<QByteArray(const QByteArray &)> Spoil;
};

inline const std::vector<TSpoiltBlock> &Spoilt_Blocks()
{
    static const std::vector<TSpoiltBlock> cases = {
        {"its last byte gone", [](const QByteArray &b) { return b.chopped(1); }},
        {"its trailer gone", [](const QByteArray &b) { return b.chopped(4); }},
        {"cut in half", [](const QByteArray &b) { return b.left(b.size() / 2); }},
        {"zeros from the middle on",
         [](const QByteArray &b) {
             return b.left(b.size() / 2) + QByteArray(b.size() - b.size() / 2, '\0');
         }},
        {"zeros from its trailer on",
         [](const QByteArray &b) { return b.chopped(4) + QByteArray(4, '\0'); }},
    };
    return cases;
}
