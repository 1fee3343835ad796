#pragma once
// What the processor offers beyond the baseline the program is built for,
// so that a hot loop can take a wider form where it may. The wider forms
// give the same results as the baseline ones; tests hold both to that by
// asking for the baseline.

// Where the compiler can build a function for AVX2 alone, in a program
// built for the baseline: P_AVX2_FORMS is defined, and P_TARGET_AVX2 marks
// such a function (AVX2 only, never fused multiply-add, so that its
// arithmetic is the baseline's to the bit). It may run only where
// Cpu_HasAvx2() says so.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define P_AVX2_FORMS 1
#define P_TARGET_AVX2 __attribute__((target("avx2")))
#endif

// True where the processor runs AVX2 and the baseline was not asked for.
bool Cpu_HasAvx2();

// Asks for the baseline forms alone (or no longer): for tests.
void Cpu_UseBaselineOnly(bool aOnly);
