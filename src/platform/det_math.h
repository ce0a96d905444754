// Deterministic elementary functions for the night's simulation. The model may
// take only + - * / and sqrt from the hardware (they are correctly rounded
// everywhere); everything else comes from here, built on those alone, so a
// build on another compiler, library or CPU gives the same bits. floor, ceil,
// trunc, fabs, frexp and ldexp are exact operations and stay from <cmath>.
// Accuracy is about one unit in the last place on the ranges the game uses.
#pragma once
#include "platform/determinism.h"

namespace qv::dm {

constexpr double PI = 3.14159265358979311600e+00;
constexpr double TAU = 6.28318530717958623200e+00;

double sin(double x);
double cos(double x);
double atan(double x);
double atan2(double y, double x);
double exp(double x);
double log(double x);
double pow(double x, double y);
// IEEE remainder truncated toward zero (exact, as C's fmod).
double fmod(double x, double y);
// x mod y, shifted into [0, y) for y > 0: the remainder truncated toward zero,
// plus y when it is negative.
double pmod(double x, double y);

}  // namespace qv::dm
