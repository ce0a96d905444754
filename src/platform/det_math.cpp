#include "platform/det_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qv::dm {

namespace {

// The step's hot helpers are folded into their callers, so the two kernels of one
// call overlap. Inlining changes no operation and no rounding.
#if defined(__GNUC__)
#define QV_INLINE inline __attribute__((always_inline))
#else
#define QV_INLINE inline
#endif

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// pi/2 split in three parts whose leading parts have trailing zero bits, so
// n * part is exact for the multiples the reduction produces (Cody-Waite).
constexpr double PIO2_1 = 1.57079632673412561417e+00;
constexpr double PIO2_2 = 6.07710050630396597660e-11;
constexpr double PIO2_3 = 2.02226624871116645580e-21;
constexpr double INV_PIO2 = 6.36619772367581382433e-01;

// Minimax kernels on [-pi/4, pi/4].
QV_INLINE double kernel_sin(double x) {
  const double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
               S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
               S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  double z = x * x;
  double v = z * x;
  double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  return x + v * (S1 + z * r);
}

QV_INLINE double kernel_cos(double x) {
  const double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
               C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
               C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  double z = x * x;
  double r = z * (C1 + z * (C2 + z * (C3 + z * (C4 + z * (C5 + z * C6)))));
  double hz = 0.5 * z;
  double w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + z * r);
}

// x = n * pi/2 + r with |r| <= about pi/4; returns n mod 4.
QV_INLINE int reduce(double x, double& r) {
  double y = x * INV_PIO2 + 0.5;
  double n;
  int q;
  if (std::fabs(y) < 4503599627370496.0) {
    // Below 2^52 the floor is the truncation, one less for a negative fraction
    // (y is never -0: adding 0.5 cannot give it), and the quadrant is its low two
    // bits (two's complement gives the non-negative residue).
    int64_t k = int64_t(y);
    if (double(k) > y) k -= 1;
    n = double(k);
    q = int(k & 3);
  } else {
    n = std::floor(y);
    double m = std::fmod(n, 4.0);
    if (m < 0) m += 4.0;
    q = int(m);
  }
  r = ((x - n * PIO2_1) - n * PIO2_2) - n * PIO2_3;
  return q;
}

QV_INLINE uint64_t bits_of(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// `odd` picks the second value, `negate` flips the sign bit (what unary minus
// does). Both kernels are evaluated and one is chosen without a branch: the
// quadrant changes from call to call, and a mispredicted jump costs more than
// the second polynomial.
QV_INLINE double choose(double even, double odd, int pick_odd, int negate) {
  uint64_t mask = uint64_t(0) - uint64_t(pick_odd & 1);
  uint64_t b = (bits_of(odd) & mask) | (bits_of(even) & ~mask);
  b ^= uint64_t(negate & 1) << 63;
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

}  // namespace

// Quadrants 0..3 give sin r, cos r, -sin r, -cos r.
double sin(double x) {
  if (!std::isfinite(x)) return NAN_VALUE;
  double r;
  int q = reduce(x, r);
  return choose(kernel_sin(r), kernel_cos(r), q, q >> 1);
}

// Quadrants 0..3 give cos r, -sin r, -cos r, sin r.
double cos(double x) {
  if (!std::isfinite(x)) return NAN_VALUE;
  double r;
  int q = reduce(x, r);
  return choose(kernel_cos(r), kernel_sin(r), q, (q + 1) >> 1);
}

double atan(double x) {
  static const double ATAN_HI[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                   9.82793723247329054082e-01, 1.57079632679489655800e+00};
  static const double ATAN_LO[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                   1.39033110312309984516e-17, 6.12323399573676603587e-17};
  static const double AT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                              1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                              9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                              6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                              4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                              1.62858201153657823623e-02};
  if (std::isnan(x)) return x;
  bool neg = x < 0;
  double a = std::fabs(x);
  int id;
  if (a < 0.4375) {
    id = -1;
  } else if (a < 1.1875) {
    if (a < 0.6875) {
      id = 0;
      a = (2.0 * a - 1.0) / (2.0 + a);
    } else {
      id = 1;
      a = (a - 1.0) / (a + 1.0);
    }
  } else if (a < 2.4375) {
    id = 2;
    a = (a - 1.5) / (1.0 + 1.5 * a);
  } else {
    id = 3;
    a = a == INF ? -0.0 : -1.0 / a;
  }
  double z = a * a;
  double w = z * z;
  double s1 = z * (AT[0] + w * (AT[2] + w * (AT[4] + w * (AT[6] + w * (AT[8] + w * AT[10])))));
  double s2 = w * (AT[1] + w * (AT[3] + w * (AT[5] + w * (AT[7] + w * AT[9]))));
  double r = id < 0 ? a - a * (s1 + s2) : ATAN_HI[id] - ((a * (s1 + s2) - ATAN_LO[id]) - a);
  return neg ? -r : r;
}

double atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return NAN_VALUE;
  if (x == 0.0) {
    if (y == 0.0) return std::signbit(x) ? (std::signbit(y) ? -PI : PI) : y;
    return y > 0 ? 0.5 * PI : -0.5 * PI;
  }
  if (std::isinf(x) && std::isinf(y)) {
    double a = x > 0 ? 0.25 * PI : 0.75 * PI;
    return y > 0 ? a : -a;
  }
  double a = atan(std::fabs(y / x));
  if (x < 0) a = PI - a;
  return std::signbit(y) ? -a : a;
}

double exp(double x) {
  constexpr double LN2_HI = 6.93147180369123816490e-01, LN2_LO = 1.90821492927058770002e-10;
  constexpr double INV_LN2 = 1.44269504088896338700e+00;
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return INF;
  if (x < -745.1332191019412) return 0.0;
  double k = std::floor(x * INV_LN2 + 0.5);
  double r = (x - k * LN2_HI) - k * LN2_LO;  // |r| <= ~0.347
  // Taylor series to r^14 / 14!: the tail is below 1e-17 on this range.
  double term = 1.0, sum = 1.0;
  for (int i = 1; i <= 14; ++i) {
    term = term * r / double(i);
    sum += term;
  }
  return std::ldexp(sum, int(k));
}

double log(double x) {
  constexpr double LN2_HI = 6.93147180369123816490e-01, LN2_LO = 1.90821492927058770002e-10;
  if (std::isnan(x) || x < 0) return NAN_VALUE;
  if (x == 0) return -INF;
  if (std::isinf(x)) return x;
  int e;
  double m = std::frexp(x, &e);  // x = m * 2^e, m in [0.5, 1)
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    e -= 1;
  }
  // log(m) = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716.
  double f = m - 1.0;
  double s = f / (2.0 + f);
  double s2 = s * s;
  double term = s, sum = 0.0;
  for (int k = 1; k <= 25; k += 2) {
    sum += term / double(k);
    term *= s2;
  }
  double ed = double(e);
  return ed * LN2_HI + (ed * LN2_LO + 2.0 * sum);
}

double pow(double x, double y) {
  if (y == 0.0 || x == 1.0) return 1.0;
  if (std::isnan(x) || std::isnan(y)) return NAN_VALUE;
  bool whole = std::floor(y) == y;
  if (whole && std::fabs(y) <= 64.0) {
    // Small whole powers by repeated squaring: exact where the product is.
    long n = long(std::fabs(y));
    double base = x, acc = 1.0;
    while (n > 0) {
      if (n & 1) acc *= base;
      base *= base;
      n >>= 1;
    }
    return y < 0 ? 1.0 / acc : acc;
  }
  if (x == 0.0) return y > 0 ? 0.0 : INF;
  if (x < 0) {
    if (!whole) return NAN_VALUE;
    double r = exp(y * log(-x));
    return std::fmod(y, 2.0) != 0.0 ? -r : r;
  }
  return exp(y * log(x));
}

double fmod(double x, double y) { return std::fmod(x, y); }

double pmod(double x, double y) {
  // The common cases without the library call, with the bits it would give: x
  // already in [0, y) is its own remainder, and in [y, 2y) the remainder x - y is
  // exact (Sterbenz), so the subtraction rounds to nothing.
  if (y > 0 && x >= 0) {
    if (x < y) return x;
    if (x < 2.0 * y) return x - y;
  }
  double r = std::fmod(x, y);
  return r < 0 ? r + y : r;
}

}  // namespace qv::dm
