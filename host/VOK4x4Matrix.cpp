#include "VOK4x4Matrix.h"

#include <cmath>

VOK4x4Matrix::VOK4x4Matrix() : _m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0} {}

VOK4x4Matrix::VOK4x4Matrix(const VOKMathVectorf& i, const VOKMathVectorf& j,
                           const VOKMathVectorf& k, const VOKMathVectorf& t)
    : _m{i.x, i.y, i.z, j.x, j.y, j.z, k.x, k.y, k.z, t.x, t.y, t.z} {}

VOK4x4Matrix::~VOK4x4Matrix() = default;

void VOK4x4Matrix::GetComponents(VOKMathDirectionf& i, VOKMathDirectionf& j, VOKMathDirectionf& k,
                                 VOKMathPointf& p) const {
    i = {_m[0], _m[1], _m[2]};
    j = {_m[3], _m[4], _m[5]};
    k = {_m[6], _m[7], _m[8]};
    p = {_m[9], _m[10], _m[11]};
}

void VOK4x4Matrix::SetComponents(const VOKMathVectorf& i, const VOKMathVectorf& j,
                                 const VOKMathVectorf& k, const VOKMathPointf& p) {
    *this = VOK4x4Matrix(i, j, k, {p.x, p.y, p.z});
}

void VOK4x4Matrix::GetTranslation(VOKMathVectorf& t) const { t = {_m[9], _m[10], _m[11]}; }

void VOK4x4Matrix::SetTranslation(const VOKMathVectorf& t, float f) {
    _m[9] = f * t.x;
    _m[10] = f * t.y;
    _m[11] = f * t.z;
}

void VOK4x4Matrix::GetInvertedMatrix(VOK4x4Matrix& out) const {
    // Inverse of the linear part by cofactors in double, then the translation -L^-1 t.
    const double a = _m[0], b = _m[3], c = _m[6];
    const double d = _m[1], e = _m[4], f = _m[7];
    const double g = _m[2], h = _m[5], i = _m[8];
    const double c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const double c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const double c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const double det = a * c00 + b * c10 + c * c20;
    const double inv = 1.0 / det;
    if (det == 0.0 || !std::isfinite(inv) || !std::isfinite(det)) {
        out = VOK4x4Matrix();
        return;
    }
    // Row r, column s of the inverse is cRS * inv.
    const double r[9] = {c00 * inv, c01 * inv, c02 * inv, c10 * inv, c11 * inv,
                         c12 * inv, c20 * inv, c21 * inv, c22 * inv};
    const double tx = _m[9], ty = _m[10], tz = _m[11];
    const double ox = -(r[0] * tx + r[1] * ty + r[2] * tz);
    const double oy = -(r[3] * tx + r[4] * ty + r[5] * tz);
    const double oz = -(r[6] * tx + r[7] * ty + r[8] * tz);
    const float m[12] = {float(r[0]), float(r[3]), float(r[6]), float(r[1]), float(r[4]),
                         float(r[7]), float(r[2]), float(r[5]), float(r[8]), float(ox),
                         float(oy),   float(oz)};
    for (int n = 0; n < 12; ++n) out._m[n] = m[n];
}

VOK4x4Matrix operator*(const VOK4x4Matrix& a, const VOK4x4Matrix& b) {
    // (a then b): linear part Lb . La, translation Lb . ta + tb.
    const float* A = a._m;
    const float* B = b._m;
    VOK4x4Matrix r;
    float* R = r._m;
    for (int col = 0; col < 4; ++col) {
        const float x = A[3 * col], y = A[3 * col + 1], z = A[3 * col + 2];
        for (int row = 0; row < 3; ++row) {
            R[3 * col + row] = B[row] * x + B[3 + row] * y + B[6 + row] * z;
        }
    }
    R[9] += B[9];
    R[10] += B[10];
    R[11] += B[11];
    return r;
}
