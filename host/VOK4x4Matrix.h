#pragma once
/// Affine transformation of model space: a linear part (the images of the x, y and z axes)
/// and a translation (the image of the origin), stored in float. Value semantics; the default is
/// the identity.
///
/// Arithmetic is 3x4 affine (the fourth row is always 0 0 0 1 and is not stored). Products and
/// the inverse are computed in double and each entry is rounded to float once, so a result is
/// the exact one within float rounding whenever the inputs are representable. Everything is
/// inline: these sit on the capture, restore and angle paths, and allocate nothing.

#include <cmath>

#include "VOKHostExport.h"
#include "VOKMathDirectionf.h"
#include "VOKMathPointf.h"
#include "VOKMathVectorf.h"

class VOKHOST_EXPORT VOK4x4Matrix {
public:
    VOK4x4Matrix() : _m{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0} {}  ///< identity
    /// Maps the x, y, z axes to i, j, k and the origin to t.
    VOK4x4Matrix(const VOKMathVectorf& i, const VOKMathVectorf& j, const VOKMathVectorf& k,
                 const VOKMathVectorf& t)
        : _m{i.x, i.y, i.z, j.x, j.y, j.z, k.x, k.y, k.z, t.x, t.y, t.z} {}
    /// Copies the transformation.
    ///@{
    VOK4x4Matrix(const VOK4x4Matrix&) = default;
    VOK4x4Matrix& operator=(const VOK4x4Matrix&) = default;
    ///@}
    virtual ~VOK4x4Matrix() = default;

    /// The images of the axes as directions (not normalised) and of the origin as a point.
    void GetComponents(VOKMathDirectionf& i, VOKMathDirectionf& j, VOKMathDirectionf& k,
                       VOKMathPointf& p) const {
        i = {_m[0], _m[1], _m[2]};
        j = {_m[3], _m[4], _m[5]};
        k = {_m[6], _m[7], _m[8]};
        p = {_m[9], _m[10], _m[11]};
    }
    /// Sets the images of the axes to i, j, k and the translation to p.
    void SetComponents(const VOKMathVectorf& i, const VOKMathVectorf& j, const VOKMathVectorf& k,
                       const VOKMathPointf& p) {
        *this = VOK4x4Matrix(i, j, k, {p.x, p.y, p.z});
    }

    /// The translation, the image of the origin.
    void GetTranslation(VOKMathVectorf& t) const { t = {_m[9], _m[10], _m[11]}; }
    /// Sets the translation to f * t; the linear part stays. f = 1 sets it to t.
    void SetTranslation(const VOKMathVectorf& t, float f) {
        _m[9] = f * t.x;
        _m[10] = f * t.y;
        _m[11] = f * t.z;
    }

    /// Writes the inverse transformation into out (out may be this matrix): the linear part
    /// inverted by its 3x3 cofactors, the translation -L^-1 t. A singular linear part, or one
    /// with a non-finite entry (determinant 0 or not finite, or 1 / determinant not finite), has
    /// no inverse: out becomes the identity. A regular matrix whose inverse lies beyond the float
    /// range (a linear part scaled below about 1e-38) gets infinite entries, as rounding gives.
    void GetInvertedMatrix(VOK4x4Matrix& out) const;

    /// d mapped by the linear part; the translation is ignored and the result is not normalised.
    VOKMathDirectionf operator*(const VOKMathDirectionf& d) const {
        const double x = d.x, y = d.y, z = d.z;
        return {float(_m[0] * x + _m[3] * y + _m[6] * z), float(_m[1] * x + _m[4] * y + _m[7] * z),
                float(_m[2] * x + _m[5] * y + _m[8] * z)};
    }

    /// The transformation that applies a first, then b (b . a in column-vector notation).
    friend VOK4x4Matrix operator*(const VOK4x4Matrix& a, const VOK4x4Matrix& b) {
        // Linear part Lb . La, translation Lb . ta + tb: exact products of floats summed in
        // double, each entry rounded once.
        const float* A = a._m;
        const float* B = b._m;
        VOK4x4Matrix r;
        float* R = r._m;
        for (int col = 0; col < 4; ++col) {
            const double x = A[3 * col], y = A[3 * col + 1], z = A[3 * col + 2];
            for (int row = 0; row < 3; ++row) {
                const double sum = B[row] * x + B[3 + row] * y + B[6 + row] * z;
                R[3 * col + row] = float(col == 3 ? sum + B[9 + row] : sum);
            }
        }
        return r;
    }

private:
    // Column-major 3x4: _m[0..2] image of x, _m[3..5] of y, _m[6..8] of z, _m[9..11] translation.
    float _m[12];
};

inline void VOK4x4Matrix::GetInvertedMatrix(VOK4x4Matrix& out) const {
    const double a = _m[0], b = _m[3], c = _m[6];
    const double d = _m[1], e = _m[4], f = _m[7];
    const double g = _m[2], h = _m[5], i = _m[8];
    // Cofactors, transposed: the adjugate, row r column s as cRS.
    const double c00 = e * i - f * h, c01 = c * h - b * i, c02 = b * f - c * e;
    const double c10 = f * g - d * i, c11 = a * i - c * g, c12 = c * d - a * f;
    const double c20 = d * h - e * g, c21 = b * g - a * h, c22 = a * e - b * d;
    const double det = a * c00 + b * c10 + c * c20;
    const double inv = 1.0 / det;
    if (det == 0.0 || !std::isfinite(inv) || !std::isfinite(det)) {
        out = VOK4x4Matrix();
        return;
    }
    const double r00 = c00 * inv, r01 = c01 * inv, r02 = c02 * inv;
    const double r10 = c10 * inv, r11 = c11 * inv, r12 = c12 * inv;
    const double r20 = c20 * inv, r21 = c21 * inv, r22 = c22 * inv;
    const double tx = _m[9], ty = _m[10], tz = _m[11];
    const float m[12] = {float(r00),
                         float(r10),
                         float(r20),
                         float(r01),
                         float(r11),
                         float(r21),
                         float(r02),
                         float(r12),
                         float(r22),
                         float(-(r00 * tx + r01 * ty + r02 * tz)),
                         float(-(r10 * tx + r11 * ty + r12 * tz)),
                         float(-(r20 * tx + r21 * ty + r22 * tz))};
    for (int n = 0; n < 12; ++n) out._m[n] = m[n];
}
