# The package build's choices, given to its configure step (debian/rules) and
# to the check that its Build-Depends bring every package it loads: no
# benchmarks and no precompiled headers. The tests follow nocheck.
set(ORYX_BENCH OFF CACHE BOOL "")
set(ORYX_PCH OFF CACHE BOOL "")
