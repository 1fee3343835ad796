#pragma once
// What the processor offers beyond the baseline the program is built for,
// so that a hot loop can take a wider form where it may. The wider forms
// give the same results as the baseline ones; tests hold both to that by
// asking for the baseline.

// True where the processor runs AVX2 and the baseline was not asked for.
bool Cpu_HasAvx2();

// Asks for the baseline forms alone (or no longer): for tests.
void Cpu_UseBaselineOnly(bool aOnly);
