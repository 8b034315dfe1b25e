#pragma once
/// \file
/// Double constants of the host's mathematics.

constexpr double VOKPI = 3.14159265358979323846;   ///< pi
constexpr double VOK2PI = 6.28318530717958647692;  ///< 2 pi
/// Tolerance below which a float is not divided by: 2^-20 (about 9.54e-7), exactly a float.
constexpr double VOKEpsilon = 1.0 / 1048576.0;
