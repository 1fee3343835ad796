/*
 * Answers whether AVX2 code may run: the processor is asked once, on first use, while the baseline
 * switch is read again at each call.
 */
#include "platform/P_Cpu.h"

#include <atomic>

namespace {

std::atomic<bool> BaselineOnly{false};

bool Detect_Avx2()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace

bool Cpu_HasAvx2()
{
    static const bool avx2 = Detect_Avx2();
    return avx2 && !BaselineOnly.load(std::memory_order_relaxed);
}

void Cpu_UseBaselineOnly(bool aOnly)
{
    BaselineOnly.store(aOnly, std::memory_order_relaxed);
}
