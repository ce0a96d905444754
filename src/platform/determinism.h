// Guards the arithmetic contract of the night's simulation: the daily board
// re-runs every trace and must reach the same bits as the player's build on
// every target. Fast-math lets the compiler reorder, fuse and approximate
// floating-point operations, so a build with it cannot be trusted. The core
// library's target adds -ffp-contract=off -fno-fast-math to whatever links it;
// this stops a build that turns fast-math back on (a later -ffast-math or
// -Ofast wins on the command line and defines __FAST_MATH__).
#pragma once

#if defined(__FAST_MATH__)
#error "Quorvane's simulation must not be built with -ffast-math or -Ofast: it would no longer reproduce the daily board's results. Remove the flag (the core library's target sets -ffp-contract=off -fno-fast-math)."
#endif
